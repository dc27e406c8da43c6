// Flow tests of Tavisk's category setting: menu items are chosen, swatches
// clicked and boxes dragged on the diagram as a student would, through the
// scripted modal seam.
#include "levelslice/tavisk_main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <functional>

#include "scene/command.h"
#include "scene/guide_dialog.h"
#include "scene/magnifier_window.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "scene/window_fit.h"
#include "scene/window_place.h"
#include "twoband/color_swatch.h"
#include "twoband/testing/state_table.h"

namespace quelvo::tavisk {
namespace {

using testing::Choose;
using testing::Click;
using testing::Drag;
using testing::MouseUpOn;
using testing::ScriptedModal;
using testing::StateOrder;
using testing::WindowState;

constexpr Color kBlue = 0xFF0000;
constexpr Color kGreen = 0x00FF00;
constexpr Color kRed = 0x0000FF;

// The pixel (x, y) of the scene has the level pair (x mod 256, y mod 256), so
// every pair with b < 144 occurs at pixel (a, b) and a few more.
int FirstLevel(int x, int) {
  return x % 256;
}
int SecondLevel(int, int y) {
  return y % 256;
}

// A box of levels a0..a1 by b0..b1 painted in a colour.
struct Box {
  int a0, a1, b0, b1;
  Color color;
  bool holds(int a, int b) const { return a0 <= a && a <= a1 && b0 <= b && b <= b1; }
};

// The colour the last box holding the pair gives it, or none.
bool ColourOf(const std::vector<Box>& boxes, int a, int b, Color& color) {
  bool found = false;
  for (const Box& box : boxes)
    if (box.holds(a, b)) color = box.color, found = true;
  return found;
}

class TaviskWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    modal.open(QString::fromStdString(testing::WriteBand(dir.file("b4.dat"), FirstLevel, "B4  ")))
        .range("0", "255");
    modal.open(QString::fromStdString(testing::WriteBand(dir.file("b3.dat"), SecondLevel, "B3  ")))
        .range("0", "255");
    form.show();
    ASSERT_TRUE(Choose(form.OpenItem));
  }
  void TearDown() override {
    EXPECT_TRUE(modal.allAnswered());
    EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
    EXPECT_FALSE(BusyCursorShown());
    SetBusyCursor(false);
  }

  void StartSetting() {
    ASSERT_TRUE(Choose(form.WholeScatterItem));
    ASSERT_TRUE(Choose(form.MakeCategoryItem));
  }
  // A swatch click and a box dragged on the diagram.
  void DragBox(QWidget* swatch, QPoint from, QPoint to, std::vector<QPoint> moves = {}) {
    ASSERT_TRUE(MouseUpOn(swatch));
    if (moves.empty()) moves = {(from + to) / 2, to};
    ASSERT_EQ(Drag(form.imgSetCategory, from, moves, to), form.imgSetCategory);
  }

  // imgSetCategory shows the whole-scene diagram with the cells of the boxes'
  // pairs in their colours (row 0 belongs to no cell).
  void ExpectDiagramShows(const std::vector<Box>& boxes) {
    const Bitmap& shown = form.imgSetCategory->picture();
    const Bitmap& whole = form.imgWholeScatter->picture();
    ASSERT_EQ(shown.width(), 512);
    ASSERT_EQ(shown.height(), 512);
    int wrong = 0;
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x) {
        Color want = whole.pixel(x, y);
        if (y > 0) ColourOf(boxes, x / 2, (512 - y) / 2, want);
        if (shown.pixel(x, y) != want && ++wrong <= 3)
          ADD_FAILURE() << "diagram pixel (" << x << ", " << y << ")";
      }
    EXPECT_EQ(wrong, 0);
  }
  // imgCategoryMap paints each pixel by the box of its pair, black elsewhere.
  void ExpectCategoryMapShows(const std::vector<Box>& boxes) {
    const Bitmap& map = form.imgCategoryMap->picture();
    ASSERT_EQ(map.width(), 512);
    ASSERT_EQ(map.height(), 400);
    int wrong = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 512; ++x) {
        Color want = kBlack;
        ColourOf(boxes, FirstLevel(x, y), SecondLevel(x, y), want);
        if (map.pixel(x, y) != want && ++wrong <= 3)
          ADD_FAILURE() << "category-map pixel (" << x << ", " << y << ")";
      }
    EXPECT_EQ(wrong, 0);
  }
  int CodedEntries() const {
    int n = 0;
    for (std::uint8_t code : form.data().FeatureSpaceMap.codes) n += code != 0;
    return n;
  }
  static std::vector<std::int32_t> BoundsOf(const TCategory& c) {
    return {c.Low1, c.High1, c.Low2, c.High2};
  }

  testing::TempDir dir;
  ScriptedModal modal;
  TMainForm form{modal};
};

TEST_F(TaviskWindow, TheGuideStaysOpenBesideTheWorkAcrossCommands) {
  QAction* guideItem = form.HelpMenu->actions().last();
  const qsizetype dialogs = modal.dialogs.size();
  ASSERT_TRUE(Choose(guideItem));
  TfrmGuide* guide = GuideOf(&form);
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Setting categories disables the help menu, as the state table says;
  // the guide stays open, readable and scrollable, box after box.
  StartSetting();
  EXPECT_FALSE(Choose(guideItem));
  EXPECT_TRUE(guide->isVisible());
  EXPECT_TRUE(guide->isEnabled());
  EXPECT_TRUE(guide->memGuide->isEnabled());
  DragBox(form.shpBlue, {100, 110}, {201, 311});
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  EXPECT_TRUE(guide->isVisible());
  EXPECT_EQ(modal.dialogs.size(), dialogs);  // nothing modal on the way
  guide->close();
}

TEST_F(TaviskWindow, TheMagnifierCoversNoNameFieldOrButtonOnTheClassroomScreens) {
  ASSERT_TRUE(Choose(form.Item("MagnifierItem")));
  MagnifierWindow* magnifier = form.Magnifier();
  ASSERT_NE(magnifier, nullptr);
  // Its largest size: the category map's pane shown too.
  const int w = magnifier->width() + kFrameAllowanceWidth;
  const int h = magnifier->height() + MagnifierWindow::kPaneSize + 8 + kFrameAllowanceHeight;
  magnifier->close();
  const QRect frame = form.frameGeometry();
  const std::vector<Obstacle> here = MagnifierWindow::ObstaclesOf(&form);
  // 1024 x 768, 1280 x 1024, and 1920 x 1080 at a scale of 1.5 (1280 x 720
  // of layout), each with a panel of 32 at the top, the main window centred.
  for (const QSize screen : {QSize(1024, 768), QSize(1280, 1024), QSize(1280, 720)}) {
    SCOPED_TRACE(screen.width() * 10000 + screen.height());
    const quelvo::Box room{0, 32, screen.width(), screen.height() - 32};
    const int left = std::max(0, (screen.width() - frame.width()) / 2);
    const int top = std::max(32, 32 + (room.height - frame.height()) / 2);
    std::vector<Obstacle> obstacles = here;
    for (Obstacle& o : obstacles) {
      o.box.left += left - frame.x();
      o.box.top += top - frame.y();
    }
    const quelvo::Box main{left, top, frame.width(), frame.height()};
    const Point at = PlaceToolWindow(room, main, obstacles, w, h, 8);
    const quelvo::Box placed{at.x, at.y, w, h};
    EXPECT_GE(at.x, 0);
    EXPECT_LE(placed.right(), screen.width());
    EXPECT_GE(at.y, 32);
    EXPECT_LE(placed.bottom(), screen.height());
    for (const Obstacle& o : obstacles) {
      if (o.never) {
        EXPECT_EQ(OverlapArea(placed, o.box), 0) << o.box.left << ", " << o.box.top;
      }
    }
    // The name fields among them.
    for (int k = 1; k <= 6; ++k) {
      const QPoint field = form.edits[k]->mapTo(&form, QPoint(0, 0)) + form.geometry().topLeft() -
                           frame.topLeft() + QPoint(left, top);
      const quelvo::Box box{field.x(), field.y(), form.edits[k]->width(), form.edits[k]->height()};
      EXPECT_EQ(OverlapArea(placed, box), 0);
    }
  }
}

TEST_F(TaviskWindow, BoxCodesItsLevelsAndShowsThemOverTheDiagram) {
  StartSetting();
  // The setting's picture lies over the axis labels until the first box.
  const QPoint label = form.lblScatter3->geometry().center();
  EXPECT_EQ(form.ClientArea->childAt(label), form.imgSetCategory);
  DragBox(form.shpBlue, {100, 110}, {201, 311}, {{300, 400}, {150, 200}});
  EXPECT_EQ(form.ClientArea->childAt(label), form.lblScatter3);
  EXPECT_EQ(form.data().Drag.DragPrevious, (Point{150, 200}));  // the moves were followed
  EXPECT_EQ(BoundsOf(form.Categories[1]), (std::vector<std::int32_t>{50, 100, 100, 201}));
  EXPECT_EQ(form.Categories[1].Code, 1);
  EXPECT_EQ(CodedEntries(), 51 * 102);
  EXPECT_EQ(form.data().FeatureSpaceMap.at(50, 100), 1);
  EXPECT_EQ(form.data().FeatureSpaceMap.at(100, 201), 1);
  EXPECT_EQ(form.data().Drag.DragEnd, (Point{201, 311}));
  EXPECT_FALSE(form.data().Drag.Dragging);
  // The outlines of the drag are gone with the redrawing.
  ExpectDiagramShows({{50, 100, 100, 201, kBlue}});

  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  ExpectCategoryMapShows({{50, 100, 100, 201, kBlue}});
}

TEST_F(TaviskWindow, ClickWithoutMovingCodesOnePair) {
  StartSetting();
  ASSERT_TRUE(MouseUpOn(form.shpGreen));
  ASSERT_EQ(Click(form.imgSetCategory, {37, 300}), form.imgSetCategory);
  EXPECT_EQ(CodedEntries(), 1);
  EXPECT_EQ(form.data().FeatureSpaceMap.at(18, 106), 3);
  ExpectDiagramShows({{18, 18, 106, 106, kGreen}});
}

// The pair (120, 80) lies at the scene pixels (120 or 376, 80 or 336).
TEST_F(TaviskWindow, CodedPairPaintsItsPixelsAndItsCell) {
  StartSetting();
  ASSERT_TRUE(MouseUpOn(form.shpGreen));
  ASSERT_EQ(Click(form.imgSetCategory, {241, 351}), form.imgSetCategory);
  ASSERT_EQ(form.data().FeatureSpaceMap.at(120, 80), 3);
  const Bitmap& diagram = form.imgSetCategory->picture();
  for (int x : {240, 241})
    for (int y : {351, 352}) EXPECT_EQ(diagram.pixel(x, y), kGreen) << x << ", " << y;
  for (QPoint p : {QPoint(239, 351), QPoint(242, 352), QPoint(240, 350), QPoint(241, 353)})
    EXPECT_NE(diagram.pixel(p.x(), p.y()), kGreen) << p.x() << ", " << p.y();

  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  const Bitmap& map = form.imgCategoryMap->picture();
  int green = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 512; ++x) {
      const bool pair = x % 256 == 120 && y % 256 == 80;
      EXPECT_EQ(map.pixel(x, y), pair ? kGreen : kBlack);
      green += pair;
    }
  EXPECT_EQ(green, 4);
}

TEST_F(TaviskWindow, ReversedBoxStoresItsBoundsAndFillsNothing) {
  struct Case {
    const char* what;
    QPoint from, to;
    std::vector<std::int32_t> bounds;
  };
  const Case cases[] = {
      {"right to left", {201, 110}, {100, 311}, {100, 50, 100, 201}},
      {"bottom to top", {100, 311}, {201, 110}, {50, 100, 201, 100}},
      {"off the left from column 1", {1, 300}, {-9, 400}, {0, -4, 56, 106}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartSetting();
    DragBox(form.shpBlue, {300, 300}, {301, 301});  // pairs (150, 105..106)
    DragBox(form.shpRed, c.from, c.to);
    EXPECT_EQ(BoundsOf(form.Categories[5]), c.bounds);
    EXPECT_EQ(CodedEntries(), 2);
    ExpectDiagramShows({{150, 150, 105, 106, kBlue}});
    // Painting is still offered and paints what the earlier box coded.
    ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
    ExpectCategoryMapShows({{150, 150, 105, 106, kBlue}});
  }
}

TEST_F(TaviskWindow, LaterBoxWinsWhereBoxesOverlap) {
  // Blue: a 10..30, b 36..56; red: a 20..40, b 26..46.
  const Box blue{10, 30, 36, 56, kBlue}, red{20, 40, 26, 46, kRed};
  struct Case {
    const char* what;
    bool blueFirst;
  };
  for (const Case& c : {Case{"blue then red", true}, Case{"red then blue", false}}) {
    SCOPED_TRACE(c.what);
    StartSetting();
    const auto dragBlue = [&] { DragBox(form.shpBlue, {20, 400}, {60, 440}); };
    const auto dragRed = [&] { DragBox(form.shpRed, {40, 420}, {80, 460}); };
    if (c.blueFirst) {
      dragBlue();
      dragRed();
    } else {
      dragRed();
      dragBlue();
    }
    const std::vector<Box> order = c.blueFirst ? std::vector{blue, red} : std::vector{red, blue};
    EXPECT_EQ(form.data().FeatureSpaceMap.at(25, 40), c.blueFirst ? 5 : 1);
    ExpectDiagramShows(order);
    ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
    ExpectCategoryMapShows(order);
  }
}

TEST_F(TaviskWindow, TwoBoxesOfOneCategoryAreBothPainted) {
  StartSetting();
  DragBox(form.shpGreen, {0, 503}, {9, 511});      // a 0..4, b 0..4
  DragBox(form.shpGreen, {200, 400}, {221, 421});  // a 100..110, b 45..56
  EXPECT_EQ(BoundsOf(form.Categories[3]), (std::vector<std::int32_t>{100, 110, 45, 56}));
  const std::vector<Box> boxes{{0, 4, 0, 4, kGreen}, {100, 110, 45, 56, kGreen}};
  ExpectDiagramShows(boxes);
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  ExpectCategoryMapShows(boxes);
}

TEST_F(TaviskWindow, NewSettingClearsEveryBox) {
  StartSetting();
  DragBox(form.shpBlue, {100, 110}, {201, 311});
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  form.Edit2->setText("forest");
  StartSetting();
  EXPECT_EQ(CodedEntries(), 0);
  EXPECT_EQ(form.imgSetCategory->picture(), form.imgWholeScatter->picture());
  EXPECT_TRUE(form.Edit2->text().isEmpty());
  // The record keeps its last box; only the map forgets it.
  EXPECT_EQ(BoundsOf(form.Categories[1]), (std::vector<std::int32_t>{50, 100, 100, 201}));
  DragBox(form.shpCyan, {300, 300}, {301, 301});
  ExpectDiagramShows({{150, 150, 105, 106, 0xFFFF00}});
}

// A box reaching beyond the picture codes only the pairs the map has.
TEST_F(TaviskWindow, BoxBeyondThePictureCodesOnlyPairsOnTheMap) {
  struct Case {
    const char* what;
    QPoint from, to;
    Box coded;
  };
  const Case cases[] = {
      {"released right of and below", {400, 400}, {700, 600}, {200, 255, 0, 56, kBlue}},
      {"released far beyond", {300, 100}, {9000, 9000}, {150, 255, 0, 206, kBlue}},
      {"started on row 0", {100, 0}, {121, 10}, {50, 60, 251, 255, kBlue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartSetting();
    DragBox(form.shpBlue, c.from, c.to);
    const Box& k = c.coded;
    EXPECT_EQ(CodedEntries(), (k.a1 - k.a0 + 1) * (k.b1 - k.b0 + 1));
    ExpectDiagramShows({k});
    ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
    ExpectCategoryMapShows({k});
  }
}

// What the window offers at each step of a whole setting: pictures shown,
// view marks, enabled menus, items (but the export) and controls, labels and
// message.
WindowState StateOf(TMainForm& f) {
  const StateOrder order(
      f,
      {f.FileMenu, f.ViewMenu, f.OperationMenu, f.HelpMenu, f.ImageItem, f.WholeScatterItem,
       f.PartScatterItem, f.CategoryItem, f.CategoryMapItem, f.MakeScatterItem, f.MakeCategoryItem,
       f.PaintCategoryMapItem, f.grpCategory, f.imgSetCategory, f.imgMapOverlay});
  return order.Snapshot(f);
}

TEST_F(TaviskWindow, MenusThroughAWholeSetting) {
  TMainForm& f = form;
  const QString views = "ImageItem WholeScatterItem PartScatterItem ";
  const QString setting = "grpCategory";
  const QString afterBox = "OperationMenu " + views + "MakeCategoryItem PaintCategoryMapItem ";
  const QString allMenus = "FileMenu ViewMenu OperationMenu HelpMenu ";
  const QString pick = "設定したいカテゴリーの色をクリックしてください。";
  struct Row {
    const char* step;
    std::function<void()> action;
    WindowState want;
  };
  const Row rows[] = {
      {"a rectangle drag first",
       [&] {
         ASSERT_TRUE(Choose(f.MakeScatterItem));
         ASSERT_EQ(Drag(f.imgMapOverlay, {10, 20}, {{30, 40}}, {30, 40}), f.imgMapOverlay);
       },
       {"imgPartScatter", "PartScatterItem", allMenus + views + "imgMapOverlay", true, ""}},
      {"a swatch before any setting does nothing",
       [&] { EXPECT_FALSE(MouseUpOn(f.shpBlue)); },
       {"imgPartScatter", "PartScatterItem", allMenus + views + "imgMapOverlay", true, ""}},
      {"whole-scene view",
       [&] { ASSERT_TRUE(Choose(f.WholeScatterItem)); },
       {"imgWholeScatter", "WholeScatterItem", allMenus + views + "MakeCategoryItem", true, ""}},
      {"setting starts: only the group responds",
       [&] { ASSERT_TRUE(Choose(f.MakeCategoryItem)); },
       {"imgSetCategory", "WholeScatterItem", views + "MakeCategoryItem " + setting, true, pick}},
      {"green swatch arms the picture",
       [&] { ASSERT_TRUE(MouseUpOn(f.shpGreen)); },
       {"imgSetCategory", "WholeScatterItem",
        views + "MakeCategoryItem " + setting + " imgSetCategory", true,
        "緑色のカテゴリーの領域を左上から右下にドラッグしてください。"}},
      {"red swatch before dragging changes the category",
       [&] { ASSERT_TRUE(MouseUpOn(f.shpRed)); },
       {"imgSetCategory", "WholeScatterItem",
        views + "MakeCategoryItem " + setting + " imgSetCategory", true,
        "赤色のカテゴリーの領域を左上から右下にドラッグしてください。"}},
      {"finished box disarms the picture and offers the operations",
       [&] {
         ASSERT_EQ(Drag(f.imgSetCategory, {300, 300}, {{320, 320}}, {320, 320}), f.imgSetCategory);
         EXPECT_EQ(f.data().FeatureSpaceMap.at(150, 100), 5);
       },
       {"imgSetCategory", "WholeScatterItem", afterBox + setting, true, ""}},
      {"a second box needs another swatch click",
       [&] {
         EXPECT_EQ(Drag(f.imgSetCategory, {100, 100}, {}, {120, 120}), nullptr);
       },
       {"imgSetCategory", "WholeScatterItem", afterBox + setting, true, ""}},
      {"magenta swatch",
       [&] { ASSERT_TRUE(MouseUpOn(f.shpMagenta)); },
       {"imgSetCategory", "WholeScatterItem", afterBox + setting + " imgSetCategory", true,
        "紫色のカテゴリーの領域を左上から右下にドラッグしてください。"}},
      {"second box",
       [&] {
         ASSERT_EQ(Drag(f.imgSetCategory, {100, 100}, {}, {120, 120}), f.imgSetCategory);
       },
       {"imgSetCategory", "WholeScatterItem", afterBox + setting, true, ""}},
      {"setting again from an empty map",
       [&] {
         ASSERT_TRUE(Choose(f.MakeCategoryItem));
         EXPECT_EQ(f.data().FeatureSpaceMap.at(150, 100), 0);
       },
       // The painting item keeps its state, out of reach in the disabled menu
       // until the next box offers it again.
       {"imgSetCategory", "WholeScatterItem",
        views + "MakeCategoryItem PaintCategoryMapItem " + setting, true, pick}},
      {"blue swatch and box",
       [&] {
         ASSERT_TRUE(MouseUpOn(f.shpBlue));
         ASSERT_EQ(Drag(f.imgSetCategory, {60, 60}, {}, {80, 80}), f.imgSetCategory);
       },
       {"imgSetCategory", "WholeScatterItem", afterBox + setting, true, ""}},
      {"painting ends the setting",
       [&] { ASSERT_TRUE(Choose(f.PaintCategoryMapItem)); },
       {"imgCategoryMap", "CategoryMapItem", allMenus + views + "CategoryItem CategoryMapItem",
        false, ""}},
      {"category-setting view",
       [&] { ASSERT_TRUE(Choose(f.CategoryItem)); },
       {"imgSetCategory", "CategoryItem", allMenus + views + "CategoryItem CategoryMapItem", true,
        ""}},
      {"category-map view",
       [&] { ASSERT_TRUE(Choose(f.CategoryMapItem)); },
       {"imgCategoryMap", "CategoryMapItem", allMenus + views + "CategoryItem CategoryMapItem",
        false, ""}},
  };
  // The evaluation menu after each row: enabled exactly when the view menu
  // is; its items from the painting of the category map on.
  const std::string painted = "EvaluateMenu AccuracyItem SaveCategoryMapItem";
  const std::string evaluation[] = {
      "EvaluateMenu", "EvaluateMenu", "EvaluateMenu", "", "", "", "", "", "", "", "", "",
      painted,        painted,        painted};
  ASSERT_EQ(std::size(evaluation), std::size(rows));
  // "ｶﾃｺﾞﾘｰ統計(&S)..." from the first finished box on; offered while the
  // evaluation menu is.
  const bool statistics[] = {false, false, false, false, false, false, true, true,
                             true,  true,  true,  true,  true,  true,  true};
  ASSERT_EQ(std::size(statistics), std::size(rows));
  // "分類ﾌｧｲﾙ保存(&S)..." while the current setting has a box; opening one is
  // always offered with the file menu.
  const bool saveOffered[] = {false, false, false, false, false, false, true, true,
                              true,  true,  false, true,  true,  true,  true};
  ASSERT_EQ(std::size(saveOffered), std::size(rows));
  std::size_t step = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step);
    row.action();
    EXPECT_EQ(StateOf(f), row.want);
    EXPECT_TRUE(f.OpenClassificationItem->isEnabled());
    EXPECT_EQ(f.SaveClassificationItem->isEnabled(), saveOffered[step]);
    EXPECT_EQ(f.CategoryStatisticsItem->isEnabled(), statistics[step]);
    EXPECT_EQ(testing::EvaluationState(f), evaluation[step++]);
  }
  EXPECT_EQ(f.CurrentCategory, 1);
  // Record 0 is never written.
  EXPECT_EQ(BoundsOf(f.Categories[0]), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

// The category-setting view shows the last drawing again, unchanged, in any
// order with the category-map view.
TEST_F(TaviskWindow, ViewsShowTheLastDrawingAndPainting) {
  StartSetting();
  DragBox(form.shpYellow, {100, 110}, {201, 311});
  const Bitmap drawn = form.imgSetCategory->picture();
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  const Bitmap painted = form.imgCategoryMap->picture();
  for (QAction* view : {form.CategoryItem, form.CategoryMapItem, form.CategoryItem}) {
    ASSERT_TRUE(Choose(view));
    EXPECT_EQ(form.imgSetCategory->picture(), drawn);
    EXPECT_EQ(form.imgCategoryMap->picture(), painted);
  }
  EXPECT_TRUE(form.imgSetCategory->isVisible());
  EXPECT_TRUE(form.lblScatter1->isVisible());
}

}  // namespace
}  // namespace quelvo::tavisk
