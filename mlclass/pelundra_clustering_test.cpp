// Flow tests of Pelundra's clustering: "ｸﾗｽﾀﾘﾝｸﾞ(&K)..." chosen, its dialog
// answered through the scripted modal, and the window's states after it.
#include <gtest/gtest.h>

#include <QAction>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <functional>

#include "mlclass/cluster_dialog.h"
#include "mlclass/pelundra_main_form.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"
#include "twoband/statistics_dialog.h"
#include "twoband/testing/state_table.h"

namespace quelvo::pelundra {
namespace {

using testing::Choose;
using testing::MouseUpOn;
using testing::ScriptedModal;
using testing::StateOrder;
using testing::WindowState;

// Three covers side by side, each a small spread around its levels.
int FirstLevel(int x, int y) {
  const int centre = x < 170 ? 60 : x < 340 ? 150 : 210;
  return centre + (x * 7 + y * 13) % 9 - 4;
}
int SecondLevel(int x, int y) {
  const int centre = x < 170 ? 180 : x < 340 ? 90 : 200;
  return centre + (x * 11 + y * 5 + x * y) % 7 - 3;
}

const QString kClusteredMessage =
    "クラスターが何かを見て、色ごとに名前を入力してください。"
    "終わったら［操作｜判別ﾏｯﾌﾟ計算］を選んでください。";

class PelundraClustering : public ::testing::Test {
 protected:
  void SetUp() override {
    first = testing::WriteBand(dir.file("first.dat"), FirstLevel, "B4  ");
    second = testing::WriteBand(dir.file("second.dat"), SecondLevel, "B3  ");
    form.show();
  }
  void TearDown() override {
    EXPECT_TRUE(modal.allAnswered());
    SetBusyCursor(false);
  }
  void Open() {
    modal.open(QString::fromStdString(first)).range("0", "255");
    modal.open(QString::fromStdString(second)).range("0", "255");
    ASSERT_TRUE(Choose(form.OpenItem));
  }
  // "ｸﾗｽﾀﾘﾝｸﾞ(&K)..." with K clusters and the other settings as they stand,
  // OK or Cancel.
  void Cluster(int clusters, bool ok = true) {
    modal.then([clusters, ok](QDialog& d) {
      auto& dialog = dynamic_cast<TfrmClustering&>(d);
      dialog.spnClusters->setValue(clusters);
      (ok ? dialog.btnOk : dialog.btnCancel)->click();
    });
    ASSERT_TRUE(Choose(form.ClusterItem));
    EXPECT_EQ(modal.dialogs.back(), "frmClustering");
  }

  testing::TempDir dir;
  std::string first, second;
  ScriptedModal modal;
  TMainForm form{modal};
};

TEST_F(PelundraClustering, TheItemSitsBetweenTrainingAndTheDiscriminantWithItsOwnKey) {
  const QList<QAction*> actions = form.OperationMenu->actions();
  const qsizetype at = actions.indexOf(form.ClusterItem);
  ASSERT_GT(at, 0);
  EXPECT_EQ(actions[at - 1], form.TrainingAreaItem);
  EXPECT_EQ(actions[at + 1], form.DiscriminantItem);
  EXPECT_EQ(form.ClusterItem->text(), "ｸﾗｽﾀﾘﾝｸﾞ(&K)...");
  QStringList keys;
  for (QAction* a : actions)
    if (!a->isSeparator()) keys << a->text().section('&', 1).left(1).toUpper();
  EXPECT_EQ(keys.removeDuplicates(), 0) << keys.join(' ').toStdString();
  EXPECT_FALSE(form.ClusterItem->isEnabled());  // until two bands are opened
}

// The clusters become categories 1..K by the first band's mean, with the
// statistics the core computes, the names to type over, the picture of the
// clusters, and the report; Cancel changes nothing.
TEST_F(PelundraClustering, ClustersBecomeTheCategoriesWithTheirStatistics) {
  Open();
  const QStringList prompts = modal.messages;  // Open's
  const WindowState before = testing::Snapshot(form);
  Cluster(3, false);
  EXPECT_EQ(testing::Snapshot(form), before);
  EXPECT_EQ(modal.messages, prompts);
  modal.messages.clear();

  Cluster(3);
  const SceneClusters want =
      ClusterScene(form.data().FirstBandPlane, form.data().SecondBandPlane, {.clusters = 3});
  ASSERT_EQ(want.result.pixels, (std::vector<std::int32_t>{68000, 68000, 68800}));
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(form.CategoryUsed[k], k <= 3);
    EXPECT_EQ(form.edits[k]->text(), k <= 3 ? QString("ｸﾗｽﾀｰ%1").arg(k) : QString());
    if (k > 3) continue;
    const TCategory& got = form.Categories[k];
    const TCategory& w = want.statistics[k];
    EXPECT_EQ(got.Mean1, w.Mean1);
    EXPECT_EQ(got.Mean2, w.Mean2);
    EXPECT_EQ(got.Var1, w.Var1);
    EXPECT_EQ(got.Var2, w.Var2);
    EXPECT_EQ(got.Cov12, w.Cov12);
    EXPECT_FALSE(form.EffectiveAreas[k]);
  }
  EXPECT_LT(form.Categories[1].Mean1, form.Categories[2].Mean1);
  EXPECT_TRUE(form.CategoryStatisticsItem->isEnabled());
  // The report: iterations, the share kept, the pixels of each cluster.
  ASSERT_EQ(modal.messages.size(), 1);
  EXPECT_TRUE(
      modal.messages[0].startsWith("2回の反復で収束しました（ｸﾗｽﾀｰが変わらなかった画素 "
                                   "100.0 %）。"))
      << modal.messages[0].toStdString();
  EXPECT_TRUE(modal.messages[0].endsWith("ｶﾃｺﾞﾘｰ3（緑）: 68800 画素"))
      << modal.messages[0].toStdString();
  // The clusters on the image, in their categories' colours.
  const Bitmap& map = form.imgCategoryMap->picture();
  EXPECT_EQ(map.pixel(10, 10), CategoryColors[1]);
  EXPECT_EQ(map.pixel(200, 300), CategoryColors[2]);
  EXPECT_EQ(map.pixel(500, 399), CategoryColors[3]);

  // The statistics dialog counts each cluster's pixels where an area's are.
  {
    TfrmCategoryStatistics dialog(KanaWidth::Half);
    form.FillCategoryStatistics(dialog);
    ASSERT_EQ(dialog.RowCount(), 3);
    QStringList cells;
    for (int c = 0; c < dialog.grdCategories->columnCount(); ++c)
      if (const QTableWidgetItem* item = dialog.grdCategories->item(2, c)) cells << item->text();
    EXPECT_TRUE(cells.contains("68800")) << cells.join(' ').toStdString();
  }
  // A second clustering says how many categories it replaces.
  modal.then([](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmClustering&>(d);
    EXPECT_TRUE(dialog.lblReplaced->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.lblReplaced->text().contains("3個"));
    EXPECT_EQ(dialog.Chosen(), (ClusterSettings{.clusters = 3}));  // the last settings
    EXPECT_LE(dialog.width(), 1024);
    EXPECT_LE(dialog.height(), 768);
    // The explanation is not cut, each caption ends before its field, and
    // every control lies inside.
    EXPECT_LE(dialog.lblExplanation->heightForWidth(dialog.lblExplanation->width()),
              dialog.lblExplanation->height());
    EXPECT_LE(dialog.lblExplanation->geometry().bottom(), dialog.lblReplaced->y());
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      EXPECT_LE(label->geometry().right(), dialog.width()) << label->objectName().toStdString();
      if (label->buddy()) {
        EXPECT_LT(label->x() + label->sizeHint().width(), label->buddy()->x())
            << label->objectName().toStdString();
      }
    }
    dialog.btnCancel->click();
  });
  ASSERT_TRUE(Choose(form.ClusterItem));
}

// The window's states from clustering on, as rows of the state table: the
// clusters shown while the student names them, a swatch bringing the image
// back for a training drag, and the discriminant map and category map after.
TEST_F(PelundraClustering, EveryCommandLeavesTheStateOfTheTables) {
  TMainForm& f = form;
  const QString items = "SavePictureItem ImageItem WholeScatterItem ";
  const QString menus = "FileMenu ViewMenu OperationMenu HelpMenu " + items;
  const QString mapped = menus + "CategoryItem CategoryMapItem ";
  const QString own = "OperationMenu TrainingAreaItem ClusterItem DiscriminantItem grpCategory";
  struct Row {
    const char* command;
    std::function<void()> action;
    WindowState want;
  };
  const Row rows[] = {
      {"Open",
       [&] { Open(); },
       {"imgColorImage", "ImageItem", menus + "MakeScatterItem TrainingAreaItem ClusterItem", false,
        "衛星画像"}},
      {"ClusterItem",
       [&] { Cluster(3); },
       {"imgCategoryMap", "ImageItem", items + own, false, kClusteredMessage}},
      {"swatch over the clusters",
       [&] { ASSERT_TRUE(MouseUpOn(f.shpCyan)); },
       {"imgColorImage imgMapOverlay", "ImageItem", items + own + " imgMapOverlay", false,
        "空色のカテゴリーの領域を左上から右下にドラッグしてください。"}},
      {"DiscriminantItem",
       [&] { ASSERT_TRUE(Choose(f.DiscriminantItem)); },
       {"imgColorImage imgMapOverlay imgSetCategory", "ImageItem",
        items + "OperationMenu PaintCategoryMapItem", true,
        "［操作｜ｶﾃｺﾞﾘｰﾏｯﾌﾟ描画］で描画します。"}},
      {"PaintCategoryMapItem",
       [&] { ASSERT_TRUE(Choose(f.PaintCategoryMapItem)); },
       {"imgCategoryMap", "CategoryMapItem", mapped, false, "カテゴリーマップ"}},
      {"WholeScatterItem",
       [&] { ASSERT_TRUE(Choose(f.WholeScatterItem)); },
       {"imgWholeScatter", "WholeScatterItem", mapped, true, "２次元ヒストグラム（全体）"}},
      {"ImageItem",
       [&] { ASSERT_TRUE(Choose(f.ImageItem)); },
       {"imgColorImage imgMapOverlay", "ImageItem",
        mapped + "MakeScatterItem TrainingAreaItem ClusterItem", false, "衛星画像"}},
      {"ClusterItem again",
       [&] { Cluster(4); },
       {"imgCategoryMap", "ImageItem", mapped.mid(menus.size()) + items + own, false,
        kClusteredMessage}},
      {"DiscriminantItem over the clusters",
       [&] { ASSERT_TRUE(Choose(f.DiscriminantItem)); },
       {"imgSetCategory", "ImageItem",
        mapped.mid(menus.size()) + items + "OperationMenu PaintCategoryMapItem", true,
        "［操作｜ｶﾃｺﾞﾘｰﾏｯﾌﾟ描画］で描画します。"}},
  };
  QList<QObject*> watched = {f.FileMenu,         f.ViewMenu,         f.OperationMenu,
                             f.HelpMenu,         f.SavePictureItem,  f.ImageItem,
                             f.WholeScatterItem, f.PartScatterItem,  f.CategoryItem,
                             f.CategoryMapItem,  f.MakeScatterItem,  f.TrainingAreaItem,
                             f.ClusterItem,      f.DiscriminantItem, f.PaintCategoryMapItem,
                             f.imgMapOverlay,    f.imgSetCategory,   f.grpCategory};
  const StateOrder order(f, watched);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    row.action();
    EXPECT_EQ(order.Snapshot(f), order.Canonical(row.want));
  }
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
}

// Saved and opened again: the clustering's settings come back with the
// categories; a new training phase leaves them out of the next save.
TEST_F(PelundraClustering, TheFileRecordsTheClusteringUntilANewPhase) {
  Open();
  Cluster(3);
  const QString file = QString::fromStdString(dir.file("c.qcls"));
  form.SaveClassificationFile(file);
  EXPECT_NE(testing::Contents(dir.file("c.qcls")).find("[clustering]\n"), std::string::npos);
  TMainForm other(modal);
  other.OpenClassificationFile(file);
  ASSERT_TRUE(other.ClusteredWith);
  EXPECT_EQ(*other.ClusteredWith, (ClusterSettings{.clusters = 3}));
  EXPECT_TRUE(other.CategoryUsed[3]);
  EXPECT_FALSE(other.CategoryUsed[4]);
  EXPECT_EQ(other.Edit2->text(), "ｸﾗｽﾀｰ2");
  // No area to drag: it opens ready for the discriminant map.
  EXPECT_TRUE(Choose(other.DiscriminantItem));
  EXPECT_EQ(other.Categories[2].Mean1, form.Categories[2].Mean1);
  ASSERT_TRUE(MouseUpOn(form.shpBlue));
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  EXPECT_FALSE(form.ClusteredWith);
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
}

}  // namespace
}  // namespace quelvo::pelundra
