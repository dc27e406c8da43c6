#include "scene/histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The histogram counts two cells per step, with byte-sized pair counts and
// their carries; the plain cell-by-cell count is the definition. The planes
// put pairs on and around the byte and word boundaries of those counts.
TEST(BandHistogram, EqualsTheCellByCellCount) {
  const auto pairCounts = [](std::initializer_list<int> counts) {
    BandPlane p;
    std::size_t i = 0;
    int k = 0;
    for (const int n : counts) {
      for (int j = 0; j < n && i < p.cells.size(); ++j, i += 2) {
        p.cells[i] = static_cast<std::uint8_t>(k * 37 + 1);
        p.cells[i + 1] = static_cast<std::uint8_t>(k * 91 + (k % 3 == 0 ? 0 : 5));
      }
      ++k;
    }
    for (; i < p.cells.size(); ++i) p.cells[i] = static_cast<std::uint8_t>(i % 251);
    return p;
  };
  std::vector<BandPlane> planes;
  planes.push_back(pairCounts({255, 256, 257, 511, 512, 513, 65535, 65536 - 1000}));
  planes.push_back(pairCounts({102400}));  // one pair in every step
  planes.push_back(pairCounts({65537, 1, 255}));
  BandPlane alternating;  // 0, 255, 0, 255...
  for (std::size_t i = 0; i < alternating.cells.size(); ++i) alternating.cells[i] = i % 2 ? 255 : 0;
  planes.push_back(alternating);
  BandPlane noise;
  std::uint32_t state = 1;
  for (auto& c : noise.cells)
    c = static_cast<std::uint8_t>((state = state * 1664525 + 1013904223) >> 24);
  planes.push_back(noise);
  for (const BandPlane& plane : planes) {
    std::array<std::int32_t, 256> expected{};
    for (const std::uint8_t level : plane.cells) ++expected[level];
    const BandHistogram h = BuildBandHistogram(plane);
    EXPECT_EQ(h.count, expected);
    EXPECT_EQ(h.max, *std::max_element(expected.begin(), expected.end()));
  }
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

// The plot is drawn row by row; the definition is the lines, column by column,
// over a picture that holds something already (Ulvin's kept plot).
TEST(HistogramPlot, RowsEqualTheLinesOfTheDefinition) {
  BandHistogram h;
  std::uint32_t state = 11;
  for (int j = 0; j < 256; ++j)
    h.count[j] = static_cast<std::int32_t>((state = state * 1664525 + 1013904223) >> 16) % 5000;
  h.count[0] = 0;
  h.count[50] = 5000;  // the largest, on a grid line
  h.count[51] = 25;    // h = 1
  h.count[100] = 38;   // h = 1 as well, on a grid line
  h.max = 5000;
  for (const bool white : {false, true}) {
    Bitmap old(256, 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 256; ++x) old.setPixel(x, y, RGB(x, y, 7));
    Bitmap expected = old;
    if (white) {
      expected.pen = {kWhite};
      for (int i = 0; i <= 255; ++i) {
        expected.moveTo(i, 0);
        expected.lineTo(i, 200);
      }
    }
    expected.pen = {kBlue, PenStyle::Dot};
    for (int j = 1; j <= 5; ++j) {
      expected.moveTo(50 * j, 0);
      expected.lineTo(50 * j, 200);
    }
    expected.pen = {kRed};
    for (int j = 0; j <= 255; ++j) {
      expected.moveTo(j, 200);
      expected.lineTo(j, 200 - static_cast<int>(std::trunc(static_cast<long double>(h.count[j]) /
                                                           h.max * 200.0L)));
    }
    Bitmap pic = old;
    DrawHistogramPlot(h, pic, white);
    EXPECT_EQ(pic, expected) << white;
    EXPECT_EQ(pic.penPos(), expected.penPos());
  }
}

}  // namespace
}  // namespace quelvo
