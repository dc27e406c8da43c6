/*
 * Pins down the raster rules of Bitmap with small pictures whose pixels are read back after
 * drawing. The first tests take one rule at a time: end points, inversion, dotted gaps, reversed
 * rectangles, clipping and copying. The last one draws the same line twice, once through lineTo
 * and once through a plain stepping loop, and demands equal pictures for every mix of pen,
 * direction and position it lists.
 */
#include "scene/bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quelvo {
namespace {

TEST(Bitmap, StartsWhite) {
  Bitmap b(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b.pixel(x, y), kWhite);
}

TEST(Bitmap, LineOmitsItsEndPoint) {
  Bitmap b(10, 10);
  b.pen = {kBlack};
  b.moveTo(2, 3);
  b.lineTo(6, 3);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(b.pixel(x, 3), x >= 2 && x < 6 ? kBlack : kWhite) << x;
  b.moveTo(1, 9);
  b.lineTo(1, 5);  // upward
  for (int y = 0; y < 10; ++y) EXPECT_EQ(b.pixel(1, y), y > 5 ? kBlack : kWhite) << y;
  EXPECT_EQ(b.penPos(), (Point{1, 5}));
}

TEST(Bitmap, InvertingPenTwiceRestores) {
  Bitmap b(8, 8);
  b.fillRect(0, 0, 4, 8, RGB(10, 20, 30));
  const Bitmap before = b;
  b.pen = {kBlack, PenStyle::Solid, PenMode::Not};
  b.moveTo(0, 4);
  b.lineTo(8, 4);
  // Each channel becomes 255 minus itself: 10, 20, 30 turn into 245, 235, 225, and the white at
  // column 6 turns black.
  EXPECT_EQ(b.pixel(1, 4), RGB(245, 235, 225));
  EXPECT_EQ(b.pixel(6, 4), kBlack);
  b.moveTo(0, 4);
  b.lineTo(8, 4);
  // Equality compares size and pixels but neither pen nor pen position, so the changed pen does
  // not matter here.
  EXPECT_EQ(b, before);
}

TEST(Bitmap, DottedGapsKeepWhatIsUnder) {
  Bitmap b(10, 1);
  b.fill(RGB(1, 2, 3));
  b.pen = {kBlack, PenStyle::Dot};
  b.moveTo(0, 0);
  b.lineTo(10, 0);
  int painted = 0;
  for (int x = 0; x < 10; ++x) {
    const Color c = b.pixel(x, 0);
    EXPECT_TRUE(c == kBlack || c == RGB(1, 2, 3));
    painted += c == kBlack;
  }
  EXPECT_GT(painted, 0);
  EXPECT_LT(painted, 10);
}

TEST(Bitmap, FillRectNormalAndReversed) {
  Bitmap b(4, 10);
  b.fillRect(0, 2, 2, 4, kBlack);  // rows 2..3, columns 0..1
  for (int y = 0; y < 10; ++y) EXPECT_EQ(b.pixel(0, y) == kBlack, y == 2 || y == 3) << y;
  EXPECT_EQ(b.pixel(2, 2), kWhite);
  Bitmap r(4, 10);
  r.fillRect(0, 7, 2, 5, kBlack);  // top > bottom: rows 6..7
  for (int y = 0; y < 10; ++y) EXPECT_EQ(r.pixel(1, y) == kBlack, y == 6 || y == 7) << y;
  Bitmap clip(4, 4);
  clip.fillRect(-5, -5, 100, 100, kBlack);  // clipped, no overrun
  EXPECT_EQ(clip.pixel(3, 3), kBlack);
}

TEST(Bitmap, LinesAreClippedAndCopiesIndependent) {
  Bitmap b(5, 5);
  b.pen = {kBlack};
  b.moveTo(-10, 2);
  b.lineTo(20, 2);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(b.pixel(x, 2), kBlack);
  Bitmap copy = b;
  copy.setPixel(0, 2, kWhite);
  EXPECT_EQ(b.pixel(0, 2), kBlack);
  Bitmap dst(3, 3);
  // Five pixels are asked for, but from column 1 a picture 3 wide has room for two; the other
  // three are clipped.
  dst.copyRect(1, 1, b, 0, 2, 5, 1);
  EXPECT_EQ(dst.pixel(1, 1), kBlack);
  EXPECT_EQ(dst.pixel(2, 1), kBlack);
  EXPECT_EQ(dst.pixel(0, 1), kWhite);
}

// Lines along a row or a column take a direct route; the plain Bresenham walk
// with one clipped plot per step is the definition they must equal, dotted
// phase, inverting pen, clipping and pen position included.
void ReferenceLine(Bitmap& b, Point from, Point to) {
  int x0 = from.x, y0 = from.y;
  const int dx = std::abs(to.x - x0), dy = -std::abs(to.y - y0);
  const int sx = x0 < to.x ? 1 : -1, sy = y0 < to.y ? 1 : -1;
  // dy is kept negative, so err starts as dx - |dy|. On a row dy is 0 and the y branch is not
  // taken; on a column the same holds for x.
  int err = dx + dy, step = 0;
  while (x0 != to.x || y0 != to.y) {
    // step also counts the positions outside the picture, so the dots keep their phase from the
    // line's start: from -9 along a row, the columns 1, 3 and 5 are painted.
    if ((b.pen.style == PenStyle::Solid || step % 2 == 0) && b.contains(x0, y0))
      b.setPixel(x0, y0, b.pen.mode == PenMode::Not ? (~b.pixel(x0, y0) & 0xFFFFFF) : b.pen.color);
    ++step;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

TEST(Bitmap, RowAndColumnLinesEqualTheStepByStepWalk) {
  // The picture spans 0 to 6, so these lie outside, on the border and inside. Equal pairs give
  // lines of no length, which paint nothing.
  const int ends[] = {-9, -1, 0, 1, 4, 6, 7, 8, 13};
  for (const Pen pen :
       {Pen{RGB(9, 8, 7)}, Pen{RGB(9, 8, 7), PenStyle::Dot},
        Pen{kBlack, PenStyle::Solid, PenMode::Not}, Pen{kBlack, PenStyle::Dot, PenMode::Not}})
    for (const int fixed : {-1, 0, 3, 6, 7})
      for (const int from : ends)
        for (const int to : ends)
          for (const bool vertical : {false, true}) {
            const Point a = vertical ? Point{fixed, from} : Point{from, fixed};
            const Point b = vertical ? Point{fixed, to} : Point{to, fixed};
            Bitmap fast(7, 7), reference(7, 7);
            // Columns 0 to 2 are coloured and the rest stay white, so the inverting pen meets two
            // backgrounds.
            for (Bitmap* m : {&fast, &reference}) {
              m->fillRect(0, 0, 3, 7, RGB(1, 2, 3));
              m->pen = pen;
            }
            fast.moveTo(a.x, a.y);
            fast.lineTo(b.x, b.y);
            ReferenceLine(reference, a, b);
            ASSERT_EQ(fast, reference) << a.x << "," << a.y << " to " << b.x << "," << b.y;
            ASSERT_EQ(fast.penPos(), b);
          }
}

}  // namespace
}  // namespace quelvo
