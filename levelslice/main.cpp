// Tavisk: two-dimensional level slicing of two bands of a scene.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "levelslice/tavisk_main_form.h"
#include "scene/modal.h"
#include "scene/ui.h"

namespace {
const char kUsage[] =
    "Usage: tavisk [FILE.qcls | BAND1 BAND2]\n"
    "  FILE.qcls     open a classification file (its bands, ranges, names and boxes)\n"
    "  BAND1 BAND2   open two band files, each with its display-range dialog\n";
}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) return std::fputs(kUsage, stdout) < 0 ? 1 : 0;
  QApplication app(argc, argv);
  const QStringList files = QApplication::arguments().mid(1);
  if (files.size() > 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  quelvo::InstallFontSubstitutes();
  quelvo::InstallQtJapanese();
  quelvo::QtModal modal;
  quelvo::tavisk::TMainForm form(modal);
  quelvo::ShowCentredOnScreen(&form);
  // The files named are opened once the window is shown.
  if (!files.isEmpty())
    QTimer::singleShot(0, &form, [&form, files] { form.OpenFromCommandLine(files); });
  return app.exec();
}
