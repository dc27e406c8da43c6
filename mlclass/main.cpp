// Pelundra: maximum-likelihood classification of two bands of a scene.
#include <QApplication>

#include "mlclass/pelundra_main_form.h"
#include "scene/modal.h"
#include "scene/ui.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quelvo::InstallFontSubstitutes();
  quelvo::InstallQtJapanese();
  quelvo::QtModal modal;
  quelvo::pelundra::TMainForm form(modal);
  form.show();
  quelvo::CentreOnScreen(&form);
  return app.exec();
}
