// The whole of Pelundra's own commands as the student sees them, offscreen:
// the training drag over the whole scene, "判別ﾏｯﾌﾟ計算" with six categories
// and "ｸﾗｽﾀﾘﾝｸﾞ" into six clusters, each with the window's paint that follows.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSpinBox>

#include "mlclass/cluster_dialog.h"
#include "mlclass/pelundra_main_form.h"
#include "scene/command.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"

namespace quelvo::pelundra {
namespace {

// Pelundra's window, shown, with two bands of six clusters open.
struct OpenWindow {
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form{modal};
  OpenWindow() {
    const auto first = testing::WriteBand(
        dir.file("b4.dat"), [](int x, int y) { return (x / 86) * 40 + (x * 7 + y) % 13; });
    const auto second = testing::WriteBand(
        dir.file("b5.dat"), [](int x, int y) { return 200 - (x / 86) * 30 + (x + y * 5) % 11; });
    modal.open(QString::fromStdString(first)).range("0", "255");
    modal.open(QString::fromStdString(second)).range("0", "255");
    form.show();
    testing::Choose(form.OpenItem);
    QApplication::processEvents();
  }
  ~OpenWindow() { SetBusyCursor(false); }
  // A training phase with the six areas, one per cluster.
  void Train() {
    testing::Choose(form.TrainingAreaItem);
    for (int k = 1; k <= 6; ++k) {
      form.swatches[k]->onMouseUp();
      const int left = 86 * (k - 1) + 2;
      form.imgMapOverlayMouseDown(left, 10);
      form.imgMapOverlayMouseUp(left + 80, 390);
    }
    QApplication::processEvents();
  }
};

// The mouse-up of a training drag over the whole scene: the statistics of all
// 204,800 pixels, the message, the overlay repainted.
void BM_TrainingAreaWholeSceneCommand(benchmark::State& state) {
  OpenWindow w;
  testing::Choose(w.form.TrainingAreaItem);
  w.form.swatches[1]->onMouseUp();
  for (auto _ : state) {
    w.form.imgMapOverlayMouseDown(0, 0);
    w.form.imgMapOverlayMouseMove(511, 399);
    w.form.imgMapOverlayMouseUp(511, 399);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_TrainingAreaWholeSceneCommand)->Unit(benchmark::kMillisecond);

// "判別ﾏｯﾌﾟ計算" with six categories: the map, its drawing over the diagram with
// the grid, the labels, and the window's paint. A training phase is set up
// outside the timing before each computation, which ends the phase.
void BM_DiscriminantCommand(benchmark::State& state) {
  OpenWindow w;
  for (auto _ : state) {
    state.PauseTiming();
    w.Train();
    state.ResumeTiming();
    testing::Choose(w.form.DiscriminantItem);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_DiscriminantCommand)->Unit(benchmark::kMillisecond);

// "ｸﾗｽﾀﾘﾝｸﾞ(&K)..." into six clusters with the other settings as they start:
// the clustering and its statistics, the new training phase, the clusters
// painted and shown, and the report (the dialogs answered by the script).
void BM_ClusterCommand(benchmark::State& state) {
  OpenWindow w;
  for (auto _ : state) {
    w.modal.then([](QDialog& d) {
      auto& dialog = dynamic_cast<TfrmClustering&>(d);
      dialog.spnClusters->setValue(6);
      dialog.btnOk->click();
    });
    testing::Choose(w.form.ClusterItem);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ClusterCommand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quelvo::pelundra
