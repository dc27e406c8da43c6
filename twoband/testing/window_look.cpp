/*
 * Compares two live windows through their widgets first, then through the data behind them. Each
 * check is a non-fatal EXPECT, so one call reports every difference it finds instead of stopping
 * at the first. Nothing here changes either window.
 */
#include "twoband/testing/window_look.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <array>

#include "scene/picture_widget.h"
#include "twoband/main_form.h"
#include "twoband/testing/state_table.h"

namespace quelvo::testing {

namespace {

// The client area's controls from the bottom of the stacking order up.
QStringList StackingOrder(TwoBandMainForm& f) {
  QStringList names;
  // Qt moves a raised child to the end of its parent's list, so this order is the stacking order;
  // an unnamed child still takes a place, as an empty string.
  for (QObject* child : f.ClientArea->children()) names << child->objectName();
  return names;
}

}  // namespace

void ExpectSameWindow(TwoBandMainForm& a, TwoBandMainForm& b) {
  EXPECT_EQ(Snapshot(a), Snapshot(b));
  EXPECT_EQ(StackingOrder(a), StackingOrder(b));
  EXPECT_EQ(a.lblScatter1->text(), b.lblScatter1->text());
  EXPECT_EQ(a.lblScatter2->text(), b.lblScatter2->text());
  // Counts from 1 so that the index matches the number in the failure message; edits[0] is not
  // compared.
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(a.edits[k]->text(), b.edits[k]->text()) << "Edit" << k;
  const auto pictures = [](TwoBandMainForm& f) {
    return std::array<PictureWidget*, 6>{f.imgColorImage,  f.imgMapOverlay,  f.imgWholeScatter,
                                         f.imgPartScatter, f.imgSetCategory, f.imgCategoryMap};
  };
  // Compared by content, not by pointer; the object name tells which of the six differs.
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_TRUE(pictures(a)[i]->picture() == pictures(b)[i]->picture())
        << pictures(a)[i]->objectName().toStdString();
  const TwoBandData& da = a.data();
  const TwoBandData& db = b.data();
  // Windows that look alike but hold different data still fail here.
  EXPECT_TRUE(da.FirstBandPlane.cells == db.FirstBandPlane.cells);
  EXPECT_TRUE(da.SecondBandPlane.cells == db.SecondBandPlane.cells);
  EXPECT_TRUE(da.FeatureSpaceMap.codes == db.FeatureSpaceMap.codes);
  EXPECT_TRUE(da.ScatterHistogram.counts == db.ScatterHistogram.counts);
  EXPECT_TRUE(da.BandRanges == db.BandRanges);
  EXPECT_TRUE(da.Range == db.Range);
  EXPECT_TRUE(da.Scene == db.Scene);
  EXPECT_TRUE(da.HeaderBytes == db.HeaderBytes);
  EXPECT_EQ(a.CategoryStatisticsItem->isEnabled(), b.CategoryStatisticsItem->isEnabled());
  EXPECT_EQ(a.SaveClassificationItem->isEnabled(), b.SaveClassificationItem->isEnabled());
}

}  // namespace quelvo::testing
