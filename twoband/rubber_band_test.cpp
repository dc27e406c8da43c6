#include "twoband/rubber_band.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace quelvo {
namespace {

Bitmap Patterned(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(x, y, static_cast<Color>((x * 131 + y * 977) & 0xFFFFFF));
  return b;
}

// The pixels one outline inverts: its border, less the start and the corner.
std::set<std::pair<int, int>> Outline(Point s, Point p) {
  std::set<std::pair<int, int>> border;
  const int x0 = std::min(s.x, p.x), x1 = std::max(s.x, p.x);
  const int y0 = std::min(s.y, p.y), y1 = std::max(s.y, p.y);
  if (x0 == x1 || y0 == y1) return border;
  for (int x = x0; x <= x1; ++x) border.insert({x, s.y}), border.insert({x, p.y});
  for (int y = y0; y <= y1; ++y) border.insert({s.x, y}), border.insert({p.x, y});
  border.erase({s.x, s.y});
  border.erase({p.x, p.y});
  return border;
}

void ExpectInvertedExactly(const Bitmap& before, const Bitmap& after,
                           const std::set<std::pair<int, int>>& pixels) {
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) {
      const bool inverted = pixels.count({x, y}) > 0;
      const Color want = inverted ? (~before.pixel(x, y) & 0xFFFFFF) : before.pixel(x, y);
      ASSERT_EQ(after.pixel(x, y), want) << x << "," << y;
    }
}

TEST(RubberBand, InvertsTheOutlineButStartAndCornerAndRestoresWhenRepeated) {
  const Bitmap before = Patterned(64, 48);
  struct Case {
    Point s, p;
  };
  for (const Case& c : {Case{{10, 20}, {15, 25}}, Case{{30, 40}, {3, 2}}, Case{{5, 5}, {6, 6}},
                        Case{{5, 5}, {5, 30}}, Case{{5, 5}, {40, 5}}, Case{{7, 7}, {7, 7}}}) {
    Bitmap picture = before;
    RubberBand(picture, c.s, c.p);
    ExpectInvertedExactly(before, picture, Outline(c.s, c.p));
    RubberBand(picture, c.s, c.p);
    EXPECT_EQ(picture, before);
  }
}

TEST(RubberBand, MovesLeaveOnlyTheLastOutline) {
  // The mouse-move sequence: erase the outline to the previous point, draw the
  // one to the current point. At the mouse-down the previous point is the start.
  const Bitmap before = Patterned(64, 48);
  Bitmap picture = before;
  const Point s{20, 10};
  Point previous = s;
  for (const Point p : {Point{30, 30}, Point{25, 40}, Point{50, 12}}) {
    RubberBand(picture, s, previous);
    RubberBand(picture, s, p);
    previous = p;
  }
  ExpectInvertedExactly(before, picture, Outline(s, {50, 12}));
}

TEST(RubberBand, ClippedToThePicture) {
  const Bitmap before = Patterned(512, 400);
  Bitmap picture = before;
  RubberBand(picture, {500, 390}, {3000, -2500});
  std::set<std::pair<int, int>> inside;
  for (int x = 501; x < 512; ++x) inside.insert({x, 390});
  for (int y = 0; y < 390; ++y) inside.insert({500, y});
  ExpectInvertedExactly(before, picture, inside);
  RubberBand(picture, {500, 390}, {3000, -2500});
  EXPECT_EQ(picture, before);
  RubberBand(picture, {-100, -100}, {-5, 900});
  EXPECT_EQ(picture, before);
}

// A drag's end is limited only beyond the far edges of the scene; before the
// first column or line it stays, so a reversed rectangle stays reversed.
TEST(DragEnd, IsLimitedOnlyBeyondTheFarEdges) {
  struct Case {
    Point in, out;
  };
  for (const Case& k : {Case{{-5, 10}, {-5, 10}}, Case{{600, 450}, {511, 399}},
                        Case{{3, -1}, {3, -1}}, Case{{511, 399}, {511, 399}}}) {
    EXPECT_EQ(LimitToScene(k.in), k.out);
  }
}

TEST(CarryOutlines, InvertedPixelsStayInvertedOverTheNewComposite) {
  // Three pixels: one plain, one inverted by an outline, one inverted twice.
  Bitmap before(3, 1), after(3, 1), overlay(3, 1);
  before.setPixel(0, 0, RGB(10, 20, 30));
  before.setPixel(1, 0, RGB(10, 20, 30));
  before.setPixel(2, 0, RGB(0, 0, 0));
  after.setPixel(0, 0, RGB(40, 50, 60));
  after.setPixel(1, 0, RGB(40, 50, 60));
  after.setPixel(2, 0, RGB(255, 255, 255));
  overlay.setPixel(0, 0, RGB(10, 20, 30));
  overlay.setPixel(1, 0, RGB(245, 235, 225));
  overlay.setPixel(2, 0, RGB(0, 0, 0));
  CarryOutlines(before, after, overlay);
  EXPECT_EQ(overlay.pixel(0, 0), RGB(40, 50, 60));
  EXPECT_EQ(overlay.pixel(1, 0), RGB(215, 205, 195));
  EXPECT_EQ(overlay.pixel(2, 0), RGB(255, 255, 255));

  // Real outlines: the carried overlay is the new composite with the same
  // outlines drawn, whatever their overlaps.
  const Bitmap oldComposite = Patterned(40, 30);
  Bitmap newComposite(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) newComposite.setPixel(x, y, Grey((x * 7 + y) % 256));
  const std::pair<Point, Point> drags[] = {
      {{2, 3}, {20, 25}}, {{10, 1}, {35, 12}}, {{5, 5}, {5, 9}}};
  Bitmap carried = oldComposite, want = newComposite;
  for (const auto& [s, p] : drags) {
    RubberBand(carried, s, p);
    RubberBand(want, s, p);
  }
  CarryOutlines(oldComposite, newComposite, carried);
  EXPECT_EQ(carried, want);

  // An overlay never filled takes the new composite.
  Bitmap empty;
  CarryOutlines(oldComposite, newComposite, empty);
  EXPECT_EQ(empty, newComposite);
}

}  // namespace
}  // namespace quelvo
