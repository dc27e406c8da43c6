// Start-up of Ulvin to its first shown window: the main window, its three
// dialogs and the first paint, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "scene/modal.h"
#include "scene/ui.h"
#include "singleband/main_form.h"

namespace {

void BM_UlvinStartUp(benchmark::State& state) {
  quelvo::QtModal modal;
  for (auto _ : state) {
    quelvo::TMainForm form(modal);
    form.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(form.isVisible());
  }
}
BENCHMARK(BM_UlvinStartUp)->Unit(benchmark::kMillisecond);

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
