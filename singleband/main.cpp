// Ulvin, the single-band program.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "scene/modal.h"
#include "scene/ui.h"
#include "singleband/main_form.h"

namespace {
const char kUsage[] =
    "Usage: ulvin [BAND]\n"
    "  BAND   open a band file, as Open does\n";
}  // namespace

int main(int argc, char** argv) {
  // Looked for before QApplication is made, so the help needs no display; a failed write gives
  // exit code 1.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) return std::fputs(kUsage, stdout) < 0 ? 1 : 0;
  QApplication app(argc, argv);
  // QApplication has taken its own options out of this list, so what is left counts as bands.
  const QStringList files = QApplication::arguments().mid(1);
  if (files.size() > 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  quelvo::InstallFontSubstitutes();
  quelvo::InstallQtJapanese();
  // Declared before form, which uses it for its dialogs and is destroyed first.
  quelvo::QtModal modal;
  quelvo::TMainForm form(modal);
  quelvo::ShowCentredOnScreen(&form);
  // The band named is opened once the window is shown.
  if (!files.isEmpty())
    QTimer::singleShot(0, &form, [&form, files] { form.OpenBandFileNamed(files[0]); });
  return app.exec();
}
