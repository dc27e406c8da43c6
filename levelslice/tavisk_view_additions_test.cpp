// Tavisk's view menu additions end to end: the magnifier following real mouse
// moves over every picture and through the drags, and a new stretch of the
// composite that keeps the boxes, the map and the rest of the work.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <QWheelEvent>
#include <set>

#include "levelslice/tavisk_main_form.h"
#include "scene/command.h"
#include "scene/magnifier.h"
#include "scene/magnifier_window.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"
#include "twoband/composite.h"
#include "twoband/rubber_band.h"
#include "twoband/testing/view_additions.h"

namespace quelvo::tavisk {
namespace {

using testing::Choose;
using testing::ExpectMagnifierFollows;
using testing::ExpectMagnifierShows;

constexpr int kPane = MagnifierWindow::kPaneSize;

class TaviskViewAdditions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Level pairs (x / 2, y / 2) over the scene.
    first_ = testing::WriteBand(dir.file("a.dat"), [](int x, int) { return x / 2; });
    second_ = testing::WriteBand(dir.file("b.dat"), [](int, int y) { return y / 2; });
  }
  void TearDown() override { SetBusyCursor(false); }

  void Open(TMainForm& form, testing::ScriptedModal& modal) {
    modal.open(QString::fromStdString(first_)).range("0", "255");
    modal.open(QString::fromStdString(second_)).range("0", "255");
    ASSERT_TRUE(Choose(form.OpenItem));
  }
  // One green box over the pairs (100..130, 150..180), dragged with real
  // mouse events, then the map painted.
  static void BoxAndMap(TMainForm& form) {
    ASSERT_TRUE(Choose(form.WholeScatterItem));
    ASSERT_TRUE(Choose(form.MakeCategoryItem));
    ASSERT_TRUE(testing::MouseUpOn(form.shpGreen));
    testing::Drag(form.imgSetCategory, {200, 150}, {{260, 210}}, {260, 210});
    form.Edit3->setText(QStringLiteral("森林"));
    ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  }

  testing::TempDir dir;
  std::string first_, second_;
};

TEST_F(TaviskViewAdditions, ItemsSitAtTheEndOfTheViewMenu) {
  testing::ScriptedModal modal;
  TMainForm form(modal);
  QAction* magnifier = form.Item("MagnifierItem");
  QAction* restretch = form.Item("RestretchItem");
  ASSERT_TRUE(magnifier && restretch);
  const QList<QAction*> items = form.ViewMenu->actions();
  ASSERT_GE(items.size(), 3);
  EXPECT_EQ(items.back(), magnifier);
  EXPECT_TRUE(items[items.size() - 2]->isSeparator());
  EXPECT_EQ(items[items.size() - 3], restretch);
  EXPECT_EQ(magnifier->text(), QStringLiteral("拡大鏡(&Z)"));
  EXPECT_EQ(restretch->text(), QStringLiteral("表示範囲の変更(&R)..."));
  EXPECT_TRUE(magnifier->isCheckable() && !magnifier->isChecked());
  EXPECT_FALSE(restretch->isCheckable());
  // No access key of the menu twice.
  std::set<QChar> keys;
  for (QAction* a : items) {
    if (a->isSeparator()) continue;
    const qsizetype amp = a->text().indexOf('&');
    ASSERT_GE(amp, 0) << a->text().toStdString();
    EXPECT_TRUE(keys.insert(a->text().at(amp + 1).toUpper()).second) << a->text().toStdString();
  }
  // Before any band: the view menu is not offered; the new stretch waits for
  // two bands, the magnifier only for the menu.
  EXPECT_FALSE(form.ViewMenu->isEnabled());
  EXPECT_FALSE(restretch->isEnabled());
  EXPECT_TRUE(magnifier->isEnabled());
  // An Open whose second band is cancelled offers no new stretch.
  modal.open(QString::fromStdString(first_)).range("0", "255").cancelOpen();
  ASSERT_TRUE(Choose(form.OpenItem));
  EXPECT_TRUE(form.ViewMenu->isEnabled());
  EXPECT_FALSE(restretch->isEnabled());
  Open(form, modal);
  EXPECT_TRUE(restretch->isEnabled());
  EXPECT_TRUE(modal.allAnswered());
}

TEST_F(TaviskViewAdditions, MagnifierFollowsEveryPictureAndTheDrags) {
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  Open(form, modal);
  QAction* item = form.Item("MagnifierItem");
  MagnifierWindow& m = testing::ShowMagnifier(form);
  EXPECT_EQ(m.zoom(), 8);

  // The composite, its edges included ((0, 0) is QTest's "the middle").
  for (const QPoint at : {QPoint(100, 50), QPoint(0, 1), QPoint(511, 399)})
    ExpectMagnifierFollows(form, form.imgColorImage, at);
  EXPECT_FALSE(m.companionShown());  // no map painted yet
  // The whole diagram; a view command leaves the magnifier's mark.
  ASSERT_TRUE(Choose(form.WholeScatterItem));
  EXPECT_TRUE(item->isChecked());
  ExpectMagnifierFollows(form, form.imgWholeScatter, {240, 351});

  // A box dragged on the category picture: the outline being dragged shows.
  ASSERT_TRUE(Choose(form.MakeCategoryItem));
  ASSERT_TRUE(testing::MouseUpOn(form.shpGreen));
  QTest::mousePress(form.imgSetCategory, Qt::LeftButton, {}, {200, 150});
  QTest::mouseMove(form.imgSetCategory, {260, 210});
  ExpectMagnifierShows(m, form.imgSetCategory, {260, 210});
  EXPECT_NE(m.pane(), Magnify(form.imgWholeScatter->picture(), {260, 210}, 8, kPane, kPane));
  QTest::mouseRelease(form.imgSetCategory, Qt::LeftButton, {}, {260, 210});
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  EXPECT_TRUE(item->isChecked());

  // The same box without the magnifier gives the same map.
  {
    testing::ScriptedModal modal2;
    TMainForm twin(modal2);
    twin.show();
    Open(twin, modal2);
    BoxAndMap(twin);
    EXPECT_TRUE(twin.data().FeatureSpaceMap.codes == form.data().FeatureSpaceMap.codes);
    EXPECT_TRUE(twin.data().CategoryMapCodes.cells == form.data().CategoryMapCodes.cells);
  }

  // The category map, and the category picture.
  ExpectMagnifierFollows(form, form.imgCategoryMap, {240, 351});
  ASSERT_TRUE(Choose(form.CategoryItem));
  ExpectMagnifierFollows(form, form.imgSetCategory, {230, 200});

  // Over the composite the map shows beside it, at the same place.
  ASSERT_TRUE(Choose(form.ImageItem));
  ExpectMagnifierFollows(form, form.imgColorImage, {240, 351});
  EXPECT_TRUE(m.companionShown());
  EXPECT_EQ(m.companionPane(),
            Magnify(form.imgCategoryMap->picture(), {240, 351}, 8, kPane, kPane));
  EXPECT_LE(m.height() + 40, 768);

  // The rectangle dragged on the overlay shows, and its diagram is as ever.
  ASSERT_TRUE(Choose(form.MakeScatterItem));
  QTest::mousePress(form.imgMapOverlay, Qt::LeftButton, {}, {40, 50});
  QTest::mouseMove(form.imgMapOverlay, {120, 100});
  ExpectMagnifierShows(m, form.imgMapOverlay, {120, 100});
  EXPECT_NE(m.pane(), Magnify(form.imgColorImage->picture(), {120, 100}, 8, kPane, kPane));
  // Beyond the picture while the button is held: the neutral grey.
  QTest::mouseMove(form.imgMapOverlay, {530, 100});
  ExpectMagnifierShows(m, form.imgMapOverlay, {530, 100});
  EXPECT_EQ(m.pane().pixel(kPane - 1, kPane / 2), kMagnifierOutside);
  QTest::mouseMove(form.imgMapOverlay, {120, 100});
  QTest::mouseRelease(form.imgMapOverlay, Qt::LeftButton, {}, {120, 100});
  ASSERT_TRUE(form.imgPartScatter->isVisible());
  {
    testing::ScriptedModal modal2;
    TMainForm twin(modal2);
    twin.show();
    Open(twin, modal2);
    ASSERT_TRUE(Choose(twin.MakeScatterItem));
    testing::Drag(twin.imgMapOverlay, {40, 50}, {{120, 100}}, {120, 100});
    EXPECT_TRUE(twin.data().ScatterHistogram.counts == form.data().ScatterHistogram.counts);
    EXPECT_TRUE(twin.imgPartScatter->picture() == form.imgPartScatter->picture());
  }
  ExpectMagnifierFollows(form, form.imgPartScatter, {100, 300});

  // Zoom: the wheel over it, its keys, its buttons, the main window's keys.
  QWheelEvent wheel(QPointF(20, 20), m.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&m, &wheel);
  EXPECT_EQ(m.zoom(), 16);
  QApplication::sendEvent(&m, &wheel);
  EXPECT_EQ(m.zoom(), 16);  // the largest
  ExpectMagnifierFollows(form, form.imgPartScatter, {100, 300});
  QTest::keyClick(&m, Qt::Key_Minus);
  EXPECT_EQ(m.zoom(), 8);
  QTest::keyClick(&m, Qt::Key_1);
  EXPECT_EQ(m.zoom(), 2);
  m.findChild<QAbstractButton*>(QStringLiteral("Zoom4"))->click();
  EXPECT_EQ(m.zoom(), 4);
  auto* zoomIn = form.findChild<QShortcut*>(QStringLiteral("MagnifierZoomIn"));
  ASSERT_TRUE(zoomIn && zoomIn->isEnabled());
  emit zoomIn->activated();
  EXPECT_EQ(m.zoom(), 8);

  // Closing it clears the mark; shown again it keeps its place and zoom.
  m.setZoom(16);
  const QPoint place = m.pos();
  m.close();
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(zoomIn->isEnabled());
  ASSERT_TRUE(Choose(item));
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(m.pos(), place);
  EXPECT_EQ(m.zoom(), 16);
  // A new Open forgets the map: no second pane over the new composite.
  m.move(4000, 0);
  Open(form, modal);
  EXPECT_TRUE(item->isChecked());
  ExpectMagnifierFollows(form, form.imgColorImage, {240, 351});
  EXPECT_FALSE(m.companionShown());
  // The item closes it too.
  ASSERT_TRUE(Choose(item));
  EXPECT_FALSE(m.isVisible());
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(modal.allAnswered());
}

TEST_F(TaviskViewAdditions, NewStretchKeepsTheWorkAndTheNextMapIsTheSame) {
  const QString classFile = QString::fromStdString(dir.file("work.qcls"));
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  Open(form, modal);
  // A new stretch right after Open, then the box and the map.
  testing::ScriptRestretch(modal, "0", "255", "20", "200", "0", "255", "10", "120");
  ASSERT_TRUE(Choose(form.Item("RestretchItem")));
  EXPECT_EQ(modal.dialogs,
            QStringList({"frmSetRange", "frmSetRange", "frmSetRange", "frmSetRange"}));
  const TwoBandData& d = form.data();
  EXPECT_EQ(d.BandRanges[0], (DisplayRange{20, 200}));
  EXPECT_EQ(d.BandRanges[1], (DisplayRange{10, 120}));
  Bitmap composite;
  PaintComposite(d.FirstBandPlane, d.SecondBandPlane, {20, 200}, {10, 120}, composite);
  EXPECT_TRUE(form.imgColorImage->picture() == composite);
  EXPECT_TRUE(form.imgMapOverlay->picture() == composite);
  BoxAndMap(form);

  // The next map is the one painted without the new stretch.
  testing::ScriptedModal modal2;
  TMainForm twin(modal2);
  twin.show();
  Open(twin, modal2);
  BoxAndMap(twin);
  EXPECT_TRUE(twin.imgCategoryMap->picture() == form.imgCategoryMap->picture());
  EXPECT_TRUE(twin.data().CategoryMapCodes.cells == form.data().CategoryMapCodes.cells);

  // A rectangle dragged, then a new stretch over the map: nothing of the
  // work changes, the overlay keeps the rectangle's outline.
  ASSERT_TRUE(Choose(form.ImageItem));
  ASSERT_TRUE(Choose(form.MakeScatterItem));
  testing::Drag(form.imgMapOverlay, {40, 50}, {{130, 90}, {120, 100}}, {120, 100});
  const testing::TwoBandWork before = testing::WorkOf(form);
  testing::ScriptRestretch(modal, "20", "200", "0", "100", "10", "120", "5", "250");
  ASSERT_TRUE(Choose(form.Item("RestretchItem")));
  testing::ExpectSameWork(before, testing::WorkOf(form));
  PaintComposite(d.FirstBandPlane, d.SecondBandPlane, {0, 100}, {5, 250}, composite);
  EXPECT_TRUE(form.imgColorImage->picture() == composite);
  RubberBand(composite, {40, 50}, {120, 100});
  EXPECT_TRUE(form.imgMapOverlay->picture() == composite);
  EXPECT_TRUE(modal.errors.isEmpty());

  // A text that is not a number keeps that limit; the title-bar close keeps
  // the band's range.
  modal.range("abc", "90").closeBox();
  ASSERT_TRUE(Choose(form.Item("RestretchItem")));
  EXPECT_EQ(modal.errors.size(), 1);
  EXPECT_EQ(d.BandRanges[0], (DisplayRange{0, 100}));
  EXPECT_EQ(d.BandRanges[1], (DisplayRange{5, 250}));
  modal.errors.clear();

  // The classification saved afterwards keeps the new ranges.
  form.SaveClassificationFile(classFile);
  testing::ScriptedModal modal3;
  TMainForm reopened(modal3);
  reopened.OpenClassificationFile(classFile);
  EXPECT_TRUE(modal3.errors.isEmpty()) << modal3.errors.join("\n").toStdString();
  EXPECT_EQ(reopened.data().BandRanges[0], (DisplayRange{0, 100}));
  EXPECT_EQ(reopened.data().BandRanges[1], (DisplayRange{5, 250}));
  EXPECT_TRUE(reopened.imgColorImage->picture() == form.imgColorImage->picture());
  EXPECT_TRUE(modal.allAnswered());
}

}  // namespace
}  // namespace quelvo::tavisk
