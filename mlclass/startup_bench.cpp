// Start-up of Pelundra to its first shown window: the main window, its two
// dialogs and the first paint, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "mlclass/pelundra_main_form.h"
#include "scene/modal.h"
#include "scene/ui.h"

namespace {

void BM_PelundraStartUp(benchmark::State& state) {
  quelvo::QtModal modal;
  for (auto _ : state) {
    quelvo::pelundra::TMainForm form(modal);
    form.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(form.isVisible());
  }
}
BENCHMARK(BM_PelundraStartUp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  quelvo::InstallFontSubstitutes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
