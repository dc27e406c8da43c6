// The readout under the mouse on the two-band window, end to end: the band
// files are opened through the menus, the mouse moves over the pictures with
// no button held, and the text is checked against the planes.
#include "twoband/readout_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>

#include "scene/command.h"
#include "scene/hover_readout.h"
#include "scene/picture_widget.h"
#include "scene/stretch.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/hover.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/testing/test_form.h"

namespace quelvo {
namespace {

using testing::Choose;
using testing::Hover;
using testing::MoveHeld;

int FirstLevel(int x, int y) {
  return (x + 2 * y) % 256;
}
int SecondLevel(int x, int y) {
  return (x / 4 + y) % 200;
}

// How many pixels of columns x1..x2, lines y1..y2 have the pair (a, b).
int CountIn(int a, int b, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += FirstLevel(x, y) == a && SecondLevel(x, y) == b;
  return n;
}

class TwoBandReadoutWindow : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    first = testing::WriteBand(dir.file("first.dat"), FirstLevel, "B4  ");
    second = testing::WriteBand(dir.file("second.dat"), SecondLevel, "B3  ");
    form = std::make_unique<testing::TestForm>(GetParam(), modal);
    form->show();
  }
  void TearDown() override {
    EXPECT_TRUE(modal.allAnswered());
    SetBusyCursor(false);
  }
  void Open() {
    modal.open(QString::fromStdString(first)).range("0", "255");
    modal.open(QString::fromStdString(second)).range("0", "127");
    ASSERT_TRUE(Choose(form->OpenItem));
  }
  bool tavisk() const { return GetParam() == Program::Tavisk; }
  // The text of a scene pixel, its words in the program's width.
  QString SceneText(int x, int y, const QString& category = QString()) const {
    const int a = FirstLevel(x, y), b = SecondLevel(x, y);
    // The first band through 0..255 shows its level, the second through 0..127.
    const int red = CompositeLevel(b, 0, 127);
    QString text = QStringLiteral("列 %1  行 %2\n").arg(x + 1).arg(y + 1);
    text += tavisk() ? QStringLiteral("第１バンド %1 → シアン %1\n第２バンド %2 → 赤 %3")
                     : QStringLiteral("第１ﾊﾞﾝﾄﾞ %1 → ｼｱﾝ %1\n第２ﾊﾞﾝﾄﾞ %2 → 赤 %3");
    text = text.arg(a).arg(b).arg(red);
    if (!category.isEmpty()) text += "\n" + category;
    return text;
  }
  QString PairText(int a, int b, int count, bool wholeScene) const {
    return (tavisk() ? QStringLiteral("第１バンド %1  第２バンド %2\n%3の画素数 %4")
                     : QStringLiteral("第１ﾊﾞﾝﾄﾞ %1  第２ﾊﾞﾝﾄﾞ %2\n%3の画素数 %4"))
        .arg(a)
        .arg(b)
        .arg(wholeScene ? (tavisk() ? "シーン" : "ｼｰﾝ") : "矩形")
        .arg(count);
  }

  testing::TempDir dir;
  std::string first, second;
  testing::ScriptedModal modal;
  std::unique_ptr<testing::TestForm> form;
};

TEST_P(TwoBandReadoutWindow, NothingBeforeAScene) {
  // The empty category map lies over the empty composite at start.
  EXPECT_EQ(Hover(form->imgColorImage, {10, 10}), "");
}

TEST_P(TwoBandReadoutWindow, CompositeAndDiagramsAgainstThePlanes) {
  Open();
  for (const QPoint p : {QPoint(0, 0), QPoint(100, 37), QPoint(511, 399)})
    EXPECT_EQ(Hover(form->imgColorImage, p), SceneText(p.x(), p.y()));

  // The whole-scene diagram: the pair under the pointer and its count.
  ASSERT_TRUE(Choose(form->WholeScatterItem));
  const int a = FirstLevel(100, 37), b = SecondLevel(100, 37);
  EXPECT_EQ(Hover(form->imgWholeScatter, {2 * a + 1, 512 - 2 * b}),
            PairText(a, b, CountIn(a, b, 0, 0, 511, 399), true));

  // A rectangle's diagram counts only the rectangle.
  ASSERT_TRUE(Choose(form->ImageItem));
  ASSERT_TRUE(Choose(form->MakeScatterItem));
  testing::Drag(form->imgMapOverlay, {90, 30}, {{120, 50}}, {110, 40});
  ASSERT_TRUE(form->imgPartScatter->isVisible());
  EXPECT_EQ(Hover(form->imgPartScatter, {2 * a, 511 - 2 * b}),
            PairText(a, b, CountIn(a, b, 90, 30, 110, 40), false));
  // The whole-scene diagram still counts the whole scene.
  ASSERT_TRUE(Choose(form->WholeScatterItem));
  EXPECT_EQ(Hover(form->imgWholeScatter, {2 * a, 511 - 2 * b}),
            PairText(a, b, CountIn(a, b, 0, 0, 511, 399), true));

  // Back in the image view the disabled overlay lies on top: it tells the
  // composite's levels just the same.
  ASSERT_TRUE(Choose(form->ImageItem));
  ASSERT_FALSE(form->imgMapOverlay->isEnabled());
  EXPECT_EQ(Hover(form->imgMapOverlay, {100, 37}), SceneText(100, 37));
}

TEST_P(TwoBandReadoutWindow, NeverDuringADragAndTheDragSeesTheSameMoves) {
  Open();
  ASSERT_TRUE(Choose(form->MakeScatterItem));
  EXPECT_EQ(Hover(form->imgMapOverlay, {40, 50}), SceneText(40, 50));
  // Hover moves reach the overlay's own handler as before (it keeps the last
  // position), and a press takes the text away.
  EXPECT_EQ(form->data().Drag.DragPrevious, (Point{40, 50}));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 50),
                    form->imgMapOverlay->mapToGlobal(QPointF(40, 50)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form->imgMapOverlay, &press);
  ASSERT_TRUE(form->data().Drag.Dragging);
  EXPECT_EQ(MoveHeld(form->imgMapOverlay, {60, 70}), "");
  EXPECT_EQ(form->data().Drag.DragPrevious, (Point{60, 70}));
  // Even a move without a button while the drag is under way shows nothing.
  EXPECT_EQ(Hover(form->imgMapOverlay, {61, 71}), "");
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(61, 71),
                      form->imgMapOverlay->mapToGlobal(QPointF(61, 71)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(form->imgMapOverlay, &release);
  ASSERT_FALSE(form->data().Drag.Dragging);
  ASSERT_TRUE(form->imgPartScatter->isVisible());
  EXPECT_NE(Hover(form->imgPartScatter, {100, 300}), "");
}

TEST_P(TwoBandReadoutWindow, PaintedMapGivesEachPixelItsCategoryByTheStudentsName) {
  Open();
  // Every pixel of the pair at (100, 37) is green, the rest none.
  const int a = FirstLevel(100, 37), b = SecondLevel(100, 37);
  form->data().FeatureSpaceMap.at(a, b) = 3;
  form->PaintCategoryMapItemClick();
  form->Edit3->setText(QStringLiteral("森林"));
  const QString words = tavisk() ? "カテゴリー " : "ｶﾃｺﾞﾘｰ ";
  const auto plain = [&](int x, int y, const QString& category) {
    // The category map shows no composite levels.
    QString text = SceneText(x, y, category);
    text.replace(QRegularExpression(" → [^\\n]*"), QString());
    return text;
  };
  EXPECT_EQ(Hover(form->imgCategoryMap, {100, 37}), plain(100, 37, words + "森林 (緑色)"));
  EXPECT_EQ(Hover(form->imgCategoryMap, {101, 37}), plain(101, 37, words + "なし"));
  form->Edit3->clear();
  EXPECT_EQ(Hover(form->imgCategoryMap, {100, 37}), plain(100, 37, words + "緑色"));
  // The composite and the diagram tell it too, now that a map is painted.
  ASSERT_TRUE(Choose(form->ImageItem));
  EXPECT_EQ(Hover(form->imgColorImage, {100, 37}), SceneText(100, 37, words + "緑色"));
  ASSERT_TRUE(Choose(form->WholeScatterItem));
  EXPECT_EQ(Hover(form->imgWholeScatter, {2 * a, 511 - 2 * b}),
            PairText(a, b, CountIn(a, b, 0, 0, 511, 399), true) + "\n" + words + "緑色");
  // A new scene has no map yet.
  Open();
  EXPECT_EQ(Hover(form->imgColorImage, {100, 37}), SceneText(100, 37));
}

TEST_P(TwoBandReadoutWindow, ThroughTheWindowSystemOntoTheDisabledOverlay) {
  // The moves come as the screen sends them, to whatever lies under the
  // pointer: after a drag the disabled overlay covers the composite.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  Open();
  ASSERT_TRUE(Choose(form->MakeScatterItem));
  testing::Drag(form->imgMapOverlay, {10, 10}, {}, {20, 20});
  ASSERT_TRUE(Choose(form->ImageItem));
  ASSERT_FALSE(form->imgMapOverlay->isEnabled());
  auto* readout = form->findChild<HoverReadout*>();
  // What reaches the display (it outlives this test's locals with the window).
  auto shown = std::make_shared<QString>();
  readout->setDisplay([shown](QWidget*, QPoint, const QString& text) { *shown = text; });
  QTest::mouseMove(form->imgMapOverlay, QPoint(100, 37));
  EXPECT_EQ(*shown, SceneText(100, 37));
  QTest::mouseMove(form->imgMapOverlay, QPoint(511, 399));
  EXPECT_EQ(*shown, SceneText(511, 399));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, TwoBandReadoutWindow,
                         ::testing::Values(Program::Tavisk, Program::Pelundra),
                         [](const auto& info) {
                           return info.param == Program::Tavisk ? "Tavisk" : "Pelundra";
                         });

}  // namespace
}  // namespace quelvo
