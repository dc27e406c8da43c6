// Pelundra's view menu additions end to end: the magnifier through a training
// drag, and a new stretch that draws the training outlines again and keeps
// the statistics, the discriminant map and the category map.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "mlclass/pelundra_main_form.h"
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

namespace quelvo::pelundra {
namespace {

using testing::Choose;

// Both expected-picture calls below use this pane size, so their bitmaps match the window's panes
// in width and height.
constexpr int kPane = MagnifierWindow::kPaneSize;

// Two clusters: columns 0..255 around levels (60, 180), the rest around
// (200, 90), each with a small spread.
int FirstLevel(int x, int y) {
  // The remainder runs 0..8, so the spread is -4..4: levels 56..64 on the left and 196..204 on the
  // right. At (0, 0) it gives 60 + 0 - 4 = 56.
  return (x < 256 ? 60 : 200) + (x * 7 + y * 13) % 9 - 4;
}
int SecondLevel(int x, int y) {
  // The spread is -3..3 here, giving 177..183 and 87..93. Both bands change at column 256, and all
  // levels stay well inside 0..255.
  return (x < 256 ? 180 : 90) + (x * 11 + y * 5 + x * y) % 7 - 3;
}

class PelundraViewAdditions : public ::testing::Test {
 protected:
  // Runs after a failed test too, so a busy cursor left on by one test does not carry over into
  // the next.
  void TearDown() override { SetBusyCursor(false); }
  // The answers are queued before the menu choice because the dialogs come up while it runs. The
  // first band's file and range must precede the second's. ASSERT_ needs a void function, and a
  // failure ends just this helper.
  void Open(TMainForm& form, testing::ScriptedModal& modal) {
    modal.open(QString::fromStdString(first_)).range("0", "255");
    modal.open(QString::fromStdString(second_)).range("0", "255");
    ASSERT_TRUE(Choose(form.OpenItem));
  }
  // Two training areas (the second dragged by the caller's hand when given),
  // the discriminant map and the category map.
  static void Train(TMainForm& form, bool secondByHand = false) {
    // The swatch clicked before a drag decides which category the drag trains. Columns 20..200 lie
    // in the left cluster and 300..500 in the right, so neither area mixes the two. With
    // secondByHand the red swatch is left selected and the caller must make the second drag
    // itself.
    ASSERT_TRUE(Choose(form.TrainingAreaItem));
    ASSERT_TRUE(testing::MouseUpOn(form.shpBlue));
    testing::Drag(form.imgMapOverlay, {20, 30}, {{200, 370}}, {200, 370});
    ASSERT_TRUE(testing::MouseUpOn(form.shpRed));
    if (!secondByHand) testing::Drag(form.imgMapOverlay, {300, 30}, {{500, 370}}, {500, 370});
  }
  // The category map is painted from the discriminant map, so the two menu choices must keep this
  // order.
  static void MapIt(TMainForm& form) {
    form.Edit1->setText(QStringLiteral("水域"));
    ASSERT_TRUE(Choose(form.DiscriminantItem));
    ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  }
  // Compares with == and no tolerance: the same pixels through the same arithmetic must give the
  // same bits. Entry 0 is compared as well, and a failure prints the code it concerns.
  static void ExpectSameStatistics(const TMainForm& a, const TMainForm& b) {
    for (int k = 0; k <= kCategoryCount; ++k) {
      const TCategory& x = a.Categories[k];
      const TCategory& y = b.Categories[k];
      EXPECT_TRUE(x.Code == y.Code && x.Mean1 == y.Mean1 && x.Mean2 == y.Mean2 &&
                  x.Var1 == y.Var1 && x.Var2 == y.Var2 && x.Cov12 == y.Cov12 && x.Color == y.Color)
          << k;
    }
    EXPECT_EQ(a.CategoryUsed, b.CategoryUsed);
  }

  // Must stay declared before the two paths: members are initialised in declaration order, and
  // both initialisers write into this directory.
  testing::TempDir dir;
  std::string first_ = testing::WriteBand(dir.file("a.dat"), FirstLevel);
  std::string second_ = testing::WriteBand(dir.file("b.dat"), SecondLevel);
};

TEST_F(PelundraViewAdditions, MagnifierShowsTheTrainingAreaBeingDragged) {
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  Open(form, modal);
  MagnifierWindow& m = testing::ShowMagnifier(form);
  testing::ExpectMagnifierFollows(form, form.imgColorImage, {300, 200});
  Train(form, true);
  // Press and move without a release keep the drag open, so the magnifier is checked while the
  // outline is still being pulled.
  QTest::mousePress(form.imgMapOverlay, Qt::LeftButton, {}, {300, 30});
  QTest::mouseMove(form.imgMapOverlay, {500, 370});
  testing::ExpectMagnifierShows(m, form.imgMapOverlay, {500, 370});
  // The plain composite at the same point must look different, which proves that the pane holds
  // the outline and not just the picture beneath it.
  EXPECT_NE(m.pane(), Magnify(form.imgColorImage->picture(), {500, 370}, 8, kPane, kPane));
  // Ends at the corner Train uses for its own second drag; the comparison with the twin below
  // depends on equal rectangles.
  QTest::mouseRelease(form.imgMapOverlay, Qt::LeftButton, {}, {500, 370});
  MapIt(form);
  EXPECT_TRUE(form.Item("MagnifierItem")->isChecked());
  testing::ExpectMagnifierFollows(form, form.imgCategoryMap, {100, 100});
  ASSERT_TRUE(Choose(form.CategoryItem));
  testing::ExpectMagnifierFollows(form, form.imgSetCategory, {120, 150});
  ASSERT_TRUE(Choose(form.ImageItem));
  testing::ExpectMagnifierFollows(form, form.imgColorImage, {400, 200});
  // With the pointer on the composite, the companion pane shows the category map at the same
  // point, (400, 200).
  EXPECT_EQ(m.companionPane(),
            Magnify(form.imgCategoryMap->picture(), {400, 200}, 8, kPane, kPane));

  // The same areas without the magnifier learn the same.
  testing::ScriptedModal modal2;
  TMainForm twin(modal2);
  twin.show();
  Open(twin, modal2);
  Train(twin);
  MapIt(twin);
  ExpectSameStatistics(form, twin);
  EXPECT_TRUE(twin.data().CategoryMapCodes.cells == form.data().CategoryMapCodes.cells);
  EXPECT_TRUE(modal.allAnswered());
}

TEST_F(PelundraViewAdditions, NewStretchDrawsTheOutlinesAgainAndKeepsTheStatistics) {
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  Open(form, modal);
  Train(form);
  MapIt(form);
  // This and the next two are taken before the new stretch, so that the later checks compare
  // against the earlier state.
  const testing::TwoBandWork before = testing::WorkOf(form);
  const CategoryTable categories = form.Categories;
  const auto areas = form.EffectiveAreas;

  // Both bands were opened with 0..255; the new ranges are 30..220 for the first and 40..200 for
  // the second.
  testing::ScriptRestretch(modal, "0", "255", "30", "220", "0", "255", "40", "200");
  ASSERT_TRUE(Choose(form.Item("RestretchItem")));
  EXPECT_TRUE(modal.errors.isEmpty());
  testing::ExpectSameWork(before, testing::WorkOf(form));
  for (int k = 0; k <= kCategoryCount; ++k) {
    EXPECT_EQ(form.Categories[k].Mean1, categories[k].Mean1);
    EXPECT_EQ(form.Categories[k].Cov12, categories[k].Cov12);
  }
  EXPECT_EQ(form.EffectiveAreas, areas);
  const TwoBandData& d = form.data();
  Bitmap composite;
  // Builds the expected picture straight from the band planes and the new ranges, independently of
  // the form's own drawing.
  PaintComposite(d.FirstBandPlane, d.SecondBandPlane, {30, 220}, {40, 200}, composite);
  // Has to come before the outlines, which are drawn into this same bitmap.
  EXPECT_TRUE(form.imgColorImage->picture() == composite);
  // The overlay: the new composite with both training outlines.
  RubberBand(composite, {20, 30}, {200, 370});
  // These corners repeat the drags in Train; if one changes, so must the other.
  RubberBand(composite, {300, 30}, {500, 370});
  EXPECT_TRUE(form.imgMapOverlay->picture() == composite);

  // The next training and map are those without the new stretch.
  ASSERT_TRUE(Choose(form.ImageItem));
  // Trains again from the newly stretched picture. The twin never had a new stretch, so equal
  // results show that the display ranges do not reach the classification.
  Train(form);
  MapIt(form);
  testing::ScriptedModal modal2;
  TMainForm twin(modal2);
  twin.show();
  Open(twin, modal2);
  Train(twin);
  MapIt(twin);
  ExpectSameStatistics(form, twin);
  EXPECT_TRUE(twin.data().FeatureSpaceMap.codes == form.data().FeatureSpaceMap.codes);
  EXPECT_TRUE(twin.imgCategoryMap->picture() == form.imgCategoryMap->picture());
  EXPECT_TRUE(twin.data().CategoryMapCodes.cells == form.data().CategoryMapCodes.cells);

  // A classification saved afterwards keeps the new ranges.
  const QString classFile = QString::fromStdString(dir.file("work.qcls"));
  form.SaveClassificationFile(classFile);
  testing::ScriptedModal modal3;
  TMainForm reopened(modal3);
  // A fresh form given no scripted answers, so the ranges checked below can come from nowhere but
  // the saved file.
  reopened.OpenClassificationFile(classFile);
  EXPECT_TRUE(modal3.errors.isEmpty()) << modal3.errors.join("\n").toStdString();
  EXPECT_EQ(reopened.data().BandRanges[0], (DisplayRange{30, 220}));
  EXPECT_EQ(reopened.data().BandRanges[1], (DisplayRange{40, 200}));
  EXPECT_TRUE(modal.allAnswered());
}

}  // namespace
}  // namespace quelvo::pelundra
