// The whole of each Ulvin command as the student sees it, offscreen: the menu
// item chosen (the display-range dialog answered at once by a scripted
// stand-in), the command's work, and the window's paint that follows, the
// whole scene picture converted for the screen.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <random>

#include "scene/command.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "singleband/main_form.h"

namespace quelvo {
namespace {

// Ulvin's window, shown, with a band of noise open (the views' benchmark band).
struct OpenWindow {
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form{modal};
  QString band;
  OpenWindow() {
    std::mt19937 random(3);
    band = QString::fromStdString(testing::WriteBand(
        dir.file("band.dat"), [&](int, int) { return static_cast<int>(random() % 256); }));
    form.show();
    modal.open(band);
    ChooseAndPaint(form.OpenItem);
  }
  ~OpenWindow() { SetBusyCursor(false); }
  void ChooseAndPaint(QAction* item) {
    testing::Choose(item);
    QApplication::processEvents();  // the paint the command asked for
  }
};

void BM_UlvinOpenCommand(benchmark::State& state) {
  OpenWindow w;
  for (auto _ : state) {
    w.modal.open(w.band);
    w.ChooseAndPaint(w.form.OpenItem);
  }
}
BENCHMARK(BM_UlvinOpenCommand)->Unit(benchmark::kMicrosecond);

void BM_UlvinViewCommand(benchmark::State& state, QAction* TMainForm::*item, bool rangeDialog) {
  OpenWindow w;
  for (auto _ : state) {
    if (rangeDialog) w.modal.range("20", "200");
    w.ChooseAndPaint(w.form.*item);
  }
}
BENCHMARK_CAPTURE(BM_UlvinViewCommand, GrayScale, &TMainForm::GrayScaleItem, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UlvinViewCommand, PseudoColor, &TMainForm::PseudoColorItem, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UlvinViewCommand, PseudoNew, &TMainForm::PseudoNewItem, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UlvinViewCommand, PseudoNew2, &TMainForm::PseudoNew2Item, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UlvinViewCommand, Laplacian, &TMainForm::LaplacianItem, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UlvinViewCommand, Sharpen, &TMainForm::SharpenItem, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UlvinViewCommand, Sobel, &TMainForm::SobelItem, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UlvinViewCommand, RunningMean, &TMainForm::RunningMeanItem, true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelvo
