// The whole of the two-band window's commands as the student sees them, in
// Tavisk, offscreen: the menu item chosen or the drag made (dialogs answered
// at once by a scripted stand-in), the command's work, and the window's paint
// that follows, the picture shown converted for the screen. Pelundra's window
// shares these commands; its own are in pelundra_commands_bench.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>

#include "levelslice/tavisk_main_form.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"

namespace quelvo::tavisk {
namespace {

// Tavisk's window, shown, with the two benchmark bands open.
struct OpenWindow {
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form{modal};
  QString first, second;
  OpenWindow() {
    first = QString::fromStdString(
        testing::WriteBand(dir.file("b4.dat"), [](int x, int y) { return (x * 7 + y * 3) % 256; }));
    second = QString::fromStdString(
        testing::WriteBand(dir.file("b3.dat"), [](int x, int y) { return (x * y) % 256; }));
    form.show();
    Open();
  }
  ~OpenWindow() { SetBusyCursor(false); }
  void Open() {
    modal.open(first).range("0", "255");
    modal.open(second).range("10", "200");
    ChooseAndPaint(form.OpenItem);
  }
  void ChooseAndPaint(QAction* item) {
    testing::Choose(item);
    QApplication::processEvents();  // the paint the command asked for
  }
};

// Both bands read, their histograms plotted, the composite painted, the
// whole-scene diagram drawn, the composite on the screen.
void BM_TwoBandOpenCommand(benchmark::State& state) {
  OpenWindow w;
  for (auto _ : state) w.Open();
}
BENCHMARK(BM_TwoBandOpenCommand)->Unit(benchmark::kMillisecond);

// "２次元ﾋｽﾄｸﾞﾗﾑ（全体）" after the image view: the diagram drawn at Open, shown.
void BM_WholeScatterViewCommand(benchmark::State& state) {
  OpenWindow w;
  for (auto _ : state) {
    w.ChooseAndPaint(w.form.ImageItem);
    w.ChooseAndPaint(w.form.WholeScatterItem);
  }
}
BENCHMARK(BM_WholeScatterViewCommand)->Unit(benchmark::kMicrosecond);

// "矩形領域の２次元ﾋｽﾄｸﾞﾗﾑ" and a drag over the whole scene: the diagram of the
// rectangle counted, drawn and shown.
void BM_RectangleScatterCommand(benchmark::State& state) {
  OpenWindow w;
  for (auto _ : state) {
    w.ChooseAndPaint(w.form.ImageItem);
    w.ChooseAndPaint(w.form.MakeScatterItem);
    w.form.imgMapOverlayMouseDown(0, 0);
    w.form.imgMapOverlayMouseMove(511, 399);
    w.form.imgMapOverlayMouseUp(511, 399);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_RectangleScatterCommand)->Unit(benchmark::kMillisecond);

// "ｶﾃｺﾞﾘｰﾏｯﾌﾟ描画" through a map coded everywhere: every pixel painted and the
// window repainted at once.
void BM_PaintCategoryMapCommand(benchmark::State& state) {
  OpenWindow w;
  w.ChooseAndPaint(w.form.WholeScatterItem);
  w.ChooseAndPaint(w.form.MakeCategoryItem);
  w.form.swatches[3]->onMouseUp();  // green
  w.form.imgSetCategoryMouseDown(0, 0);
  w.form.imgSetCategoryMouseUp(511, 511);
  for (auto _ : state) {
    w.form.PaintCategoryMapItem->setEnabled(true);  // offered once per box setting
    w.ChooseAndPaint(w.form.PaintCategoryMapItem);
  }
}
BENCHMARK(BM_PaintCategoryMapCommand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quelvo::tavisk
