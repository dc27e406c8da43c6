// Ulvin, the single-band program.
#include <QApplication>

#include "scene/modal.h"
#include "scene/ui.h"
#include "singleband/main_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quelvo::InstallFontSubstitutes();
  quelvo::InstallQtJapanese();
  quelvo::QtModal modal;
  quelvo::TMainForm form(modal);
  form.show();
  quelvo::CentreOnScreen(&form);
  return app.exec();
}
