// Flow tests of Pelundra's classification: menu items chosen, swatches clicked
// and training areas dragged as a student would, through the scripted modal.
#include "mlclass/pelundra_main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <tuple>

#include "mlclass/discriminant.h"
#include "mlclass/reject_dialog.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"
#include "twoband/scatter.h"
#include "twoband/statistics_dialog.h"
#include "twoband/testing/state_table.h"

namespace quelvo::pelundra {
namespace {

using testing::Choose;
using testing::Drag;
using testing::MouseUpOn;
using testing::ScriptedModal;
using testing::StateOrder;
using testing::WindowState;

// Three clusters side by side: columns 0..169 around levels (60, 180),
// 170..339 around (150, 90), 340..511 around (210, 200), each with a small
// uncorrelated spread.
constexpr int kClusterLeft[] = {0, 170, 340, 512};
constexpr int kCentre[3][2] = {{60, 180}, {150, 90}, {210, 200}};
int Cluster(int x) {
  return x < kClusterLeft[1] ? 0 : x < kClusterLeft[2] ? 1 : 2;
}
int FirstLevel(int x, int y) {
  return kCentre[Cluster(x)][0] + (x * 7 + y * 13) % 9 - 4;
}
int SecondLevel(int x, int y) {
  return kCentre[Cluster(x)][1] + (x * 11 + y * 5 + x * y) % 7 - 3;
}

const QString kPhaseMessage = "設定したいカテゴリーの色をクリックしてください。";
const QString kDragDoneMessage =
    "設定したいカテゴリーの色をクリック。終わったら［操作｜判別ﾏｯﾌﾟ計算］を選んでください。";
const QString kComputedMessage = "［操作｜ｶﾃｺﾞﾘｰﾏｯﾌﾟ描画］で描画します。";

class PelundraWindow : public ::testing::Test {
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
  // A training drag on the overlay; the overlay must be the control that takes it.
  void DragArea(QPoint from, QPoint to) {
    ASSERT_EQ(Drag(form.imgMapOverlay, from, {(from + to) / 2}, to), form.imgMapOverlay);
  }
  void Train(ColorSwatch* swatch, QPoint from, QPoint to) {
    ASSERT_TRUE(MouseUpOn(swatch));
    DragArea(from, to);
  }
  // The statistics a rectangle of picture pixels gives, straight from the core.
  TCategory StatisticsOf(QPoint from, QPoint to) const {
    TCategory c;
    ComputeCategoryStatistics(form.data().FirstBandPlane, form.data().SecondBandPlane,
                              {from.x() + 1, from.y() + 1}, {to.x() + 1, to.y() + 1}, c);
    return c;
  }
  static void ExpectSameStatistics(const TCategory& got, const TCategory& want) {
    EXPECT_EQ(got.Mean1, want.Mean1);
    EXPECT_EQ(got.Mean2, want.Mean2);
    EXPECT_EQ(got.Var1, want.Var1);
    EXPECT_EQ(got.Var2, want.Var2);
    EXPECT_EQ(got.Cov12, want.Cov12);
  }
  // "棄却しきい値(&R)..." answered with the level's button and OK, or Cancel.
  void ChooseThreshold(RejectLevel level, bool ok = true) {
    modal.then([level, ok](QDialog& d) {
      auto& dialog = dynamic_cast<TfrmRejectThreshold&>(d);
      dialog.rbLevels[static_cast<std::size_t>(level)]->click();
      (ok ? dialog.btnOk : dialog.btnCancel)->click();
    });
    ASSERT_TRUE(Choose(form.RejectThresholdItem));
    EXPECT_EQ(modal.dialogs.back(), "frmRejectThreshold");
  }
  FeatureSpaceMap& Map() { return form.data().FeatureSpaceMap; }
  static FeatureSpaceMap Filled(std::uint8_t code) {
    FeatureSpaceMap map;
    map.codes.fill(code);
    return map;
  }

  testing::TempDir dir;
  std::string first, second;
  ScriptedModal modal;
  TMainForm form{modal};
};

TEST_F(PelundraWindow, ClassifiesThreeClustersFromTheirTrainingAreas) {
  Open();
  form.Edit1->setText("water");
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  EXPECT_TRUE(form.Edit1->text().isEmpty());
  EXPECT_EQ(form.lblMessage->text(), kPhaseMessage);

  ASSERT_TRUE(MouseUpOn(form.shpBlue));
  EXPECT_EQ(form.lblMessage->text(),
            "青色のカテゴリーの領域を左上から右下にドラッグしてください。");
  DragArea({20, 30}, {150, 370});
  EXPECT_EQ(form.lblMessage->text(), kDragDoneMessage);
  EXPECT_FALSE(BusyCursorShown());
  // The outline of the area stays on the overlay: its left edge is inverted,
  // the inside is the composite's.
  EXPECT_EQ(form.imgMapOverlay->picture().pixel(20, 100),
            ~form.imgColorImage->picture().pixel(20, 100) & 0xFFFFFFu);
  EXPECT_EQ(form.imgMapOverlay->picture().pixel(40, 100),
            form.imgColorImage->picture().pixel(40, 100));
  Train(form.shpGreen, {180, 10}, {330, 200});
  Train(form.shpRed, {350, 100}, {500, 390});
  // A second drag for the same category replaces its statistics.
  Train(form.shpRed, {360, 50}, {505, 395});

  ExpectSameStatistics(form.Categories[1], StatisticsOf({20, 30}, {150, 370}));
  ExpectSameStatistics(form.Categories[3], StatisticsOf({180, 10}, {330, 200}));
  ExpectSameStatistics(form.Categories[5], StatisticsOf({360, 50}, {505, 395}));
  EXPECT_NEAR(form.Categories[1].Mean1, 60, 0.5);
  EXPECT_NEAR(form.Categories[5].Mean2, 200, 0.5);
  EXPECT_EQ(form.CategoryUsed, CategoryFlags({false, true, false, true, false, true, false}));
  EXPECT_EQ(form.CurrentCategory, 5);

  ASSERT_TRUE(Choose(form.DiscriminantItem));
  EXPECT_TRUE(modal.errors.isEmpty());
  FeatureSpaceMap want;
  ComputeDiscriminantMap(form.Categories, form.CategoryUsed, want);
  EXPECT_EQ(Map().codes, want.codes);
  for (int k : {0, 1, 2}) EXPECT_EQ(Map().at(kCentre[k][0], kCentre[k][1]), 2 * k + 1);

  // The discriminant map lies in front of the composite and the overlay, the
  // axis labels over it.
  EXPECT_EQ(form.ClientArea->childAt(QPoint(300, 200)), form.imgSetCategory);
  EXPECT_EQ(form.ClientArea->childAt(form.lblScatter3->geometry().center()), form.lblScatter3);
  // Every cell coloured, the grid drawn again on top.
  const Bitmap& picture = form.imgSetCategory->picture();
  EXPECT_EQ(picture.pixel(CellLeft(60), CellTop(180)), 0xFF0000u);
  EXPECT_EQ(picture.pixel(CellLeft(150) + 1, CellTop(90) + 1), 0x00FF00u);
  EXPECT_EQ(picture.pixel(CellLeft(210), CellTop(200) + 1), 0x0000FFu);
  int gridPixels = 0;
  for (int y = 0; y < 512; ++y) gridPixels += picture.pixel(300, y) == kScatterGridColor;
  EXPECT_GT(gridPixels, 100);
  EXPECT_EQ(form.lblScatter1->text(), "B4  ");
  EXPECT_EQ(form.lblScatter2->text(), "B3  ");
  EXPECT_EQ(form.lblMessage->text(), kComputedMessage);
  EXPECT_FALSE(BusyCursorShown());

  // Every pixel of the scene takes its cluster's colour.
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  const Color colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
  const Bitmap& map = form.imgCategoryMap->picture();
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 512; ++x) ASSERT_EQ(map.pixel(x, y), colours[Cluster(x)]) << x << "," << y;

  // The discriminant-map view shows the same picture again.
  const Bitmap drawn = picture;
  ASSERT_TRUE(Choose(form.CategoryItem));
  EXPECT_EQ(form.imgSetCategory->picture(), drawn);
  EXPECT_TRUE(form.imgSetCategory->isVisible());
  EXPECT_EQ(form.lblMessage->text(), "判別マップ");
}

TEST_F(PelundraWindow, EverySwatchChoosesItsCategory) {
  Open();
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  const char* const messages[] = {
      "青色のカテゴリーの領域を左上から右下にドラッグしてください。",
      "空色のカテゴリーの領域を左上から右下にドラッグしてください。",
      "緑色のカテゴリーの領域を左上から右下にドラッグしてください。",
      "黄色のカテゴリーの領域を左上から右下にドラッグしてください。",
      "赤色のカテゴリーの領域を左上から右下にドラッグしてください。",
      "紫色のカテゴリーの領域を左上から右下にドラッグしてください。",
  };
  // Swatch k, top to bottom, has the colour of code k and chooses code k.
  ColorSwatch* const swatches[] = {form.shpBlue,   form.shpCyan, form.shpGreen,
                                   form.shpYellow, form.shpRed,  form.shpMagenta};
  CategoryFlags used{};
  for (int k = 6; k >= 1; --k) {
    SCOPED_TRACE(k);
    ColorSwatch* swatch = swatches[k - 1];
    EXPECT_EQ(swatch->color(), CategoryColors[k]);
    EXPECT_EQ(swatch->geometry(), QRect(16, 24 + 40 * (k - 1), 33, 25));
    ASSERT_TRUE(MouseUpOn(swatch));
    used[k] = true;
    EXPECT_EQ(form.CurrentCategory, k);
    EXPECT_EQ(form.CategoryUsed, used);
    EXPECT_EQ(form.lblMessage->text(), QString::fromUtf8(messages[k - 1]));
    EXPECT_TRUE(form.imgMapOverlay->isEnabled());
  }
  EXPECT_FALSE(BusyCursorShown());  // the swatches leave the cursor alone
}

TEST_F(PelundraWindow, AreaReleasedBeyondTheOverlayEndsAtTheScenesEdge) {
  Open();
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  ASSERT_TRUE(MouseUpOn(form.shpCyan));
  DragArea({480, 380}, {600, 450});
  EXPECT_EQ(form.data().Drag.DragEnd, (Point{511, 399}));
  ExpectSameStatistics(form.Categories[2], StatisticsOf({480, 380}, {511, 399}));
  DragArea({5, 6}, {-30, -40});  // left of and above the start: no cell
  ExpectSameStatistics(form.Categories[2], TCategory{});
}

// At each edge of the scene: an area released beyond the far edges ends at
// the last column or line; one released left of or above the first column or
// line stays reversed: exactly one column or line before it is n = 0 and
// fails, further before it gives zero statistics.
TEST_F(PelundraWindow, AreaAtEachEdgeIsLimitedOnlyBeyondTheFarEdges) {
  Open();
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  ASSERT_TRUE(MouseUpOn(form.shpRed));
  struct Case {
    const char* edge;
    QPoint from, to;
    Point end;
    bool fails;
  };
  const Case cases[] = {
      {"left, one column", {0, 50}, {-1, 60}, {-1, 60}, true},
      {"left", {0, 50}, {-30, 60}, {-30, 60}, false},
      {"top, one line", {50, 0}, {60, -1}, {60, -1}, true},
      {"top", {50, 0}, {60, -40}, {60, -40}, false},
      {"right", {505, 50}, {700, 60}, {511, 60}, false},
      {"bottom", {50, 395}, {60, 500}, {60, 399}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    modal.errors.clear();
    form.Categories[5] = TCategory{};
    form.Categories[5].Var1 = 7.0f;
    DragArea(c.from, c.to);
    EXPECT_EQ(form.data().Drag.DragEnd, c.end);
    if (c.fails) {
      EXPECT_EQ(modal.errors, QStringList({"不正な浮動小数点数演算命令"}));
      EXPECT_EQ(form.Categories[5].Var1, 7.0f);
      SetBusyCursor(false);
      continue;
    }
    EXPECT_TRUE(modal.errors.isEmpty());
    const QPoint end(c.end.x, c.end.y);
    const bool reversed = end.x() < c.from.x() || end.y() < c.from.y();
    ExpectSameStatistics(form.Categories[5], reversed ? TCategory{} : StatisticsOf(c.from, end));
    if (!reversed) {
      EXPECT_GT(form.Categories[5].Mean1, 0.0f);
    }
  }
}

TEST_F(PelundraWindow, EmptyTrainingAreaReportsTheInvalidOperation) {
  Open();
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  form.Categories[4].Var1 = 7.0f;
  ASSERT_TRUE(MouseUpOn(form.shpYellow));
  DragArea({20, 20}, {19, 30});  // one column left of the start: n = 0
  EXPECT_EQ(modal.errors, QStringList({"不正な浮動小数点数演算命令"}));
  EXPECT_EQ(form.Categories[4].Mean1, 0.0f);
  EXPECT_EQ(form.Categories[4].Var1, 7.0f);
  // The rest of the mouse-up was skipped: no message, the menus as they were.
  EXPECT_TRUE(form.lblMessage->text().isEmpty());
  EXPECT_FALSE(form.OperationMenu->isEnabled());
  EXPECT_FALSE(form.DiscriminantItem->isEnabled());
  // The student drags again.
  DragArea({20, 20}, {40, 60});
  EXPECT_TRUE(Choose(form.DiscriminantItem));
}

TEST_F(PelundraWindow, FailedComputationKeepsTheTrainingStateUntilANewPhase) {
  Open();
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  Train(form.shpBlue, {20, 30}, {150, 370});
  Train(form.shpGreen, {200, 200}, {200, 200});  // one pixel: a singular matrix
  Map().codes.fill(4);
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  // det = 0 and Var2 = 0: 0 / 0 at the first pair, in category 3.
  EXPECT_EQ(modal.errors, QStringList({"不正な浮動小数点数演算命令"}));
  EXPECT_EQ(Map().codes, Filled(0).codes);
  EXPECT_FALSE(form.grpCategory->isEnabled());
  EXPECT_FALSE(form.imgMapOverlay->isEnabled());
  EXPECT_TRUE(form.lblMessage->text().isEmpty());
  EXPECT_TRUE(form.imgSetCategory->isVisible());
  EXPECT_EQ(form.ClientArea->childAt(QPoint(300, 200)), form.imgSetCategory);  // in front
  EXPECT_EQ(form.imgSetCategory->picture(), form.imgWholeScatter->picture());
  EXPECT_FALSE(form.lblScatter1->isVisible());
  for (QMenu* menu : {form.FileMenu, form.ViewMenu, form.HelpMenu}) EXPECT_FALSE(menu->isEnabled());
  EXPECT_TRUE(form.OperationMenu->isEnabled());
  EXPECT_TRUE(form.TrainingAreaItem->isEnabled());
  EXPECT_TRUE(form.DiscriminantItem->isEnabled());
  EXPECT_FALSE(form.PaintCategoryMapItem->isEnabled());

  // Recovery: a new phase, and an area with a spread for the same category.
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  EXPECT_TRUE(form.grpCategory->isEnabled());
  EXPECT_EQ(form.imgMapOverlay->picture(), form.imgColorImage->picture());  // outlines wiped
  Train(form.shpGreen, {180, 10}, {330, 200});
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  EXPECT_EQ(modal.errors.size(), 1);
  EXPECT_EQ(Map().codes, Filled(3).codes);  // only green takes part now
  EXPECT_TRUE(Choose(form.PaintCategoryMapItem));
}

TEST_F(PelundraWindow, OverflowLeavesTheCodesFoundBeforeIt) {
  Open();
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  Train(form.shpMagenta, {20, 30}, {150, 370});
  form.Categories[6] = {6, "", 0.0f, 0.0f, 1e-37f, 1.0f, 0.0f, 0xFF00FF};  // steep in band 1
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  EXPECT_EQ(modal.errors, QStringList({"浮動小数点数のｵｰﾊﾞｰﾌﾛｰ"}));
  FeatureSpaceMap want = Filled(0);
  for (int a = 0; a <= 5; ++a) want.at(a, 0) = 6;
  EXPECT_EQ(Map().codes, want.codes);
}

TEST_F(PelundraWindow, StatisticsSurviveANewOpenAndANewPhase) {
  Open();
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  Train(form.shpBlue, {20, 30}, {150, 370});
  Train(form.shpRed, {350, 100}, {500, 390});
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  const CategoryTable trained = form.Categories;

  Open();
  EXPECT_FALSE(form.CategoryItem->isEnabled());
  EXPECT_FALSE(form.CategoryMapItem->isEnabled());
  EXPECT_FALSE(form.DiscriminantItem->isEnabled());
  for (int k : {1, 5}) ExpectSameStatistics(form.Categories[k], trained[k]);

  // A new phase clears CategoryUsed only; a swatch clicked without a drag
  // takes part with the statistics of its last area. A drag for another
  // category offers the computation.
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  EXPECT_EQ(form.CategoryUsed, CategoryFlags{});
  ASSERT_TRUE(MouseUpOn(form.shpRed));
  Train(form.shpYellow, {200, 100}, {300, 300});
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  ExpectSameStatistics(form.Categories[5], trained[5]);
  EXPECT_EQ(Map().at(210, 200), 5);
  EXPECT_EQ(Map().at(150, 90), 4);
  EXPECT_EQ(Map().at(60, 180), 4);  // blue does not take part this time
}

TEST_F(PelundraWindow, StrayDragBeforeAnySwatchWritesRecordZero) {
  // After a rectangle's diagram the hidden overlay still takes drags, so a
  // drag in a new phase before any swatch goes to CurrentCategory (0 at start)
  // and still offers the computation, whose map is then empty.
  Open();
  ASSERT_TRUE(Choose(form.MakeScatterItem));
  ASSERT_EQ(Drag(form.imgMapOverlay, {5, 5}, {}, {40, 40}), form.imgMapOverlay);
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  DragArea({20, 30}, {150, 370});
  ExpectSameStatistics(form.Categories[0], StatisticsOf({20, 30}, {150, 370}));
  EXPECT_EQ(form.CategoryUsed, CategoryFlags{});
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  EXPECT_TRUE(modal.errors.isEmpty());
  EXPECT_EQ(Map().codes, Filled(0).codes);
  Bitmap bare = form.imgWholeScatter->picture();
  DrawScatterGrid(bare);
  EXPECT_EQ(form.imgSetCategory->picture(), bare);
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  for (int y = 0; y < 400; y += 7)
    for (int x = 0; x < 512; x += 5) ASSERT_EQ(form.imgCategoryMap->picture().pixel(x, y), kBlack);
  // Record 0 is no category: nothing to show statistics of.
  EXPECT_FALSE(form.CategoryStatisticsItem->isEnabled());
}

TEST_F(PelundraWindow, TrainingWithoutASceneDrawsOnEmptyPictures) {
  // An Open cancelled at its first prompt still offers the training; the
  // pictures are then empty and the planes zero.
  modal.cancelOpen();
  ASSERT_TRUE(Choose(form.OpenItem));
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  EXPECT_NE(Drag(form.imgMapOverlay, {10, 10}, {}, {50, 50}), form.imgMapOverlay);  // not yet
  ASSERT_TRUE(form.imgMapOverlay->isVisible());
  ASSERT_TRUE(MouseUpOn(form.shpBlue));
  DragArea({10, 10}, {50, 50});
  ASSERT_TRUE(Choose(form.TrainingAreaItem));  // a new phase: no category takes part
  DragArea({10, 10}, {50, 50});
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  EXPECT_TRUE(form.imgSetCategory->picture().empty());
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  EXPECT_TRUE(modal.errors.isEmpty());
}

// --- window states ---

TEST_F(PelundraWindow, EveryCommandLeavesTheStateOfTheTables) {
  TMainForm& f = form;
  const QString items = "SavePictureItem ImageItem WholeScatterItem ";
  const QString menus = "FileMenu ViewMenu OperationMenu HelpMenu " + items;
  const QString mapped = menus + "CategoryItem CategoryMapItem ";
  struct Row {
    const char* command;
    std::function<void()> action;
    WindowState want;
  };
  const Row rows[] = {
      {"Open",
       [&] { Open(); },
       {"imgColorImage", "ImageItem", menus + "MakeScatterItem TrainingAreaItem", false,
        "衛星画像"}},
      {"TrainingAreaItem",
       [&] { ASSERT_TRUE(Choose(f.TrainingAreaItem)); },
       {"imgColorImage imgMapOverlay", "ImageItem",
        items + "MakeScatterItem TrainingAreaItem grpCategory", false, kPhaseMessage}},
      {"swatch",
       [&] { ASSERT_TRUE(MouseUpOn(f.shpGreen)); },
       {"imgColorImage imgMapOverlay", "ImageItem",
        items + "MakeScatterItem TrainingAreaItem grpCategory imgMapOverlay", false,
        "緑色のカテゴリーの領域を左上から右下にドラッグしてください。"}},
      {"training drag",
       [&] {
         DragArea({180, 10}, {330, 200});
       },
       {"imgColorImage imgMapOverlay", "ImageItem",
        items + "OperationMenu TrainingAreaItem DiscriminantItem grpCategory imgMapOverlay", false,
        kDragDoneMessage}},
      {"DiscriminantItem",
       [&] { ASSERT_TRUE(Choose(f.DiscriminantItem)); },
       {"imgColorImage imgMapOverlay imgSetCategory", "ImageItem",
        items + "OperationMenu PaintCategoryMapItem", true, kComputedMessage}},
      {"PaintCategoryMapItem",
       [&] { ASSERT_TRUE(Choose(f.PaintCategoryMapItem)); },
       {"imgCategoryMap", "CategoryMapItem", mapped, false, "カテゴリーマップ"}},
      {"CategoryItem",
       [&] { ASSERT_TRUE(Choose(f.CategoryItem)); },
       {"imgSetCategory", "CategoryItem", mapped, true, "判別マップ"}},
      {"WholeScatterItem",
       [&] { ASSERT_TRUE(Choose(f.WholeScatterItem)); },
       {"imgWholeScatter", "WholeScatterItem", mapped, true, "２次元ヒストグラム（全体）"}},
      {"ImageItem",
       [&] { ASSERT_TRUE(Choose(f.ImageItem)); },
       {"imgColorImage imgMapOverlay", "ImageItem", mapped + "MakeScatterItem TrainingAreaItem",
        false, "衛星画像"}},
      {"MakeScatterItem",
       [&] { ASSERT_TRUE(Choose(f.MakeScatterItem)); },
       {"imgColorImage imgMapOverlay", "ImageItem",
        items + "CategoryItem CategoryMapItem MakeScatterItem TrainingAreaItem imgMapOverlay",
        false, "矩形領域を左上から右下へマウスでドラッグしてください。"}},
      {"rectangle drag",
       [&] {
         ASSERT_EQ(Drag(f.imgMapOverlay, {5, 5}, {}, {60, 50}), f.imgMapOverlay);
       },
       {"imgPartScatter", "PartScatterItem",
        mapped + "PartScatterItem TrainingAreaItem imgMapOverlay", true, ""}},
      {"TrainingAreaItem after the rectangle",
       [&] { ASSERT_TRUE(Choose(f.TrainingAreaItem)); },
       {"imgMapOverlay", "PartScatterItem",
        items + "PartScatterItem CategoryItem CategoryMapItem TrainingAreaItem imgMapOverlay "
                "grpCategory",
        true, kPhaseMessage}},
      {"stray drag before any swatch",
       [&] {
         DragArea({180, 10}, {330, 200});
       },
       {"imgMapOverlay", "PartScatterItem",
        items + "PartScatterItem CategoryItem CategoryMapItem OperationMenu TrainingAreaItem "
                "DiscriminantItem imgMapOverlay grpCategory",
        true, kDragDoneMessage}},
      {"TrainingAreaItem during training",
       [&] { ASSERT_TRUE(Choose(f.TrainingAreaItem)); },
       {"imgMapOverlay", "PartScatterItem",
        items + "PartScatterItem CategoryItem CategoryMapItem TrainingAreaItem DiscriminantItem "
                "imgMapOverlay grpCategory",
        true, kPhaseMessage}},
      {"training drag again",
       [&] {
         DragArea({180, 10}, {330, 200});
       },
       {"imgMapOverlay", "PartScatterItem",
        items + "PartScatterItem CategoryItem CategoryMapItem OperationMenu TrainingAreaItem "
                "DiscriminantItem imgMapOverlay grpCategory",
        true, kDragDoneMessage}},
      {"DiscriminantItem with no category taking part",
       [&] { ASSERT_TRUE(Choose(f.DiscriminantItem)); },
       {"imgMapOverlay imgSetCategory", "PartScatterItem",
        items + "PartScatterItem CategoryItem CategoryMapItem OperationMenu PaintCategoryMapItem",
        true, kComputedMessage}},
      {"PaintCategoryMapItem again",
       [&] { ASSERT_TRUE(Choose(f.PaintCategoryMapItem)); },
       {"imgCategoryMap", "CategoryMapItem", mapped + "PartScatterItem", false,
        "カテゴリーマップ"}},
      {"Open after painting",
       [&] { Open(); },
       {"imgColorImage", "ImageItem", menus + "MakeScatterItem TrainingAreaItem", false,
        "衛星画像"}},
  };
  // The evaluation menu after each row: enabled exactly when the view menu
  // is; its items from the painting of a category map until the next Open,
  // out of reach while the menu is disabled.
  const std::string kept = "AccuracyItem SaveCategoryMapItem";
  const std::string painted = "EvaluateMenu " + kept;
  const std::string evaluation[] = {
      "EvaluateMenu", "",      "",   "",   "",   painted, painted, painted, painted,
      kept,           painted, kept, kept, kept, kept,    kept,    painted, "EvaluateMenu"};
  ASSERT_EQ(std::size(evaluation), std::size(rows));
  // "ｶﾃｺﾞﾘｰ統計(&S)..." from the first training area on (the stray drag
  // writes record 0, no category); offered while the evaluation menu is.
  const bool statistics[] = {false, false, false, true, true, true, true, true, true,
                             true,  true,  true,  true, true, true, true, true, true};
  ASSERT_EQ(std::size(statistics), std::size(rows));
  // "分類ﾌｧｲﾙ保存(&S)..." while a category taking part has statistics of a
  // training area: from the first area until the next training phase clears
  // the categories taking part (the stray drag gives none); opening one is
  // always offered with the file menu.
  const bool saveOffered[] = {false, false, false, true,  true,  true,  true,  true,  true,
                              true,  true,  false, false, false, false, false, false, false};
  ASSERT_EQ(std::size(saveOffered), std::size(rows));
  std::size_t step = 0;
  const StateOrder order(f);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    row.action();
    EXPECT_EQ(order.Snapshot(f), order.Canonical(row.want));
    // "棄却しきい値(&R)..." stays enabled through every command: it is offered
    // exactly when the operation menu is.
    EXPECT_TRUE(f.RejectThresholdItem->isEnabled());
    EXPECT_FALSE(BusyCursorShown());
    EXPECT_TRUE(f.OpenClassificationItem->isEnabled());
    EXPECT_EQ(f.SaveClassificationItem->isEnabled(), saveOffered[step]);
    EXPECT_EQ(f.CategoryStatisticsItem->isEnabled(), statistics[step]);
    EXPECT_EQ(testing::EvaluationState(f), evaluation[step++]);
  }
  EXPECT_TRUE(modal.errors.isEmpty());
}

// After a failed computation the specified training state stays in every
// menu, item, picture and text; only the evaluation menu comes back, offering
// the category statistics alone, until a new phase or computation.
TEST_F(PelundraWindow, AFailedComputationOffersOnlyTheCategoryStatistics) {
  TMainForm& f = form;
  const QString items = "SavePictureItem ImageItem WholeScatterItem ";
  const QString menus = "FileMenu ViewMenu OperationMenu HelpMenu " + items;
  const QString mapped = menus + "CategoryItem CategoryMapItem ";
  const QString failedState = items + "OperationMenu TrainingAreaItem DiscriminantItem";
  const QString kInvalid = "不正な浮動小数点数演算命令";
  struct Row {
    const char* command;
    std::function<void()> action;
    WindowState want;
    std::string evaluation;  // testing::EvaluationState
    QStringList errors;
  };
  const auto openStatistics = [&] {
    modal.then([](QDialog& d) { dynamic_cast<TfrmCategoryStatistics&>(d).btnOk->click(); });
    ASSERT_TRUE(Choose(f.CategoryStatisticsItem));
    EXPECT_EQ(modal.dialogs.back(), "frmCategoryStatistics");
  };
  const std::string kept = "AccuracyItem SaveCategoryMapItem";
  const std::string painted = "EvaluateMenu " + kept;
  const Row rows[] = {
      {"Open",
       [&] { Open(); },
       {"imgColorImage", "ImageItem", menus + "MakeScatterItem TrainingAreaItem", false,
        "衛星画像"},
       "EvaluateMenu",
       {}},
      {"TrainingAreaItem",
       [&] { ASSERT_TRUE(Choose(f.TrainingAreaItem)); },
       {"imgColorImage imgMapOverlay", "ImageItem",
        items + "MakeScatterItem TrainingAreaItem grpCategory", false, kPhaseMessage},
       "",
       {}},
      {"blue area",
       [&] {
         Train(f.shpBlue, {20, 30}, {150, 370});
       },
       {"imgColorImage imgMapOverlay", "ImageItem",
        items + "OperationMenu TrainingAreaItem DiscriminantItem grpCategory imgMapOverlay", false,
        kDragDoneMessage},
       "",
       {}},
      {"green one-pixel area",
       [&] {
         Train(f.shpGreen, {200, 200}, {200, 200});
       },
       {"imgColorImage imgMapOverlay", "ImageItem",
        items + "OperationMenu TrainingAreaItem DiscriminantItem grpCategory imgMapOverlay", false,
        kDragDoneMessage},
       "",
       {}},
      {"DiscriminantItem fails",
       [&] { ASSERT_TRUE(Choose(f.DiscriminantItem)); },
       {"imgColorImage imgMapOverlay imgSetCategory", "ImageItem", failedState, false, ""},
       "EvaluateMenu",
       {kInvalid}},
      {"CategoryStatisticsItem",
       openStatistics,
       {"imgColorImage imgMapOverlay imgSetCategory", "ImageItem", failedState, false, ""},
       "EvaluateMenu",
       {}},
      {"DiscriminantItem fails again",
       [&] { ASSERT_TRUE(Choose(f.DiscriminantItem)); },
       {"imgColorImage imgMapOverlay imgSetCategory", "ImageItem", failedState, false, ""},
       "EvaluateMenu",
       {kInvalid}},
      {"TrainingAreaItem after the failure",
       [&] { ASSERT_TRUE(Choose(f.TrainingAreaItem)); },
       {"imgColorImage imgMapOverlay imgSetCategory", "ImageItem",
        items + "TrainingAreaItem DiscriminantItem grpCategory", false, kPhaseMessage},
       "",
       {}},
      {"green area",
       [&] {
         Train(f.shpGreen, {180, 10}, {330, 200});
       },
       {"imgColorImage imgMapOverlay imgSetCategory", "ImageItem",
        items + "OperationMenu TrainingAreaItem DiscriminantItem grpCategory imgMapOverlay", false,
        kDragDoneMessage},
       "",
       {}},
      {"DiscriminantItem succeeds",
       [&] { ASSERT_TRUE(Choose(f.DiscriminantItem)); },
       {"imgColorImage imgMapOverlay imgSetCategory", "ImageItem",
        items + "OperationMenu PaintCategoryMapItem", true, kComputedMessage},
       "",
       {}},
      {"PaintCategoryMapItem",
       [&] { ASSERT_TRUE(Choose(f.PaintCategoryMapItem)); },
       {"imgCategoryMap", "CategoryMapItem", mapped, false, "カテゴリーマップ"},
       painted,
       {}},
      {"ImageItem",
       [&] { ASSERT_TRUE(Choose(f.ImageItem)); },
       {"imgColorImage imgMapOverlay", "ImageItem", mapped + "MakeScatterItem TrainingAreaItem",
        false, "衛星画像"},
       painted,
       {}},
      {"TrainingAreaItem with a map painted",
       [&] { ASSERT_TRUE(Choose(f.TrainingAreaItem)); },
       {"imgColorImage imgMapOverlay", "ImageItem",
        items + "CategoryItem CategoryMapItem MakeScatterItem TrainingAreaItem grpCategory", false,
        kPhaseMessage},
       kept,
       {}},
      {"red one-pixel area",
       [&] {
         Train(f.shpRed, {400, 100}, {400, 100});
       },
       {"imgColorImage imgMapOverlay", "ImageItem",
        items + "CategoryItem CategoryMapItem OperationMenu TrainingAreaItem DiscriminantItem "
                "grpCategory imgMapOverlay",
        false, kDragDoneMessage},
       kept,
       {}},
      {"DiscriminantItem fails with a map painted",
       [&] { ASSERT_TRUE(Choose(f.DiscriminantItem)); },
       {"imgColorImage imgMapOverlay imgSetCategory", "ImageItem",
        failedState + " CategoryItem CategoryMapItem", false, ""},
       "EvaluateMenu",
       {kInvalid}},
      {"TrainingAreaItem after that failure",
       [&] { ASSERT_TRUE(Choose(f.TrainingAreaItem)); },
       {"imgColorImage imgMapOverlay imgSetCategory", "ImageItem",
        items + "CategoryItem CategoryMapItem TrainingAreaItem DiscriminantItem grpCategory", false,
        kPhaseMessage},
       kept,
       {}},
  };
  const StateOrder order(f);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    modal.errors.clear();
    row.action();
    EXPECT_EQ(order.Snapshot(f), order.Canonical(row.want));
    // "棄却しきい値(&R)..." stays enabled through every command: it is offered
    // exactly when the operation menu is.
    EXPECT_TRUE(f.RejectThresholdItem->isEnabled());
    EXPECT_FALSE(BusyCursorShown());
    EXPECT_EQ(modal.errors, row.errors);
    EXPECT_EQ(testing::EvaluationState(f), row.evaluation);
    // Blue has an area from the third row on.
    EXPECT_EQ(f.CategoryStatisticsItem->isEnabled(), &row - rows >= 2);
  }
}

TEST_F(PelundraWindow, AfterAFailedComputationTheStatisticsSayWhichCategoryFailedAndWhy) {
  Open();
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  Train(form.shpBlue, {20, 30}, {150, 370});
  Train(form.shpGreen, {200, 200}, {200, 200});  // a click without a drag
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  EXPECT_EQ(modal.errors, QStringList({"不正な浮動小数点数演算命令"}));  // the box as it was
  const WindowState failed = testing::Snapshot(form);

  const TCategory& green = form.Categories[3];
  const std::string why = TroubleText(green, ExamineCategory(green, form.TrainingAreas[3]), "緑色");
  ASSERT_FALSE(why.empty());
  modal.then([&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmCategoryStatistics&>(d);
    ASSERT_EQ(dialog.RowCount(), 2);
    EXPECT_EQ(dialog.Cell(0, 10), "○");  // blue
    EXPECT_EQ(dialog.Cell(1, 2), "1");   // green: one pixel, and it fails
    EXPECT_EQ(dialog.Cell(1, 10), "×");
    const QString notes = dialog.memNotes->toPlainText();
    EXPECT_TRUE(notes.contains(QString::fromStdString(why))) << notes.toStdString();
    EXPECT_TRUE(notes.contains("ﾄﾚｰﾆﾝｸﾞｴﾘｱが1画素だけで")) << notes.toStdString();
    EXPECT_FALSE(notes.contains("青色:"));
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form.CategoryStatisticsItem));
  EXPECT_EQ(modal.dialogs.back(), "frmCategoryStatistics");
  // Read-only: the window is as the failure left it, and the student goes on
  // as before, with a new phase.
  EXPECT_EQ(testing::Snapshot(form), failed);
  EXPECT_EQ(modal.errors.size(), 1);
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  EXPECT_FALSE(form.EvaluateMenu->isEnabled());
  Train(form.shpGreen, {180, 10}, {330, 200});
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  EXPECT_EQ(modal.errors.size(), 1);
  EXPECT_FALSE(form.EvaluateMenu->isEnabled());
  EXPECT_TRUE(Choose(form.PaintCategoryMapItem));
}

// --- the reject threshold ---

TEST_F(PelundraWindow, AThresholdInForceIsShownAtTheMenuBarAndLastsAcrossOpen) {
  EXPECT_EQ(form.menuBar()->cornerWidget(Qt::TopRightCorner), form.lblRejectInForce);
  EXPECT_TRUE(form.lblRejectInForce->isHidden());
  Open();
  const QSize window = form.size();
  ChooseThreshold(RejectLevel::P95);
  EXPECT_FALSE(form.lblRejectInForce->isHidden());
  EXPECT_EQ(form.lblRejectInForce->text(), "棄却しきい値 95%");
  EXPECT_EQ(form.size(), window);
  Open();  // the next scene: the threshold stays, and says so
  EXPECT_EQ(form.RejectThreshold, RejectLevel::P95);
  EXPECT_FALSE(form.lblRejectInForce->isHidden());
  ChooseThreshold(RejectLevel::None);
  EXPECT_TRUE(form.lblRejectInForce->isHidden());
}

TEST_F(PelundraWindow, RejectThresholdIsTheLastOperationItemAndChangesNothingElse) {
  // Last, after a separator, its access key clashing with none in the menu.
  const QList<QAction*> actions = form.OperationMenu->actions();
  ASSERT_GE(actions.size(), 2);
  EXPECT_EQ(actions.back(), form.RejectThresholdItem);
  EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
  EXPECT_EQ(form.RejectThresholdItem->text(), "棄却しきい値(&R)...");
  QStringList keys;
  for (QAction* a : actions)
    if (!a->isSeparator()) keys << a->text().section('&', 1).left(1).toUpper();
  EXPECT_EQ(keys.removeDuplicates(), 0) << keys.join(' ').toStdString();

  // Offered wherever the operation menu is: the image view, after a training
  // drag, after the painting; not while training waits for a drag.
  EXPECT_FALSE(Choose(form.RejectThresholdItem));  // before the first Open
  Open();
  EXPECT_EQ(form.RejectThreshold, RejectLevel::None);
  struct Step {
    const char* what;
    std::function<void()> action;
    bool offered;
    // With a discriminant map computed, a new level computes it again: the
    // message line is the computation's (the window as a whole: the test
    // ANewThresholdComputesTheComputedMapAgain).
    bool recomputes = false;
  };
  const Step steps[] = {
      {"image view", [] {}, true},
      {"training", [&] { ASSERT_TRUE(Choose(form.TrainingAreaItem)); }, false},
      {"swatch", [&] { ASSERT_TRUE(MouseUpOn(form.shpBlue)); }, false},
      {"area",
       [&] {
         DragArea({20, 30}, {150, 370});
       },
       true},
      {"discriminant map", [&] { ASSERT_TRUE(Choose(form.DiscriminantItem)); }, true},
      {"category map", [&] { ASSERT_TRUE(Choose(form.PaintCategoryMapItem)); }, true, true},
  };
  // The first dialog starts at "なし"; each later one at the level chosen
  // last; Cancel keeps it.
  const RejectLevel chosen[] = {RejectLevel::P99, RejectLevel::P90, RejectLevel::P999,
                                RejectLevel::None};
  RejectLevel kept = RejectLevel::None;
  std::size_t i = 0;
  QString computedMessage;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.action();
    const WindowState before = testing::Snapshot(form);
    QString message = form.lblMessage->text();
    if (step.recomputes) message = computedMessage;
    computedMessage = message;
    if (!step.offered) {
      EXPECT_FALSE(Choose(form.RejectThresholdItem));
      continue;
    }
    const RejectLevel level = chosen[i++];
    const bool ok = i != 2;  // the second one is cancelled
    modal.then([&, level, ok](QDialog& d) {
      auto& dialog = dynamic_cast<TfrmRejectThreshold&>(d);
      EXPECT_TRUE(dialog.rbLevels[static_cast<std::size_t>(kept)]->isChecked());
      EXPECT_FALSE(dialog.lblExplanation->text().isEmpty());
      dialog.rbLevels[static_cast<std::size_t>(level)]->click();
      (ok ? dialog.btnOk : dialog.btnCancel)->click();
    });
    ASSERT_TRUE(Choose(form.RejectThresholdItem));
    if (ok) kept = level;
    EXPECT_EQ(form.RejectThreshold, kept);
    if (!step.recomputes) {
      EXPECT_EQ(testing::Snapshot(form), before);
    }
    EXPECT_EQ(form.lblMessage->text(), message);
    EXPECT_FALSE(BusyCursorShown());
  }
  EXPECT_EQ(i, std::size(chosen));
  EXPECT_TRUE(modal.errors.isEmpty());
}

// A new threshold where a discriminant map is computed: the map computed
// again, the window as after "判別ﾏｯﾌﾟ計算(&D)" in the same place, the
// category map painted before left until painted again.
TEST_F(PelundraWindow, ANewThresholdComputesTheComputedMapAgain) {
  const auto trainAndPaint = [this](TMainForm& f) {
    ASSERT_TRUE(Choose(f.TrainingAreaItem));
    for (const auto& [swatch, from, to] : {std::tuple{f.shpBlue, QPoint(20, 30), QPoint(150, 370)},
                                           {f.shpGreen, QPoint(180, 10), QPoint(330, 200)},
                                           {f.shpRed, QPoint(350, 100), QPoint(500, 390)}}) {
      ASSERT_TRUE(MouseUpOn(swatch));
      ASSERT_EQ(Drag(f.imgMapOverlay, from, {(from + to) / 2}, to), f.imgMapOverlay);
    }
    ASSERT_TRUE(Choose(f.DiscriminantItem));
    ASSERT_TRUE(Choose(f.PaintCategoryMapItem));
  };
  Open();
  trainAndPaint(form);
  const Bitmap painted = form.imgCategoryMap->picture();
  modal.then([](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmRejectThreshold&>(d);
    EXPECT_TRUE(dialog.lblRecompute->isVisible());
    dialog.rbLevels[static_cast<std::size_t>(RejectLevel::P99)]->click();
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form.RejectThresholdItem));
  EXPECT_TRUE(modal.errors.isEmpty());
  EXPECT_EQ(form.LastMapReject, RejectLevel::P99);
  FeatureSpaceMap fresh;
  ComputeDiscriminantMap(form.Categories, form.CategoryUsed, fresh, RejectLevel::P99);
  EXPECT_EQ(Map().codes, fresh.codes);
  EXPECT_EQ(form.imgCategoryMap->picture(), painted);
  EXPECT_FALSE(BusyCursorShown());

  // The same steps in a second window, with the computation chosen after the
  // painting as the command itself does it.
  ScriptedModal otherModal;
  TMainForm other{otherModal};
  other.show();
  otherModal.open(QString::fromStdString(first)).range("0", "255");
  otherModal.open(QString::fromStdString(second)).range("0", "255");
  ASSERT_TRUE(Choose(other.OpenItem));
  trainAndPaint(other);
  other.RejectThreshold = RejectLevel::P99;
  other.DiscriminantItemClick();
  EXPECT_EQ(testing::Snapshot(form), testing::Snapshot(other));
  EXPECT_EQ(form.lblMessage->text(), other.lblMessage->text());
  EXPECT_EQ(form.imgSetCategory->picture(), other.imgSetCategory->picture());

  // The same level again, or Cancel: nothing computed. After a new training
  // phase, a level waits for the next computation.
  for (const bool ok : {true, false}) {
    Map().codes.fill(9);
    modal.then([ok](QDialog& d) {
      auto& dialog = dynamic_cast<TfrmRejectThreshold&>(d);
      dialog.rbLevels[static_cast<std::size_t>(ok ? RejectLevel::P99 : RejectLevel::P90)]->click();
      (ok ? dialog.btnOk : dialog.btnCancel)->click();
    });
    ASSERT_TRUE(Choose(form.RejectThresholdItem));
    EXPECT_EQ(Map().at(0, 0), 9);
  }
  ASSERT_TRUE(Choose(form.ImageItem));
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  Train(form.shpBlue, {20, 30}, {150, 370});
  const WindowState training = testing::Snapshot(form);
  modal.then([](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmRejectThreshold&>(d);
    EXPECT_FALSE(dialog.lblRecompute->isVisible());
    dialog.rbLevels[static_cast<std::size_t>(RejectLevel::P90)]->click();
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form.RejectThresholdItem));
  EXPECT_EQ(testing::Snapshot(form), training);
  EXPECT_EQ(Map().at(0, 0), 9);
  EXPECT_EQ(form.LastMapReject, RejectLevel::P99);
}

TEST_F(PelundraWindow, RejectDialogOffersTheFiveLevelsAndFitsTheScreen) {
  TfrmRejectThreshold dialog(RejectLevel::P95);
  const char* const captions[] = {"なし(&N)", "90%(&1)", "95%(&2)", "99%(&3)", "99.9%(&4)"};
  for (std::size_t i = 0; i < kRejectLevels.size(); ++i) {
    EXPECT_EQ(dialog.rbLevels[i]->text(), QString::fromUtf8(captions[i]));
    EXPECT_EQ(dialog.rbLevels[i]->isChecked(), i == 2);
  }
  EXPECT_EQ(dialog.Chosen(), RejectLevel::P95);
  EXPECT_TRUE(dialog.btnOk->isDefault());
  EXPECT_LE(dialog.width(), 1024);
  EXPECT_LE(dialog.height(), 768);
  dialog.show();
  for (QWidget* w : dialog.findChildren<QWidget*>())
    EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->objectName().toStdString();
}

TEST_F(PelundraWindow, MapWithAThresholdGivesNoCategoryWhereTheWinnerRejects) {
  Open();
  ChooseThreshold(RejectLevel::P99);  // chosen before the training
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  Train(form.shpBlue, {20, 30}, {150, 370});
  Train(form.shpGreen, {180, 10}, {330, 200});
  Train(form.shpRed, {350, 100}, {500, 390});
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  EXPECT_TRUE(modal.errors.isEmpty());
  EXPECT_EQ(form.LastMapReject, RejectLevel::P99);

  // The plain rule's winner, given code 0 exactly where it rejects the pair.
  FeatureSpaceMap plain;
  ComputeDiscriminantMap(form.Categories, form.CategoryUsed, plain);
  int rejected = 0;
  for (int b = 0; b <= 255; ++b)
    for (int a = 0; a <= 255; ++a) {
      const int winner = plain.at(a, b);
      const bool out = Rejected(a, b, form.Categories[winner], RejectLevel::P99);
      ASSERT_EQ(Map().at(a, b), out ? 0 : winner) << a << "," << b;
      rejected += out;
    }
  EXPECT_GT(rejected, 60000);  // three tight clusters leave most pairs to none
  for (int k : {0, 1, 2}) EXPECT_EQ(Map().at(kCentre[k][0], kCentre[k][1]), 2 * k + 1);

  // A rejected cell shows the diagram beneath; the category map paints such
  // pixels black. The clusters' own levels lie inside their ellipses.
  const Bitmap& picture = form.imgSetCategory->picture();
  EXPECT_EQ(picture.pixel(CellLeft(5) + 1, CellTop(5) + 1),
            form.imgWholeScatter->picture().pixel(CellLeft(5) + 1, CellTop(5) + 1));
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  int black = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 512; ++x) {
      const int code = Map().at(FirstLevel(x, y), SecondLevel(x, y));
      const Color want = code == 0 ? kBlack : CategoryColors[code];
      ASSERT_EQ(form.imgCategoryMap->picture().pixel(x, y), want) << x << "," << y;
      black += code == 0;
    }
  EXPECT_LT(black, 512 * 400 / 50);

  // Back to "なし": the next map is the plain one again.
  ASSERT_TRUE(Choose(form.ImageItem));
  ChooseThreshold(RejectLevel::None);
  // The computed map follows at once (and shows again): the plain one.
  EXPECT_EQ(Map().codes, plain.codes);
  EXPECT_EQ(form.LastMapReject, RejectLevel::None);
  ASSERT_TRUE(Choose(form.ImageItem));
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  for (ColorSwatch* s : {form.shpBlue, form.shpGreen}) ASSERT_TRUE(MouseUpOn(s));
  Train(form.shpRed, {350, 100}, {500, 390});
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  EXPECT_EQ(Map().codes, plain.codes);
  EXPECT_EQ(form.LastMapReject, RejectLevel::None);
}

// A failing discriminant fails as without a threshold: the same error at the
// same pair, the codes found before it (rejections applied) in the map.
TEST_F(PelundraWindow, FailingDiscriminantFailsAsBeforeWithAThreshold) {
  Open();
  ChooseThreshold(RejectLevel::P99);
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  Train(form.shpMagenta, {20, 30}, {150, 370});
  form.Categories[6] = {6, "", 0.0f, 0.0f, 1e-37f, 1.0f, 0.0f, 0xFF00FF};  // steep in band 1
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  EXPECT_EQ(modal.errors, QStringList({"浮動小数点数のｵｰﾊﾞｰﾌﾛｰ"}));
  FeatureSpaceMap want = Filled(0);
  want.at(0, 0) = 6;  // (1..5, 0) won by 6 lie far outside its ellipse
  EXPECT_EQ(Map().codes, want.codes);
  EXPECT_TRUE(form.OnlyStatisticsOffered());
  EXPECT_TRUE(form.DiscriminantItem->isEnabled());
}

}  // namespace
}  // namespace quelvo::pelundra
