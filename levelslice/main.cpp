// Tavisk: two-dimensional level slicing of two bands of a scene.
#include <QApplication>

#include "levelslice/tavisk_main_form.h"
#include "scene/modal.h"
#include "scene/ui.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quelvo::InstallFontSubstitutes();
  quelvo::InstallQtJapanese();
  quelvo::QtModal modal;
  quelvo::tavisk::TMainForm form(modal);
  form.show();
  quelvo::CentreOnScreen(&form);
  return app.exec();
}
