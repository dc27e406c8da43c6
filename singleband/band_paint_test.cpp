#include "singleband/band_paint.h"

#include <gtest/gtest.h>

#include "scene/errors.h"
#include "singleband/views.h"

namespace quelvo {
namespace {

constexpr Color kSentinel = RGB(1, 2, 3);

BandPlane Gradient() {
  BandPlane plane;
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) plane.line(y)[x] = static_cast<std::uint8_t>(x + 3 * y);
  return plane;
}

// The colour of legend row r, checked to be the same across all 33 columns.
Color Row(const Bitmap& legend, int r) {
  for (int x = 1; x < kLegendWidth; ++x) EXPECT_EQ(legend.pixel(x, r), legend.pixel(0, r));
  return legend.pixel(0, r);
}

TEST(BandPaintTest, PaintBandLooksUpEveryPixel) {
  LevelColors colors;
  for (int t = 0; t < 256; ++t) colors[t] = RGB(t, 255 - t, 7);
  const BandPlane plane = Gradient();
  Bitmap picture(kBandWidth, kBandHeight);
  picture.fill(kSentinel);
  PaintBand(plane, colors, picture);
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x)
      ASSERT_EQ(picture.pixel(x, y), colors[plane.at(x + 1, y + 1)]) << x << "," << y;

  Bitmap raw;  // an empty picture is made 512 x 400
  PaintRawBand(plane, raw);
  ASSERT_EQ(raw.width(), kBandWidth);
  ASSERT_EQ(raw.height(), kBandHeight);
  EXPECT_EQ(raw.pixel(0, 0), Grey(0));
  EXPECT_EQ(raw.pixel(511, 399), Grey(plane.at(512, 400)));
  EXPECT_EQ(raw.pixel(100, 2), Grey(106));
}

TEST(BandPaintTest, RawLegendRunsFromBlackToWhite) {
  Bitmap legend(kLegendWidth, kLegendHeight);
  legend.fill(kSentinel);
  PaintRawLegend(legend);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Row(legend, 255 - i), Grey(i));
}

TEST(BandPaintTest, StretchedLegendRows) {
  struct Case {
    DisplayRange range;
    int row;
    Color color;
  };
  const Case cases[] = {
      {{0, 100}, 0, Grey(253)},    // stands for level 99
      {{0, 100}, 255, Grey(0)},    //
      {{0, 255}, 0, Grey(254)},    // LegendLevel(255) = 254
      {{0, 255}, 255, Grey(0)},    //
      {{0, 255}, 254, Grey(0)},    // LegendLevel(1) = 0
      {{0, 255}, 253, Grey(1)},    //
      {{-10, 300}, 255, Grey(8)},  // level -10 clipped to 0, stretched to 8
      {{-10, 300}, 246, Grey(8)},  // level 0
      {{-10, 300}, 245, Grey(9)},  // level 2
      {{-10, 300}, 0, Grey(218)},  // level 298 clipped to 255
      {{255, 0}, 255, Grey(0)},    // inverted: the bottom stands for level 255
  };
  for (const Case& c : cases) {
    Bitmap legend;
    PaintLegend(GreyStretchColors(c.range), c.range, true, legend);
    ASSERT_EQ(legend.width(), kLegendWidth);
    ASSERT_EQ(legend.height(), kLegendHeight);
    EXPECT_EQ(Row(legend, c.row), c.color)
        << c.range.lower << ".." << c.range.upper << " row " << c.row;
  }
}

// An inverted range runs the legend from level 255 at the bottom to level 0 at
// the top: 255 - 255 * 255 / 256 = 0.996 truncates to 0, so the whole sum must
// be truncated, not the quotient alone. Disabled until LegendLevel in
// scene/stretch.cpp does so (it gives level 1 here).
TEST(BandPaintTest, InvertedLegendTopRowIsLevelZero) {
  const DisplayRange inverted{255, 0};
  Bitmap legend;
  PaintLegend(GreyStretchColors(inverted), inverted, true, legend);
  EXPECT_EQ(Row(legend, 0), Grey(255));  // level 0
  EXPECT_EQ(Row(legend, 254), Grey(1));  // 255 - 0.996: level 254
  EXPECT_EQ(Row(legend, 255), Grey(0));  // level 255
}

TEST(ViewsTest, LabelsAndLegendMode) {
  EXPECT_EQ(ViewLabels(ViewCommand::GrayScale, {-10, 300}), (LegendLabels{"-10", "300"}));
  EXPECT_EQ(ViewLabels(ViewCommand::Sharpen, {5, 6}), (LegendLabels{"5", "6"}));
  EXPECT_EQ(ViewLabels(ViewCommand::Laplacian, {5, 6}), (LegendLabels{"-128", "127"}));
  EXPECT_EQ(ViewLabels(ViewCommand::Sobel, {5, 6}), (LegendLabels{"-128", "127"}));

  // The signed filters' legend is direct: bright cyan at the bottom, black in
  // the middle rows, bright yellow at the top, whatever the range.
  const BandPlane plane = Gradient();
  Bitmap picture, legend;
  RenderView(ViewCommand::Laplacian, plane, {0, 0}, picture, legend);
  EXPECT_EQ(Row(legend, 255), RGB(0, 254, 254));
  EXPECT_EQ(Row(legend, 128), kBlack);
  EXPECT_EQ(Row(legend, 127), kBlack);
  EXPECT_EQ(Row(legend, 0), RGB(254, 254, 0));
}

TEST(ViewsTest, GreyScaleOfFullRangeEqualsTheRawPicture) {
  const BandPlane plane = Gradient();
  Bitmap raw, picture, legend;
  PaintRawBand(plane, raw);
  RenderView(ViewCommand::GrayScale, plane, {0, 255}, picture, legend);
  EXPECT_EQ(picture, raw);
}

TEST(ViewsTest, EqualLimitsPaintNothing) {
  const BandPlane plane = Gradient();
  for (ViewCommand view :
       {ViewCommand::GrayScale, ViewCommand::PseudoColor, ViewCommand::PseudoNew,
        ViewCommand::PseudoNew2, ViewCommand::Sharpen, ViewCommand::RunningMean}) {
    Bitmap picture(kBandWidth, kBandHeight), legend(kLegendWidth, kLegendHeight);
    picture.fill(kSentinel);
    legend.fill(kSentinel);
    const Bitmap before = picture, legendBefore = legend;
    EXPECT_THROW(RenderView(view, plane, {9, 9}, picture, legend), QuelvoError);
    EXPECT_EQ(picture, before);
    EXPECT_EQ(legend, legendBefore);
  }
}

}  // namespace
}  // namespace quelvo
