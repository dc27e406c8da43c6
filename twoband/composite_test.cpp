/*
 * Compares composites of synthetic planes with expected colours, first for single properties such
 * as channel assignment, separate ranges and corner cells, then pixel by pixel against
 * CompositeLevel for both vector widths. The last test makes the stretch fail and checks that the
 * picture stays as it was.
 */
#include "twoband/composite.h"

#include <gtest/gtest.h>

#include <memory>

#include "scene/errors.h"

namespace quelvo {
namespace {

// Builds a plane from a function of zero-based picture coordinates; the cells themselves count
// from 1, hence the shift by one in both directions.
std::unique_ptr<BandPlane> Plane(int (*level)(int x, int y)) {
  auto plane = std::make_unique<BandPlane>();
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) plane->at(x + 1, y + 1) = level(x, y);
  return plane;
}

// The range 0..255 leaves levels as they are, so equal red, green and blue must give the band's
// own level.
TEST(PaintComposite, SameBandTwiceIsGreyEqualToTheBand) {
  auto band = Plane([](int x, int y) { return (x + 3 * y) % 256; });
  Bitmap picture;
  PaintComposite(*band, *band, {0, 255}, {0, 255}, picture);
  ASSERT_EQ(picture.width(), 512);
  ASSERT_EQ(picture.height(), 400);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 512; ++x) ASSERT_EQ(picture.pixel(x, y), Grey((x + 3 * y) % 256));
}

TEST(PaintComposite, FirstBandIsCyanSecondIsRed) {
  auto first = Plane([](int, int) { return 200; });
  auto second = Plane([](int, int) { return 50; });
  Bitmap picture;
  PaintComposite(*first, *second, {0, 255}, {0, 255}, picture);
  for (int y = 0; y < 400; y += 7)
    for (int x = 0; x < 512; x += 5) ASSERT_EQ(picture.pixel(x, y), RGB(50, 200, 200));
}

TEST(PaintComposite, EachBandThroughItsOwnRange) {
  // Level per column; the first band through 0..82, the second inverted.
  auto band = Plane([](int x, int) { return x % 256; });
  Bitmap picture;
  PaintComposite(*band, *band, {0, 82}, {255, 0}, picture);
  struct Case {
    int level, cyan, red;
  };
  // Level 41 through 0..82 is 41 * 255 / 82 = 127.5, cut to 127, and through 255..0 it is 255 - 41
  // = 214. Level 200 lies above 82 and stays at 255.
  for (const Case& c : {Case{0, 0, 255}, Case{41, 127, 214}, Case{82, 255, 173}, Case{200, 255, 55},
                        Case{255, 255, 0}}) {
    const Color p = picture.pixel(c.level, 10);
    EXPECT_EQ(GreenOf(p), c.cyan) << c.level;
    EXPECT_EQ(BlueOf(p), c.cyan) << c.level;
    EXPECT_EQ(RedOf(p), c.red) << c.level;
  }
}

// The cells not set here are expected to be zero, which the black pixel beside the first corner
// confirms.
TEST(PaintComposite, CornersShowFirstAndLastCell) {
  BandPlane first, second;
  first.at(1, 1) = 11;
  second.at(1, 1) = 22;
  first.at(512, 400) = 33;
  second.at(512, 400) = 44;
  Bitmap picture;
  PaintComposite(first, second, {0, 255}, {0, 255}, picture);
  EXPECT_EQ(picture.pixel(0, 0), RGB(22, 11, 11));
  EXPECT_EQ(picture.pixel(511, 399), RGB(44, 33, 33));
  EXPECT_EQ(picture.pixel(1, 0), kBlack);
}

// Both vector widths against the pixel-by-pixel definition.
TEST(PaintComposite, BothWidthsEqualTheDefinition) {
  auto first = std::make_unique<BandPlane>();
  auto second = std::make_unique<BandPlane>();
  // A fixed seed repeats the same levels on each run; two different bytes of the state feed the
  // two planes.
  std::uint32_t state = 9;
  for (std::size_t i = 0; i < first->cells.size(); ++i) {
    state = state * 1664525 + 1013904223;
    first->cells[i] = static_cast<std::uint8_t>(state >> 24);
    second->cells[i] = static_cast<std::uint8_t>(state >> 16);
  }
  // The pairs cover unchanged levels, a narrow range with an inverted one, and limits beyond
  // 0..255 with limits one level apart.
  const DisplayRange ranges[][2] = {
      {{0, 255}, {0, 255}}, {{0, 82}, {255, 0}}, {{-100, 400}, {40, 41}}};
  for (const auto& range : ranges)
    for (const VectorWidth width : {VectorWidth::Widest, VectorWidth::Baseline}) {
      Bitmap picture;
      PaintComposite(*first, *second, range[0], range[1], picture, width);
      for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 512; ++x) {
          const int c = CompositeLevel(first->at(x + 1, y + 1), range[0].lower, range[0].upper);
          const int r = CompositeLevel(second->at(x + 1, y + 1), range[1].lower, range[1].upper);
          ASSERT_EQ(picture.pixel(x, y), RGB(r, c, c)) << x << "," << y;
        }
    }
}

TEST(PaintComposite, EqualLimitsFailBeforeTheFirstPixel) {
  BandPlane plane;
  // Each band's range is degenerate once while the other is valid, so a failure in either table is
  // caught.
  for (const auto& [firstRange, secondRange] :
       {std::pair{DisplayRange{0, 0}, DisplayRange{0, 255}},
        std::pair{DisplayRange{0, 255}, DisplayRange{7, 7}}}) {
    Bitmap picture(512, 400);
    picture.fill(0x123456);
    try {
      PaintComposite(plane, plane, firstRange, secondRange, picture);
      FAIL() << "no failure";
    } catch (const QuelvoError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::FloatZeroDivide);
    }
    EXPECT_EQ(picture.pixel(0, 0), 0x123456u);
  }
  // The picture must not even be given its size, since the resize comes after the tables.
  Bitmap empty;
  EXPECT_THROW(PaintComposite(plane, plane, {0, 0}, {0, 0}, empty), QuelvoError);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace quelvo
