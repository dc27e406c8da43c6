#include "scene/window_place.h"

#include <gtest/gtest.h>

namespace quelvo {
namespace {

// A main window of 900 x 700 with a picture and a row of name fields, the
// magnifier 224 x 300 (frames included).
constexpr int kW = 224, kH = 300;

std::vector<Obstacle> Controls(int left, int top) {
  return {
      {{left + 8, top + 50, 512, 400}, false},    // a picture
      {{left + 530, top + 50, 360, 400}, false},  // another
      {{left + 150, top + 470, 720, 24}, true},   // name fields
      {{left, top, 900, 48}, true},               // title and menu bar
  };
}

bool CoversNever(Point at, const std::vector<Obstacle>& obstacles) {
  for (const Obstacle& o : obstacles)
    if (o.never && OverlapArea({at.x, at.y, kW, kH}, o.box) > 0) return true;
  return false;
}

TEST(WindowPlace, BesideTheMainWindowWhereThereIsRoom) {
  // 1280 x 1024: to the right, at the main window's top.
  const Box main{100, 40, 900, 700};
  EXPECT_EQ(PlaceToolWindow({0, 0, 1280, 1024}, main, Controls(100, 40), kW, kH, 8),
            (Point{1008, 40}));
  // The main window at the right: to its left.
  EXPECT_EQ(PlaceToolWindow({0, 0, 1280, 1024}, {370, 40, 900, 700}, {}, kW, kH, 8),
            (Point{138, 40}));
  // 1920 x 1080 at a scale of 1.5: 1280 x 720 pixels of layout, a panel of
  // 32, the main window centred: 190 on either side is too narrow, so it
  // goes over the main window, at the right where nothing is in the way.
  EXPECT_EQ(PlaceToolWindow({0, 32, 1280, 688}, {190, 32, 900, 688}, {}, kW, kH, 8),
            (Point{1280 - kW, 32}));
  const std::vector<Obstacle> controls = Controls(190, 32);
  const Point wide = PlaceToolWindow({0, 32, 1280, 688}, {190, 32, 900, 688}, controls, kW, kH, 8);
  EXPECT_FALSE(CoversNever(wide, controls)) << wide.x << ", " << wide.y;
}

TEST(WindowPlace, OverTheLeastWhereTheScreenIsFull) {
  // 1024 x 768 with the main window centred: no room beside it; the place
  // covers no field, label or menu, and of the pictures the least there is.
  const Box screen{0, 0, 1024, 768};
  const Box main{62, 34, 900, 700};
  const std::vector<Obstacle> controls = Controls(62, 34);
  const Point at = PlaceToolWindow(screen, main, controls, kW, kH, 8);
  EXPECT_FALSE(CoversNever(at, controls)) << at.x << ", " << at.y;
  EXPECT_GE(at.x, 0);
  EXPECT_LE(at.x + kW, 1024);
  EXPECT_LE(at.y + kH, 768);
  // Where every place covers a picture, the one that covers the least.
  const std::vector<Obstacle> full = {{{0, 0, 1024, 600}, false}, {{0, 700, 1024, 68}, true}};
  const Point least = PlaceToolWindow(screen, {0, 0, 1024, 768}, full, kW, 400, 8);
  EXPECT_EQ(least.y, 300);        // as low as it goes above the strip it must not cover
  EXPECT_EQ(least.x, 1024 - kW);  // at the right, as beside would be

  // A label weighs more than a picture: the place just below it, not on it.
  const std::vector<Obstacle> labelled = {{{0, 0, 1024, 768}, false, 1},
                                          {{800, 0, 224, 20}, false, 64}};
  EXPECT_EQ(PlaceToolWindow(screen, {0, 0, 1024, 768}, labelled, kW, 100, 8), (Point{800, 20}));
}

}  // namespace
}  // namespace quelvo
