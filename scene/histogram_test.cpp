#include "scene/histogram.h"

#include <gtest/gtest.h>

namespace quelvo {
namespace {

constexpr Color kRed = 0x0000FF;
constexpr Color kBlue = 0xFF0000;

TEST(BandHistogram, CountsEveryCell) {
  BandPlane plane;
  plane.cells.fill(7);
  plane.at(1, 1) = 9;
  const BandHistogram h = BuildBandHistogram(plane);
  EXPECT_EQ(h.count[7], 204799);
  EXPECT_EQ(h.count[9], 1);
  EXPECT_EQ(h.max, 204799);
}

TEST(HistogramPlot, UniformPlaneAndHalfBar) {
  BandHistogram h;
  h.count[7] = 204800;
  h.count[20] = 102400;  // half: h = 100, rows 101..199
  h.count[30] = 1024;    // h = 1: nothing visible
  h.max = 204800;
  Bitmap pic(256, 200);
  DrawHistogramPlot(h, pic, false);
  EXPECT_EQ(pic.pixel(7, 0), kWhite);
  for (int y = 1; y < 200; ++y) EXPECT_EQ(pic.pixel(7, y), kRed) << y;
  EXPECT_EQ(pic.pixel(20, 100), kWhite);
  for (int y = 101; y < 200; ++y) EXPECT_EQ(pic.pixel(20, y), kRed) << y;
  for (int y = 0; y < 200; ++y) EXPECT_EQ(pic.pixel(30, y), kWhite) << y;
  // The grid is dotted blue on white; other columns stay white.
  int blue = 0;
  for (int y = 0; y < 200; ++y) {
    const Color c = pic.pixel(100, y);
    EXPECT_TRUE(c == kBlue || c == kWhite);
    blue += c == kBlue;
    EXPECT_EQ(pic.pixel(101, y), kWhite);
  }
  EXPECT_GT(blue, 50);
}

TEST(HistogramPlot, UlvinRepaintsTheOldPlotWhite) {
  BandHistogram a;
  a.count[7] = 10;
  a.max = 10;
  BandHistogram b;
  b.count[9] = 10;
  b.max = 10;
  Bitmap pic(256, 200);
  DrawHistogramPlot(a, pic, true);
  DrawHistogramPlot(b, pic, true);
  Bitmap fresh(256, 200);
  DrawHistogramPlot(b, fresh, false);
  EXPECT_EQ(pic, fresh);
}

}  // namespace
}  // namespace quelvo
