/*
 * Chooses the corner of a tool window in two stages. PlaceToolWindow first tries four spots around
 * the main frame and returns the first that fits; failing that, it scores a grid of corners from
 * Positions by weighted OverlapArea and keeps the cheapest. The result depends on the arguments
 * alone.
 */
#include "scene/window_place.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace quelvo {

std::int64_t OverlapArea(const Box& a, const Box& b) {
  const int w = std::min(a.right(), b.right()) - std::max(a.left, b.left);
  const int h = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
  // Both sides are tested because boxes apart on both axes give two negatives, whose product would
  // be positive. Boxes that merely touch give 0.
  return w > 0 && h > 0 ? std::int64_t{w} * h : 0;
}

namespace {

bool Inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

// The positions tried along one axis: every step pixels, the last one that
// fits (the screen's far edge), and those that put the window's edge against
// an obstacle's edge, where the least covered place lies.
std::vector<int> Positions(int from, int room, int size, int step,
                           const std::vector<std::pair<int, int>>& edges) {
  std::vector<int> at;
  // A window larger than the room leaves from as the one candidate. With from 0, room 1024 and
  // size 224, last is 800.
  const int last = std::max(from, from + room - size);
  for (int v = from; v < last; v += step) at.push_back(v);
  at.push_back(last);
  for (const auto& [low, high] : edges)
    for (int v : {low - size, high})
      if (v >= from && v <= last) at.push_back(v);
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  return at;
}

}  // namespace

Point PlaceToolWindow(const Box& screen, const Box& mainFrame,
                      const std::vector<Obstacle>& obstacles, int w, int h, int gap) {
  // std::clamp needs a low bound not above the high one, so w and h must not exceed the screen's
  // size.
  const int alignedTop = std::clamp(mainFrame.top, screen.top, screen.bottom() - h);
  const int alignedLeft = std::clamp(mainFrame.left, screen.left, screen.right() - w);
  const Box beside[] = {
      {mainFrame.right() + gap, alignedTop, w, h},
      {mainFrame.left - gap - w, alignedTop, w, h},
      {alignedLeft, mainFrame.bottom() + gap, w, h},
      {alignedLeft, mainFrame.top - gap - h, w, h},
  };
  for (const Box& b : beside)
    if (Inside(b, screen) && OverlapArea(b, mainFrame) == 0) return {b.left, b.top};

  // Over the main window: the least covered, never pixels first.
  constexpr int kStep = 8;
  // One never pixel must outweigh any plain cover: a 224 x 300 window wholly over a weight 64
  // label costs about 4.3 million, far below 2^32.
  constexpr std::int64_t kNeverWeight = std::int64_t{1} << 32;
  const Point preferred{screen.right() - w, alignedTop};
  Point best{screen.left, screen.top};
  std::int64_t bestCost = std::numeric_limits<std::int64_t>::max();
  std::int64_t bestDistance = 0;
  std::vector<std::pair<int, int>> columns, rows;
  for (const Obstacle& o : obstacles) {
    columns.emplace_back(o.box.left, o.box.right());
    rows.emplace_back(o.box.top, o.box.bottom());
  }
  const std::vector<int> xs = Positions(screen.left, screen.width, w, kStep, columns);
  // The obstacle edges matter here: under a label ending at y = 20, the 8 pixel steps offer 16 and
  // 24, and the edge adds 20 itself.
  for (int y : Positions(screen.top, screen.height, h, kStep, rows))
    for (int x : xs) {
      const Box b{x, y, w, h};
      std::int64_t cost = 0;
      for (const Obstacle& o : obstacles)
        cost += OverlapArea(b, o.box) * (o.never ? kNeverWeight : o.weight);
      const std::int64_t distance =
          std::int64_t{std::abs(x - preferred.x)} + std::abs(y - preferred.y);
      // Distance decides only between equal costs; on a full tie the first corner scanned stays,
      // the topmost and then the leftmost.
      if (cost < bestCost || (cost == bestCost && distance < bestDistance)) {
        bestCost = cost;
        bestDistance = distance;
        best = {x, y};
      }
    }
  return best;
}

}  // namespace quelvo
