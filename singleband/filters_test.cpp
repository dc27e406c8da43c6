/*
 * Checks the filters in three ways: against weight tables recomputed from the band's cells, whole
 * pictures against FilterValue pixel by pixel, and small bands whose results can be worked out by
 * hand. Band builds a plane from a level function, and Filtered paints it over a sentinel with the
 * colours ColorsFor picks, so value and shown colour are tested together. Random planes come from
 * fixed seeds, so a failure repeats on the next run.
 */
#include "singleband/filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace quelvo {
namespace {

// Must differ from every colour a filter can paint, or the frame test would take a painted pixel
// for a missed one.
constexpr Color kSentinel = RGB(1, 2, 3);
// The two clipped ends of SignedFilterScale: F = -255 gives index -127, clipped to 0, cyan; F =
// 1020 gives 1148, clipped to 255, yellow.
constexpr Color kCyan = RGB(0, 254, 254), kYellow = RGB(254, 254, 0);
constexpr SpatialFilter kAllFilters[] = {SpatialFilter::Laplacian, SpatialFilter::Sharpen,
                                         SpatialFilter::Sobel, SpatialFilter::RunningMean};

// Calls level once for each cell, row by row and from left to right, with x and y counted from 0.
// That fixed order makes a seeded generator inside level give the same plane each run. The cast
// keeps only the low eight bits, so level should stay within 0..255.
BandPlane Band(const std::function<int(int x, int y)>& level) {
  BandPlane plane;
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) plane.line(y)[x] = static_cast<std::uint8_t>(level(x, y));
  return plane;
}

// Entry t is Grey(t), so an unsigned filter shows F itself with no stretch in between.
LevelColors Identity() {
  LevelColors grey;
  for (int t = 0; t < 256; ++t) grey[t] = Grey(t);
  return grey;
}

// Both branches refer to objects that outlive the call, so returning a reference is sound; a local
// table would dangle.
const LevelColors& ColorsFor(SpatialFilter f) {
  static const LevelColors grey = Identity();
  return IsSignedFilter(f) ? SignedFilterScale : grey;
}

// Paints over a sentinel so that a pixel the filter misses shows up.
Bitmap Filtered(SpatialFilter f, const BandPlane& plane) {
  Bitmap picture(kBandWidth, kBandHeight);
  picture.fill(kSentinel);
  // The outline must come out solid black whatever pen the picture arrives with. Drawn with this
  // one, dotted and inverting, the frame pixels would not all be kBlack.
  picture.pen = Pen{RGB(9, 9, 9), PenStyle::Dot, PenMode::Not};  // left by an earlier drawing
  PaintFilter(f, plane, ColorsFor(f), picture);
  return picture;
}

// These are the pixels without a full 3 x 3 neighbourhood, columns 0 and 511 and rows 0 and 399,
// which the filters leave to the outline.
bool OnFrame(int x, int y) {
  return x == 0 || y == 0 || x == kBandWidth - 1 || y == kBandHeight - 1;
}

TEST(FiltersTest, FrameIsBlackAndEveryPixelIsPainted) {
  std::mt19937 random(5);
  const BandPlane plane = Band([&](int, int) { return static_cast<int>(random() % 256); });
  for (SpatialFilter f : kAllFilters) {
    const Bitmap picture = Filtered(f, plane);
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < kBandWidth; ++x) {
        ASSERT_NE(picture.pixel(x, y), kSentinel) << x << "," << y;
        if (OnFrame(x, y)) {
          ASSERT_EQ(picture.pixel(x, y), kBlack) << x << "," << y;
        }
      }
  }
}

// The filter values recomputed from the 1-based cells and the weight tables.
TEST(FiltersTest, ValuesMatchTheWeightTables) {
  std::mt19937 random(11);
  const BandPlane plane = Band([&](int, int) { return static_cast<int>(random() % 256); });
  constexpr int kLaplacian[3][3] = {{0, -1, 0}, {-1, 4, -1}, {0, -1, 0}};
  constexpr int kSharpen[3][3] = {{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}};
  // Gx is the left column minus the right and Gy the row above minus the row below, each weighted
  // 1, 2, 1; this is their sum. The corner at top left gets 1 + 1 = 2 and the one at top right -1
  // + 1 = 0. F is therefore positive where the left or the top is brighter.
  constexpr int kSobel[3][3] = {{2, 2, 0}, {2, 0, -2}, {0, -2, -2}};  // [row][column]
  // plane.at counts columns and rows from 1, hence the extra 1: for x = 1 and i = -1 it reads
  // column 1, the first. Only inner pixels may be passed, as the sum reads all nine cells.
  const auto weighted = [&](const int(&w)[3][3], int x, int y) {
    int sum = 0;
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) sum += w[j + 1][i + 1] * plane.at(x + 1 + i, y + 1 + j);
    return sum;
  };
  const auto clip = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  for (SpatialFilter f : kAllFilters) {
    const Bitmap picture = Filtered(f, plane);
    for (int n = 0; n < 2000; ++n) {
      const int x = 1 + static_cast<int>(random() % 510), y = 1 + static_cast<int>(random() % 398);
      int expected;
      switch (f) {
        case SpatialFilter::Laplacian:
          expected = weighted(kLaplacian, x, y);
          break;
        case SpatialFilter::Sharpen:
          expected = weighted(kSharpen, x, y);
          break;
        case SpatialFilter::Sobel:
          expected = weighted(kSobel, x, y);
          break;
        default: {
          const int ones[3][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
          // Levels are not negative, so integer division simply drops the remainder: a sum of 2294
          // gives 254, not 255.
          expected = weighted(ones, x, y) / 9;
        }
      }
      ASSERT_EQ(FilterValue(f, plane, x, y), expected) << x << "," << y;
      const int index = clip(expected + (IsSignedFilter(f) ? 128 : 0));
      ASSERT_EQ(picture.pixel(x, y), ColorsFor(f)[index]) << x << "," << y;
    }
  }
}

// The pictures are computed sixteen pixels at a time in 16-bit lanes; the
// definition is FilterValue pixel by pixel. The planes reach the extremes of
// every filter (Sobel +-1530, Laplacian +-1020, nine levels summing to every
// value around the multiples of 9) and both clipping limits; each index has its
// own colour.
TEST(FiltersTest, WholePicturesEqualTheValuesPixelByPixel) {
  LevelColors distinct;
  // With repeated colours in the palette, an index that is off by one could still compare equal.
  for (int i = 0; i < 256; ++i) distinct[i] = static_cast<Color>(i * 0x010307);
  std::mt19937 random(17);
  // On the checkerboard a bright cell has four dark neighbours, F = 4 x 255 = 1020, and a dark one
  // gives -1020. On the diagonal edge a pixel with x + y = 300 has its three cells of weight 2 at
  // 255 and the three of weight -2 at 0, so Sobel is 6 x 255 = 1530; the mirror gives -1530.
  const BandPlane planes[] = {
      Band([](int x, int y) { return (x + y) % 2 ? 255 : 0; }),               // checkerboard
      Band([](int x, int y) { return x + y < 300 ? 255 : 0; }),               // diagonal edge
      Band([](int x, int y) { return x + y > 300 ? 255 : 0; }),               // its mirror
      Band([](int x, int y) { return (x * 3 + y * 5) % 7 == 0 ? 255 : 0; }),  // sparse dots
      Band([](int x, int y) { return (x / 3 + y) % 256; }),                   // sums near 9k
      Band([&](int, int) { return static_cast<int>(random() % 256); }),
  };
  for (const BandPlane& plane : planes)
    for (SpatialFilter f : kAllFilters) {
      // Given no size, so PaintFilter has to make it 512 x 400 before it draws.
      Bitmap picture;
      PaintFilter(f, plane, distinct, picture);
      for (int y = 1; y < kBandHeight - 1; ++y)
        for (int x = 1; x < kBandWidth - 1; ++x) {
          const int v = FilterValue(f, plane, x, y) + (IsSignedFilter(f) ? 128 : 0);
          ASSERT_EQ(picture.pixel(x, y), distinct[std::clamp(v, 0, 255)])
              << static_cast<int>(f) << ": " << x << "," << y;
        }
    }
}

// The Laplacian and Sobel weights sum to 0, so F is 0 at index 128, which is black. Sharpen gives
// 5 x 77 - 4 x 77 = 77 and the mean 693 / 9 = 77.
TEST(FiltersTest, UniformBand) {
  const BandPlane plane = Band([](int, int) { return 77; });
  for (SpatialFilter f : kAllFilters) {
    const Bitmap picture = Filtered(f, plane);
    const Color inside = IsSignedFilter(f) ? kBlack : Grey(77);  // F = 0, or F = 77
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < kBandWidth; ++x)
        ASSERT_EQ(picture.pixel(x, y), OnFrame(x, y) ? kBlack : inside) << x << "," << y;
  }
}

TEST(FiltersTest, SingleBrightPixel) {
  const BandPlane plane = Band([](int x, int y) { return x == 100 && y == 50 ? 255 : 0; });
  const Bitmap laplacian = Filtered(SpatialFilter::Laplacian, plane);
  EXPECT_EQ(laplacian.pixel(100, 50), kYellow);  // F = 1020, clipped
  for (auto [dx, dy] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}})
    EXPECT_EQ(laplacian.pixel(100 + dx, 50 + dy), kCyan);  // F = -255, clipped
  // The bright cell has weight 0 for the diagonal neighbours and lies outside the window of the
  // pixel two columns away, so F is 0.
  for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {2, 0}})
    EXPECT_EQ(laplacian.pixel(100 + dx, 50 + dy), kBlack);

  const Bitmap sharpen = Filtered(SpatialFilter::Sharpen, plane);
  // F = 5 x 255 = 1275 is clipped to 255 here, and -255 at the four neighbours is clipped to 0.
  EXPECT_EQ(sharpen.pixel(100, 50), Grey(255));
  for (auto [dx, dy] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}})
    EXPECT_EQ(sharpen.pixel(100 + dx, 50 + dy), kBlack);
}

// Both pixels beside a step get the same F. With 0 up to column 200 and 100 beyond, the right-hand
// weights sum to -4 and the middle ones to 0, so x = 200 and x = 201 both give -400 and clip to
// cyan.
TEST(FiltersTest, SobelStepsShowTheirSign) {
  struct Case {
    const char* name;
    std::function<int(int, int)> level;
    int at1x, at1y, at2x, at2y;  // the two pixels beside the step
    Color color;
  };
  const Case cases[] = {
      {"0 left, 100 right", [](int x, int) { return x <= 200 ? 0 : 100; }, 200, 30, 201, 30, kCyan},
      {"100 left, 0 right", [](int x, int) { return x <= 200 ? 100 : 0; }, 200, 30, 201, 30,
       kYellow},
      {"0 above, 100 below", [](int, int y) { return y <= 150 ? 0 : 100; }, 30, 150, 30, 151,
       kCyan},
      {"100 above, 0 below", [](int, int y) { return y <= 150 ? 100 : 0; }, 30, 150, 30, 151,
       kYellow},
  };
  for (const Case& c : cases) {
    const BandPlane plane = Band(c.level);
    const Bitmap sobel = Filtered(SpatialFilter::Sobel, plane);
    EXPECT_EQ(sobel.pixel(c.at1x, c.at1y), c.color) << c.name;
    EXPECT_EQ(sobel.pixel(c.at2x, c.at2y), c.color) << c.name;
    EXPECT_EQ(std::abs(FilterValue(SpatialFilter::Sobel, plane, c.at1x, c.at1y)), 400) << c.name;
    // Away from the step the filter is flat.
    EXPECT_EQ(sobel.pixel(c.at1x - (c.at1x == c.at2x ? 0 : 2), c.at1y - (c.at1y == c.at2y ? 0 : 2)),
              kBlack)
        << c.name;
  }
}

TEST(FiltersTest, RunningMeanTruncates) {
  // Eight neighbours at 1 around a centre of 0: 8 / 9 is 0.
  const BandPlane ring = Band([](int x, int y) {
    return (std::abs(x - 60) <= 1 && std::abs(y - 60) <= 1 && !(x == 60 && y == 60)) ? 1 : 0;
  });
  EXPECT_EQ(FilterValue(SpatialFilter::RunningMean, ring, 60, 60), 0);
  EXPECT_EQ(Filtered(SpatialFilter::RunningMean, ring).pixel(60, 60), Grey(0));
  const BandPlane bright = Band([](int x, int y) { return x == 60 && y == 60 ? 17 : 255; });
  // 2057 / 9 is 228.56, so the mean is 228 where rounding would give 229.
  EXPECT_EQ(FilterValue(SpatialFilter::RunningMean, bright, 60, 60), (8 * 255 + 17) / 9);
}

}  // namespace
}  // namespace quelvo
