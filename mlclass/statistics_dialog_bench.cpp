// Opening Pelundra's "ｶﾃｺﾞﾘｰ統計(&S)..." after six training areas, one of
// them a single pixel: every category examined (the discriminant's failure
// search included), the ellipses drawn over the whole-scene diagram (the
// 99 % threshold's among them), every pair's separability and each area's
// histograms for the mixed-area check, the dialog built, shown and painted once, then closed. It
// should fit in one 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <QDialog>

#include "mlclass/pelundra_main_form.h"
#include "scene/command.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"

namespace quelvo::pelundra {
namespace {

void BM_CategoryStatisticsDialog(benchmark::State& state) {
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form(modal);
  const auto first = testing::WriteBand(
      dir.file("b4.dat"), [](int x, int y) { return (x / 86) * 40 + (x * 7 + y) % 13; });
  const auto second = testing::WriteBand(
      dir.file("b5.dat"), [](int x, int y) { return 200 - (x / 86) * 30 + (x + y * 5) % 11; });
  modal.open(QString::fromStdString(first)).range("0", "255");
  modal.open(QString::fromStdString(second)).range("0", "255");
  form.show();
  form.OpenItemClick();
  form.RejectThreshold = RejectLevel::P99;  // the threshold's ellipses drawn too
  form.TrainingAreaItemClick();
  for (int k = 1; k <= 6; ++k) {
    form.swatches[k]->onMouseUp();
    const int left = 86 * (k - 1) + 2;
    form.imgMapOverlayMouseDown(left, 10);
    form.imgMapOverlayMouseUp(k == 6 ? left : left + 80, k == 6 ? 10 : 390);
  }
  for (auto _ : state) {
    modal.then([](QDialog& dialog) {
      dialog.repaint();
      dialog.accept();
    });
    form.CategoryStatisticsItemClick();
  }
  SetBusyCursor(false);
}
BENCHMARK(BM_CategoryStatisticsDialog)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quelvo::pelundra
