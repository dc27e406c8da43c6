#include "scene/magnifier.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quelvo {
namespace {

// Pictures written as rows of letters, one letter a pixel.
Bitmap Picture(const std::vector<std::string>& rows, const std::map<char, Color>& colours) {
  Bitmap b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) b.setPixel(x, y, colours.at(rows[y][x]));
  return b;
}

void ExpectPicture(const Bitmap& got, const std::vector<std::string>& rows,
                   const std::map<char, Color>& colours) {
  const Bitmap want = Picture(rows, colours);
  ASSERT_EQ(got.width(), want.width());
  ASSERT_EQ(got.height(), want.height());
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      EXPECT_EQ(got.pixel(x, y), want.pixel(x, y)) << "(" << x << ", " << y << ") of " << rows[y];
}

const Color kDark = RGB(10, 20, 30);
const std::map<char, Color> kColours = {
    {'a', RGB(200, 0, 0)},    {'b', RGB(0, 200, 0)}, {'c', RGB(0, 0, 200)},
    {'d', Grey(50)},          {'e', kDark},          {'f', Grey(250)},
    {'g', RGB(250, 250, 0)},  {'h', Grey(130)},      {'i', RGB(0, 250, 250)},
    {'o', kMagnifierOutside}, {'W', kWhite},         {'K', kBlack},
};
const std::vector<std::string> kSource = {"abc", "def", "ghi"};

TEST(Magnify, BlocksAroundTheCentreWithItsRing) {
  // Zoom 2 into 6 x 6: the centre block (e) at (2, 2); the ring just outside
  // it, white because e is dark.
  ExpectPicture(Magnify(Picture(kSource, kColours), {1, 1}, 2, 6, 6),
                {
                    "aabbcc",
                    "aWWWWc",
                    "dWeeWf",
                    "dWeeWf",
                    "gWWWWi",
                    "gghhii",
                },
                kColours);
}

TEST(Magnify, CellsBeyondThePictureAreNeutral) {
  // The top-left corner pixel (a, dark red: a white ring) in the middle; the
  // cells left of and above the picture are the neutral grey.
  ExpectPicture(Magnify(Picture(kSource, kColours), {0, 0}, 2, 6, 6),
                {
                    "oooooo",
                    "oWWWWo",
                    "oWaaWb",
                    "oWaaWb",
                    "oWWWWe",
                    "ooddee",
                },
                kColours);
  // The bottom-right corner (i, light: a black ring) at zoom 1 into 5 x 3,
  // the centre at (2, 1): the last column and the row below are outside.
  ExpectPicture(Magnify(Picture(kSource, kColours), {2, 2}, 1, 5, 3),
                {
                    "dKKKo",
                    "gKiKo",
                    "oKKKo",
                },
                kColours);
}

TEST(Magnify, GridFromZoomEightAndTheRingOnIt) {
  const Color p = Grey(20);
  const Color q = RGB(200, 100, 0);
  Bitmap source(2, 1);
  source.setPixel(0, 0, p);
  source.setPixel(1, 0, q);
  // Zoom 8 into 24 x 8, centre p: its block at x 8..15, rows 0..7; q's at
  // x 16..23. The grid is each block's first column and row; the ring (white
  // over dark p) lies on the grid lines x 8 and x 16 and row 0.
  const Bitmap m = Magnify(source, {0, 0}, 8, 24, 8);
  EXPECT_EQ(m.pixel(3, 3), kMagnifierOutside);
  EXPECT_EQ(m.pixel(7, 0), kMagnifierOutside);  // no grid beyond the picture
  EXPECT_EQ(m.pixel(9, 1), p);
  EXPECT_EQ(m.pixel(15, 7), p);
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(m.pixel(8, y), kWhite) << y;
    EXPECT_EQ(m.pixel(16, y), kWhite) << y;
  }
  EXPECT_EQ(m.pixel(12, 0), kWhite);
  EXPECT_EQ(m.pixel(17, 0), GridShade(q));
  EXPECT_EQ(GridShade(q), RGB(136, 164, 64));
  EXPECT_EQ(m.pixel(17, 1), q);
  EXPECT_EQ(m.pixel(23, 7), q);

  // Zoom 4: no grid at all, the ring outside the block (x 9 and 14 of 24).
  const Bitmap m4 = Magnify(source, {0, 0}, 4, 24, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) {
      const Color c = m4.pixel(x, y);
      EXPECT_TRUE(c == p || c == q || c == kMagnifierOutside || c == kWhite) << x << "," << y;
    }
  EXPECT_EQ(m4.pixel(10, 2), p);
  EXPECT_EQ(m4.pixel(14, 2), kWhite);
  EXPECT_EQ(m4.pixel(15, 2), q);
}

TEST(Magnify, ShadesAndDegenerateCases) {
  EXPECT_EQ(GridShade(RGB(0, 128, 255)), RGB(64, 64, 191));
  EXPECT_EQ(OutlineColor(Grey(128)), kBlack);
  EXPECT_EQ(OutlineColor(Grey(127)), kWhite);
  EXPECT_EQ(OutlineColor(RGB(0, 0, 255)), kWhite);  // blue is dark

  const Bitmap source = Picture(kSource, kColours);
  EXPECT_TRUE(Magnify(source, {1, 1}, 8, 0, 10).empty());
  EXPECT_TRUE(Magnify(source, {1, 1}, 8, 10, -1).empty());
  // Zoom 0 counts as 1; without the ring, zoom 1 on the top-left pixel of a
  // same-size result is the picture itself.
  EXPECT_EQ(Magnify(source, {0, 0}, 0, 3, 3, {kMagnifierOutside, false}),
            Magnify(source, {0, 0}, 1, 3, 3, {kMagnifierOutside, false}));
  EXPECT_EQ(Magnify(source, {1, 1}, 1, 3, 3, {kMagnifierOutside, false}), source);
  // A centre far outside: only the neutral grey and the ring (black over it).
  const Bitmap far = Magnify(source, {-100, 50}, 16, 40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const Color c = far.pixel(x, y);
      EXPECT_TRUE(c == kMagnifierOutside || c == kBlack);
    }
  // An empty source is all outside.
  EXPECT_EQ(Magnify(Bitmap(), {0, 0}, 2, 4, 4, {RGB(1, 2, 3), false}).pixel(1, 1), RGB(1, 2, 3));
  // The source pixel under a point of the enlargement.
  EXPECT_EQ(MagnifiedSourcePixel({5, 5}, 4, 20, 20, 8, 8), (Point{5, 5}));
  EXPECT_EQ(MagnifiedSourcePixel({5, 5}, 4, 20, 20, 7, 12), (Point{4, 6}));
}

}  // namespace
}  // namespace quelvo
