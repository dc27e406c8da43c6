#include "twoband/scatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace quelvo {
namespace {

struct Planes {
  std::unique_ptr<BandPlane> first = std::make_unique<BandPlane>();
  std::unique_ptr<BandPlane> second = std::make_unique<BandPlane>();
  ScatterHistogram histogram;
  void Fill(int (*c)(int x, int y), int (*r)(int x, int y)) {
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x) {
        first->at(x, y) = c(x, y);
        second->at(x, y) = r(x, y);
      }
  }
  Bitmap Draw(Point c1, Point c2, Bitmap picture = {}) {
    DrawScatter(c1, c2, *first, *second, histogram, picture);
    return picture;
  }
};

// The dotted grid paints every other pixel counted from the start of each
// line: rows 0, 2, 4... of the vertical lines, columns 0, 2, 4... of the
// horizontal ones, the horizontal lines drawn last.
bool OnGrid(int x, int y) {
  const bool vertical = x % 100 == 0 && x > 0 && y % 2 == 0;
  const bool horizontal = y % 100 == 11 && y <= 411 && x % 2 == 0;
  return vertical || horizontal;
}

// Checks every pixel of rows 1..511: the grid, or white inside the lit
// pixels, black elsewhere.
void ExpectOnlyLit(const Bitmap& picture, bool (*lit)(int x, int y)) {
  for (int y = 1; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      const Color want = OnGrid(x, y) ? kScatterGridColor : lit(x, y) ? kWhite : kBlack;
      ASSERT_EQ(picture.pixel(x, y), want) << x << "," << y;
    }
}

TEST(ScatterGeometry, CellsOfTheCornerPairsAndOnTheGrid) {
  Planes p;
  p.Fill([](int, int) { return 0; }, [](int, int) { return 0; });
  ExpectOnlyLit(p.Draw({1, 1}, {512, 400}), [](int x, int y) { return y == 511 && x <= 1; });
  p.Fill([](int, int) { return 255; }, [](int, int) { return 255; });
  ExpectOnlyLit(p.Draw({1, 1}, {512, 400}),
                [](int x, int y) { return x >= 510 && (y == 1 || y == 2); });
  // (100, 100) lies on both grid lines x = 200 and y = 311.
  p.Fill([](int, int) { return 100; }, [](int, int) { return 100; });
  ExpectOnlyLit(p.Draw({1, 1}, {512, 400}),
                [](int x, int y) { return (x == 200 || x == 201) && (y == 311 || y == 312); });
}

TEST(ScatterGeometry, PictureRowsAndColumnsReadBackToLevels) {
  for (int a = 0; a < 256; ++a) {
    EXPECT_EQ(LevelOfColumn(CellLeft(a)), a);
    EXPECT_EQ(LevelOfColumn(CellLeft(a) + 1), a);
  }
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(LevelOfRow(CellTop(b)), b);
    if (b > 0) {
      EXPECT_EQ(LevelOfRow(CellTop(b) + 1), b);
    }
  }
  EXPECT_EQ(LevelOfRow(0), 256);
}

TEST(ScatterBrightness, LogarithmicScale) {
  struct Case {
    int h, m, e;
  };
  for (const Case& c : {Case{0, 1000, 0}, Case{1, 1000, 0}, Case{10, 1000, 85},
                        Case{100, 1000, 170}, Case{999, 1000, 255}, Case{1000, 1000, 255},
                        Case{0, 0, 0}, Case{1, 1, 255}, Case{2, 4, 128}, Case{1, 204800, 0}})
    EXPECT_EQ(ScatterBrightness(c.h, c.m), c.e) << c.h << "/" << c.m;
}

// The table of a diagram gives ScatterBrightness bit for bit for every count
// up to the largest. The maxima include perfect powers, where m^(e/256) is a
// whole number for some levels and the exact quotient of the logarithms is
// the level itself, so that the rounding of logl decides.
TEST(ScatterBrightness, TableOfEveryCountEqualsTheLogarithms) {
  std::vector<std::int32_t> maxima = {0,      1,      2,      3,      4,     9,      16,     27,
                                      100,    999,    1000,   1024,   4095,  4096,   4097,   6561,
                                      10000,  15625,  46656,  59049,  65536, 100000, 117649, 131072,
                                      161051, 177147, 200000, 204799, 204800};
  for (std::int32_t m : maxima) {
    const ScatterLevels levels(m);
    for (std::int32_t h = 0; h <= m; ++h) {
      if (levels(h) != ScatterBrightness(h, m)) {
        FAIL() << "count " << h << " of " << m << ": " << levels(h) << " instead of "
               << ScatterBrightness(h, m);
      }
    }
  }
}

TEST(DrawScatter, OnePixelRectangleLightsOneCell) {
  Planes p;
  p.Fill([](int x, int) { return x / 3; }, [](int, int y) { return y / 2; });
  // Cell [31][41]: levels (10, 20).
  const Bitmap picture = p.Draw({31, 41}, {31, 41});
  EXPECT_EQ(std::accumulate(p.histogram.counts.begin(), p.histogram.counts.end(), 0), 1);
  EXPECT_EQ(p.histogram.at(10, 20), 1);
  ExpectOnlyLit(picture,
                [](int x, int y) { return (x == 20 || x == 21) && (y == 471 || y == 472); });
}

TEST(DrawScatter, ReversedRectangleCountsNothingAndKeepsRowZero) {
  Planes p;
  p.Fill([](int x, int) { return x % 256; }, [](int, int y) { return y % 256; });
  Bitmap old(512, 512);
  old.fill(0x102030);
  for (const auto& [c1, c2] :
       {std::pair{Point{50, 50}, Point{49, 60}}, std::pair{Point{50, 50}, Point{60, 49}}}) {
    const Bitmap picture = p.Draw(c1, c2, old);
    EXPECT_EQ(std::accumulate(p.histogram.counts.begin(), p.histogram.counts.end(), 0), 0);
    ExpectOnlyLit(picture, [](int, int) { return false; });
    for (int x = 0; x < 512; ++x)
      ASSERT_EQ(picture.pixel(x, 0), OnGrid(x, 0) ? kScatterGridColor : 0x102030) << x;
  }
}

TEST(DrawScatter, WholeSceneCountsEveryPixel) {
  Planes p;
  p.Fill([](int x, int y) { return (x * 7 + y) % 256; },
         [](int x, int y) { return (x ^ y) % 256; });
  const Bitmap whole = p.Draw({1, 1}, {512, 400});
  EXPECT_EQ(std::accumulate(p.histogram.counts.begin(), p.histogram.counts.end(), 0), 204800);
  ScatterHistogram expected;
  for (int y = 1; y <= 400; ++y)
    for (int x = 1; x <= 512; ++x) ++expected.at((x * 7 + y) % 256, (x ^ y) % 256);
  EXPECT_EQ(p.histogram.counts, expected.counts);
  // Corners beyond the planes count only what the planes hold.
  EXPECT_EQ(p.Draw({-20, -5}, {700, 450}), whole);
  EXPECT_EQ(p.histogram.counts, expected.counts);
}

TEST(DrawScatter, BrightnessFollowsTheCounts) {
  // 1000 pixels of (1, 1), 100 of (2, 2), 10 of (3, 3), 1 of (4, 4), the rest
  // outside the rectangle: lines 1..2 of 512 plus 2 x 100 gives the counts.
  Planes p;
  p.Fill(
      [](int x, int y) {
        const int n = (y - 1) * 512 + (x - 1);
        return n < 1000 ? 1 : n < 1100 ? 2 : n < 1110 ? 3 : n < 1111 ? 4 : 9;
      },
      [](int x, int y) {
        const int n = (y - 1) * 512 + (x - 1);
        return n < 1000 ? 1 : n < 1100 ? 2 : n < 1110 ? 3 : n < 1111 ? 4 : 9;
      });
  const Bitmap picture = p.Draw({1, 1}, {512, 3});
  EXPECT_EQ(p.histogram.at(9, 9), 1536 - 1111);
  // M is now 1000.
  EXPECT_EQ(picture.pixel(CellLeft(1), CellTop(1)), kWhite);
  EXPECT_EQ(picture.pixel(CellLeft(2), CellTop(2)), Grey(170));
  EXPECT_EQ(picture.pixel(CellLeft(3), CellTop(3)), Grey(85));
  EXPECT_EQ(picture.pixel(CellLeft(4), CellTop(4)), kBlack);
}

// The diagram as the plain definition draws it: a logarithm for every cell.
Bitmap ReferenceDiagram(const ScatterHistogram& h, Bitmap picture) {
  const std::int32_t m = *std::max_element(h.counts.begin(), h.counts.end());
  if (picture.width() != 512 || picture.height() != 512) picture.resize(512, 512);
  for (int b = 0; b < 256; ++b)
    for (int a = 0; a < 256; ++a)
      FillScatterCell(picture, a, b, Grey(ScatterBrightness(h.at(a, b), m)));
  DrawScatterGrid(picture);
  return picture;
}

// Whole diagrams against the definition, with counts on the thresholds: the
// powers of 2 below a largest count of 2^16, and of 3 and 5 beside them.
TEST(DrawScatter, PicturesEqualTheDefinitionAtTheThresholds) {
  std::vector<std::int32_t> counts;
  for (std::int32_t c = 1; c <= 65536; c *= 2) counts.push_back(c);
  for (std::int32_t c = 3; c < 65536; c *= 3) counts.push_back(c);
  for (std::int32_t c = 5; c < 65536; c *= 5) counts.push_back(c);
  for (std::int32_t c = 6; c < 40; ++c) counts.push_back(c);
  Planes p;
  int n = 0;
  for (std::size_t i = 0; i < counts.size(); ++i)
    for (std::int32_t k = 0; k < counts[i] && n < kBandWidth * kBandHeight; ++k, ++n) {
      p.first->cells[n] = static_cast<std::uint8_t>(i * 37 % 256);
      p.second->cells[n] = static_cast<std::uint8_t>(i * 11 % 256);
    }
  for (; n < kBandWidth * kBandHeight; ++n) {  // the rest: ones and twos
    p.first->cells[n] = static_cast<std::uint8_t>(n % 253);
    p.second->cells[n] = static_cast<std::uint8_t>(200 + n / 253 % 50);
  }
  Bitmap old(512, 512);
  old.fill(0x102030);
  for (const auto& [c1, c2] :
       {std::pair{Point{1, 1}, Point{512, 400}}, std::pair{Point{1, 1}, Point{512, 128}},
        std::pair{Point{100, 7}, Point{300, 9}}}) {
    const Bitmap picture = p.Draw(c1, c2, old);
    EXPECT_EQ(picture, ReferenceDiagram(p.histogram, old));
  }
}

}  // namespace
}  // namespace quelvo
