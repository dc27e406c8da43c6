// A whole maximum-likelihood classification of a real Landsat 7 cut-out
// (Olinda, bands 3 and 4), as a student would run it. Real data has the
// skewed, overlapping clusters a generated fixture lacks. Skips where the
// real scenes are not beside the project.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <optional>

#include "mlclass/pelundra_main_form.h"
#include "scene/band_file.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"

namespace quelvo::pelundra {
namespace {

using testing::Choose;

// The top-left corner of the first 8 x 8 window whose every pixel passes.
template <class Test>
std::optional<QPoint> FindArea(const BandPlane& red, const BandPlane& nir, Test test) {
  for (int y = 0; y + 8 <= kBandHeight; y += 4)
    for (int x = 0; x + 8 <= kBandWidth; x += 4) {
      bool all = true;
      for (int j = 0; j < 8 && all; ++j)
        for (int i = 0; i < 8 && all; ++i)
          all = test(red.line(y + j)[x + i], nir.line(y + j)[x + i]);
      if (all) return QPoint(x, y);
    }
  return std::nullopt;
}

TEST(PelundraRealScene, WaterVegetationAndCityOfOlinda) {
  const std::string dir = testing::RealDataDir();
  if (dir.empty()) GTEST_SKIP() << "no real scenes beside the project";
  const std::string red = dir + "/olinda_etm/olinda_band3.dat";
  const std::string nir = dir + "/olinda_etm/olinda_band4.dat";
  ASSERT_TRUE(testing::FilesPresent({red, nir}));

  HeaderBytes header;
  BandPlane redPlane, nirPlane;
  ReadBandFile(red, header, redPlane);
  ReadBandFile(nir, header, nirPlane);
  // Training areas picked from the levels, as a student picks them by eye.
  const auto water = FindArea(redPlane, nirPlane, [](int, int n) { return n < 20; });
  const auto vegetation =
      FindArea(redPlane, nirPlane, [](int r, int n) { return n > 80 && r < 45; });
  const auto city =
      FindArea(redPlane, nirPlane, [](int r, int n) { return r > 75 && n > 50 && n < 70; });
  ASSERT_TRUE(water && vegetation && city);

  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  modal.open(QString::fromStdString(red)).range("0", "255");
  modal.open(QString::fromStdString(nir)).range("0", "255");
  ASSERT_TRUE(Choose(form.OpenItem));
  EXPECT_EQ(form.data().Header.Satellite, "LANDSAT7");
  EXPECT_EQ(form.data().Header.Band, "3   ");
  EXPECT_EQ(form.data().Header.SecondBand, "4   ");
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  const struct {
    ColorSwatch* swatch;
    QPoint at;
  } areas[] = {{form.shpBlue, *water}, {form.shpGreen, *vegetation}, {form.shpMagenta, *city}};
  for (const auto& area : areas) {
    ASSERT_TRUE(testing::MouseUpOn(area.swatch));
    ASSERT_EQ(testing::Drag(form.imgMapOverlay, area.at, {area.at + QPoint(4, 4)},
                            area.at + QPoint(7, 7)),
              form.imgMapOverlay);
  }
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  ASSERT_TRUE(modal.errors.isEmpty()) << modal.errors.join(", ").toStdString();

  // Clear water and dense vegetation land in their own categories.
  const Bitmap& map = form.imgCategoryMap->picture();
  int waterPixels = 0, waterBlue = 0, vegetationPixels = 0, vegetationGreen = 0;
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) {
      const int r = redPlane.line(y)[x], n = nirPlane.line(y)[x];
      if (n < 16) {
        ++waterPixels;
        waterBlue += map.pixel(x, y) == CategoryColors[1];
      } else if (n > 90 && r < 40) {
        ++vegetationPixels;
        vegetationGreen += map.pixel(x, y) == CategoryColors[3];
      }
    }
  ASSERT_GT(waterPixels, 1000);
  ASSERT_GT(vegetationPixels, 100);
  EXPECT_GT(waterBlue, waterPixels * 95 / 100);
  EXPECT_GT(vegetationGreen, vegetationPixels * 90 / 100);
}

}  // namespace
}  // namespace quelvo::pelundra
