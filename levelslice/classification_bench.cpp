// Opening a classification file in Tavisk's window and painting its map,
// offscreen, beside what it cannot do without: reading the two band files and
// one frame of the window. The file names the two benchmark bands, their
// ranges and three overlapping boxes.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>

#include "classfile/band_reference.h"
#include "classfile/writer.h"
#include "levelslice/tavisk_main_form.h"
#include "scene/command.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"

namespace quelvo::tavisk {
namespace {

struct Files {
  testing::TempDir dir;
  std::string first =
      testing::WriteBand(dir.file("b4.dat"), [](int x, int y) { return (x * 7 + y * 3) % 256; });
  std::string second =
      testing::WriteBand(dir.file("b3.dat"), [](int x, int y) { return (x * y) % 256; });
  std::string file = dir.file("work.qcls");
  Files() {
    classfile::Classification c;
    c.program = classfile::Program::Tavisk;
    const std::string paths[] = {first, second};
    for (std::size_t b = 0; b < 2; ++b) {
      HeaderBytes header{};
      auto plane = std::make_unique<BandPlane>();
      ReadBandFile(paths[b], header, *plane);
      c.bands[b] = classfile::DescribeBand(paths[b], file, header, {0, 255});
    }
    c.names = {"水", "", "森林", "", "市街地", ""};
    c.boxes = {{1, 10, 60, 20, 90}, {3, 50, 120, 40, 140}, {5, 100, 200, 100, 250}};
    classfile::WriteClassificationFile(file, c);
  }
};

// "分類ﾌｧｲﾙを開く(&L)..." from its file to the boxes drawn, then
// "ｶﾃｺﾞﾘｰﾏｯﾌﾟ描画(&C)" to the map on the screen.
void BM_OpenClassificationAndPaint(benchmark::State& state) {
  Files files;
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  for (auto _ : state) {
    form.OpenClassificationFile(QString::fromStdString(files.file));
    testing::Choose(form.PaintCategoryMapItem);
    QApplication::processEvents();
  }
  SetBusyCursor(false);
}
BENCHMARK(BM_OpenClassificationAndPaint)->Unit(benchmark::kMillisecond);

// What opening cannot do without: both band files read, and one frame of the
// window with the map shown.
void BM_BandReadsAndOneFrame(benchmark::State& state) {
  Files files;
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  form.OpenClassificationFile(QString::fromStdString(files.file));
  testing::Choose(form.PaintCategoryMapItem);
  QApplication::processEvents();
  HeaderBytes header{};
  auto plane = std::make_unique<BandPlane>();
  for (auto _ : state) {
    ReadBandFile(files.first, header, *plane);
    ReadBandFile(files.second, header, *plane);
    form.repaint();
    benchmark::DoNotOptimize(plane->cells[0]);
  }
  SetBusyCursor(false);
}
BENCHMARK(BM_BandReadsAndOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quelvo::tavisk
