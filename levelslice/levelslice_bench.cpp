// Timings of the category setting: filling the largest box, and in Tavisk's
// window the finished box that codes and draws the whole feature space and
// the painting of the category map over the whole scene.
#include <benchmark/benchmark.h>

#include "levelslice/category_box.h"
#include "levelslice/tavisk_main_form.h"
#include "scene/command.h"
#include "scene/modal.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "scene/testing/window_bench.h"
#include "twoband/color_swatch.h"

namespace quelvo::tavisk {
namespace {

// The largest box: every pair of the feature space.
void BM_FillCategoryBoxWholeSpace(benchmark::State& state) {
  FeatureSpaceMap map;
  TCategory category;
  category.Code = 3;
  SetCategoryBox(category, {0, 0}, {511, 511});
  for (auto _ : state) {
    FillCategoryBox(category, map);
    benchmark::DoNotOptimize(map.codes.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillCategoryBoxWholeSpace)->Unit(benchmark::kMicrosecond);

// Tavisk's window with a scene loaded, in the whole-scene view, a category
// setting started and green chosen.
struct LoadedWindow {
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form{modal};
  LoadedWindow() {
    const auto first =
        testing::WriteBand(dir.file("b4.dat"), [](int x, int y) { return (x * 7 + y * 3) % 256; });
    const auto second =
        testing::WriteBand(dir.file("b3.dat"), [](int x, int y) { return (x * y) % 256; });
    modal.open(QString::fromStdString(first)).range("0", "255");
    modal.open(QString::fromStdString(second)).range("0", "255");
    form.show();
    form.OpenItemClick();
    form.WholeScatterItemClick();
    form.MakeCategoryItemClick();
    testing::MouseUpOn(form.shpGreen);
  }
};

// The mouse-up of a box over the whole diagram: every entry coded, every
// cell redrawn, the labels brought to the front.
void BM_WholeSpaceBoxMouseUp(benchmark::State& state) {
  LoadedWindow w;
  for (auto _ : state) {
    w.form.imgSetCategoryMouseDown(0, 0);
    w.form.imgSetCategoryMouseUp(511, 511);
  }
  SetBusyCursor(false);
}
BENCHMARK(BM_WholeSpaceBoxMouseUp)->Unit(benchmark::kMillisecond);

// The painting of all 204,800 pixels through a map coded everywhere, with the
// window's immediate repaint.
void BM_PaintCategoryMapItemClick(benchmark::State& state) {
  LoadedWindow w;
  w.form.imgSetCategoryMouseDown(0, 0);
  w.form.imgSetCategoryMouseUp(511, 511);
  for (auto _ : state) w.form.PaintCategoryMapItemClick();
  SetBusyCursor(false);
}
BENCHMARK(BM_PaintCategoryMapItemClick)->Unit(benchmark::kMillisecond);

// "ｶﾃｺﾞﾘｰ統計(&S)..." after six boxes and a painted map: the pixels counted,
// the boxes outlined, the dialog built, shown and painted once, then closed.
void BM_CategoryStatisticsDialog(benchmark::State& state) {
  LoadedWindow w;
  ColorSwatch* const swatches[] = {w.form.shpBlue,   w.form.shpCyan, w.form.shpGreen,
                                   w.form.shpYellow, w.form.shpRed,  w.form.shpMagenta};
  for (int k = 0; k < 6; ++k) {
    swatches[k]->onMouseUp();
    w.form.imgSetCategoryMouseDown(80 * k, 0);
    w.form.imgSetCategoryMouseUp(80 * k + 79, 511);
  }
  w.form.PaintCategoryMapItemClick();
  for (auto _ : state) {
    w.modal.then([](QDialog& dialog) {
      dialog.repaint();
      dialog.accept();
    });
    w.form.CategoryStatisticsItemClick();
  }
  SetBusyCursor(false);
}
BENCHMARK(BM_CategoryStatisticsDialog)->Unit(benchmark::kMillisecond);

void BM_TaviskStartUp(benchmark::State& state) {
  quelvo::testing::BenchmarkStartUp<quelvo::tavisk::TMainForm>(state);
}
BENCHMARK(BM_TaviskStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quelvo::tavisk
