// The evaluation menu's commands at full scene size, as the student waits for
// them: "精度評価(&A)..." from reading the reference to the dialog built, shown
// and painted once (it should fit in one 60 Hz frame, 16.7 ms), and
// "ｶﾃｺﾞﾘｰﾏｯﾌﾟ保存(&M)..." writing the map (bound by the disk's flush), and
// "検証点で精度評価(&V)..." from reading 1,000 labelled points to the
// estimates dialog shown and painted once.
#include <benchmark/benchmark.h>

#include <QDialog>
#include <QGroupBox>

#include "checkpoints/points_file.h"
#include "checkpoints/sampling.h"
#include "scene/command.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/testing/test_form.h"

namespace quelvo {
namespace {

// A window with a category map painted: every code 0..6 over the scene.
struct PaintedWindow {
  testing::TempDir dir;
  testing::ScriptedModal modal;
  testing::TestForm form{Program::Tavisk, modal};
  std::string reference;
  PaintedWindow() {
    const auto first =
        testing::WriteBand(dir.file("b4.dat"), [](int x, int y) { return (x + 2 * y) % 256; });
    const auto second =
        testing::WriteBand(dir.file("b5.dat"), [](int x, int y) { return (x * 3 + y / 4) % 256; });
    reference = testing::WriteBand(dir.file("truth.dat"),
                                   [](int x, int y) { return (x / 64 + 3 * (y / 50)) % 9; });
    modal.open(QString::fromStdString(first)).range("0", "255");
    modal.open(QString::fromStdString(second)).range("0", "255");
    form.show();
    form.OpenItemClick();
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) form.data().FeatureSpaceMap.at(a, b) = (a + b) % 7;
    form.grpCategory->setEnabled(true);
    form.PaintCategoryMapItemClick();
  }
};

void BM_AccuracyDialog(benchmark::State& state) {
  PaintedWindow w;
  for (auto _ : state) {
    w.modal.open(QString::fromStdString(w.reference)).then([](QDialog& dialog) {
      dialog.repaint();
      dialog.accept();
    });
    w.form.AccuracyItemClick();
  }
  SetBusyCursor(false);
}
BENCHMARK(BM_AccuracyDialog)->Unit(benchmark::kMillisecond);

void BM_SaveCategoryMap(benchmark::State& state) {
  PaintedWindow w;
  const QString path = QString::fromStdString(w.dir.file("map.dat"));
  for (auto _ : state) {
    w.modal.save(path).yes();
    w.form.SaveCategoryMapItemClick();
  }
  SetBusyCursor(false);
}
BENCHMARK(BM_SaveCategoryMap)->Unit(benchmark::kMillisecond);

void BM_PointEstimatesDialog(benchmark::State& state) {
  PaintedWindow w;
  checkpoints::SampleSettings settings;
  settings.total = 1000;
  const BandPlane& map = w.form.data().CategoryMapCodes;
  checkpoints::PointsFile points =
      checkpoints::DrawPoints(map, w.form.data().FirstBandHeader,
                              checkpoints::PlanSample(checkpoints::CountStrata(map), settings), 1);
  for (auto& p : points.points) p.reference = (p.stratum + p.number % 4) % 7;
  const std::string path = w.dir.file("points.csv");
  checkpoints::WritePointsFile(path, points);
  for (auto _ : state) {
    w.modal.open(QString::fromStdString(path)).then([](QDialog& dialog) {
      dialog.repaint();
      dialog.accept();
    });
    w.form.PointEstimatesItemClick();
  }
  SetBusyCursor(false);
}
BENCHMARK(BM_PointEstimatesDialog)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quelvo
