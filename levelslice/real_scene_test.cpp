// Level slicing of a real Landsat 7 cut-out (Olinda, bands 3 and 4): a box
// over the low near-infrared levels on the scatter diagram paints exactly the
// water of the scene. Skips where the real scenes are not beside the project.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>

#include "levelslice/tavisk_main_form.h"
#include "scene/band_file.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"

namespace quelvo::tavisk {
namespace {

using testing::Choose;

TEST(TaviskRealScene, ABoxOverLowNearInfraredPaintsTheWaterOfOlinda) {
  const std::string dir = testing::RealDataDir();
  if (dir.empty()) GTEST_SKIP() << "no real scenes beside the project";
  const std::string red = dir + "/olinda_etm/olinda_band3.dat";
  const std::string nir = dir + "/olinda_etm/olinda_band4.dat";
  ASSERT_TRUE(testing::FilesPresent({red, nir}));

  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  modal.open(QString::fromStdString(red)).range("0", "255");
  modal.open(QString::fromStdString(nir)).range("0", "255");
  ASSERT_TRUE(Choose(form.OpenItem));
  ASSERT_TRUE(Choose(form.WholeScatterItem));
  ASSERT_TRUE(Choose(form.MakeCategoryItem));
  ASSERT_TRUE(testing::MouseUpOn(form.shpBlue));
  // Rows 474..511 are the second-band levels 0..19; columns 0..511 every
  // first-band level.
  ASSERT_EQ(testing::Drag(form.imgSetCategory, {0, 474}, {{300, 500}}, {511, 511}),
            form.imgSetCategory);
  EXPECT_EQ(form.Categories[1].Low2, 0);
  EXPECT_EQ(form.Categories[1].High2, 19);
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  ASSERT_TRUE(modal.errors.isEmpty());

  const BandPlane& second = form.data().SecondBandPlane;
  const Bitmap& map = form.imgCategoryMap->picture();
  int water = 0;
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) {
      const bool low = second.line(y)[x] <= 19;
      water += low;
      ASSERT_EQ(map.pixel(x, y), low ? CategoryColors[1] : kBlack) << x << "," << y;
    }
  EXPECT_GT(water, 20000);  // about a third of the cut-out is sea
}

}  // namespace
}  // namespace quelvo::tavisk
