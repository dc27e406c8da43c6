/*
 * Counts the pixels of each category, either from a painted map's colours or from kept codes, and
 * draws lines, crosses and box outlines on the scatter diagram. The drawing functions take levels
 * and convert them to pixels at two pixels per level, with b growing upwards. Each one puts the
 * picture's pen back as it found it.
 */
#include "twoband/category_report.h"

#include <algorithm>
#include <cmath>

#include "twoband/composite.h"
#include "twoband/scatter.h"

namespace quelvo {

// A typed name wins even for a code outside 1..6; such a code with nothing typed gives an empty
// name.
std::string CategoryName(int code, const std::string& typed) {
  if (!typed.empty() || code < 1 || code > kCategoryCount) return typed;
  return CategoryColorNames[code];
}

// Works back from colour to code, so categories that share a colour are all counted under the
// lowest of their codes, and one coloured black is counted as code 0. Pixels of any other colour
// are left out, so the counts may add up to less than the picture's area.
CategoryCounts CountCategoryMap(const Bitmap& painted, const CategoryColorTable& colors) {
  CategoryCounts counts{};
  const int width = std::min(painted.width(), kCompositeWidth);
  const int height = std::min(painted.height(), kCompositeHeight);
  for (int y = 0; y < height; ++y) {
    const Color* row = painted.row(y);
    // No $00BBGGRR colour has this value, so the first pixel of a row is looked up like any change
    // of colour.
    Color last = ~Color{0};
    int code = -1;  // the code of `last`: consecutive pixels mostly share one
    for (int x = 0; x < width; ++x) {
      if (row[x] != last) {
        last = row[x];
        code = -1;
        if (last == kBlack) code = 0;
        for (int k = 1; k <= kCategoryCount && code < 0; ++k)
          if (colors[k] == last) code = k;
      }
      if (code >= 0) ++counts[code];
    }
  }
  return counts;
}

// Codes above 6 join code 0, matching the black they are painted in. Every cell is counted, so the
// total is the size of the plane.
CategoryCounts CountCategoryCodes(const BandPlane& codes) {
  std::array<std::int32_t, 256> byCode{};
  for (const std::uint8_t code : codes.cells) ++byCode[code];
  CategoryCounts counts{};
  for (int code = 0; code < 256; ++code) counts[code <= kCategoryCount ? code : 0] += byCode[code];
  return counts;
}

// A kept picture of any other size is replaced by an empty diagram, black with the grid, so
// callers get the full scatter size either way.
Bitmap WholeSceneDiagram(const Bitmap& kept) {
  if (kept.width() == kScatterSize && kept.height() == kScatterSize) return kept;
  Bitmap diagram(kScatterSize, kScatterSize);
  diagram.fill(kBlack);
  DrawScatterGrid(diagram);
  return diagram;
}

namespace {

// Pixel-centre coordinates: pixel (x, y) covers [x, x + 1) x [y, y + 1).
double ColumnOf(double a) {
  // The centre of the left of a level's two columns: a = 120 gives 240.5, hence column 240.
  return 2 * a + 0.5;
}
double RowOf(double b) {
  // Rows run downwards: b = 0 gives 511.5, the bottom row, and b = 80 gives 351.5, the upper row
  // of its cell.
  return 511.5 - 2 * b;
}

// Liang-Barsky: clips the segment to [lo, hi] x [lo, hi]; false when nothing
// of it is left.
bool Clip(double& x0, double& y0, double& x1, double& y1, double lo, double hi) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - lo, hi - x0, y0 - lo, hi - y0};
  // A negative p enters the square across that side and raises t0; a positive p leaves it and
  // lowers t1. From x = -12 to 28 with lo = -2, p is -40 and q is -10, so t0 becomes 0.25 and the
  // segment starts at x = -2.
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: the division is impossible, and the segment is either wholly outside
    // it or not limited by it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  // Both ends are measured from the original start, which the next lines overwrite.
  const double sx = x0, sy = y0;
  x0 = sx + t0 * dx;
  y0 = sy + t0 * dy;
  x1 = sx + t1 * dx;
  y1 = sy + t1 * dy;
  return true;
}

}  // namespace

Point PixelOfLevels(LevelPoint p) {
  return {static_cast<std::int32_t>(std::floor(ColumnOf(p.a))),
          static_cast<std::int32_t>(std::floor(RowOf(p.b)))};
}

void DrawLevelLine(Bitmap& picture, LevelPoint from, LevelPoint to, Color color) {
  double x0 = ColumnOf(from.a), y0 = RowOf(from.b);
  double x1 = ColumnOf(to.a), y1 = RowOf(to.b);
  // Tested before clipping, because comparisons with NaN are false and would let it through to the
  // integer casts.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  // A margin of two pixels keeps the clipped ends off the picture's edge.
  if (!Clip(x0, y0, x1, y1, -2.0, kScatterSize + 2.0)) return;
  const Pen saved = picture.pen;
  picture.pen = {color, PenStyle::Solid, PenMode::Copy};
  picture.moveTo(static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)));
  picture.lineTo(static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)));
  picture.pen = saved;
}

void DrawLevelCross(Bitmap& picture, LevelPoint centre, int arm, Color color) {
  if (!std::isfinite(centre.a) || !std::isfinite(centre.b)) return;
  // Far outside the picture nothing shows; keep the integers small.
  const double x = std::clamp(ColumnOf(centre.a), -64.0, kScatterSize + 64.0);
  // Each axis is clamped on its own, so a centre far off in one direction keeps its place in the
  // other. With arm 5, a cross held at column -64 reaches no further than -59.
  const double y = std::clamp(RowOf(centre.b), -64.0, kScatterSize + 64.0);
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  const Pen saved = picture.pen;
  picture.pen = {color, PenStyle::Solid, PenMode::Copy};
  picture.moveTo(cx - arm, cy);
  picture.lineTo(cx + arm + 1, cy);
  picture.moveTo(cx, cy - arm);
  picture.lineTo(cx, cy + arm + 1);
  picture.pen = saved;
}

void DrawLevelBoxOutline(Bitmap& picture, int low1, int high1, int low2, int high2, Color color,
                         PenStyle style) {
  low1 = std::max(low1, 0);
  low2 = std::max(low2, 0);
  high1 = std::min(high1, 255);
  high2 = std::min(high2, 255);
  // Catches reversed limits as well as a box wholly off the diagram: 260..300 becomes 260..255
  // after the clamping and draws nothing.
  if (high1 < low1 || high2 < low2) return;
  // The outer pixels of the box's cells; the cells of b = 0 end at row 511.
  const int left = CellLeft(low1), right = CellLeft(high1) + 1;
  const int top = CellTop(high2), bottom = std::min(CellTop(low2) + 1, kScatterSize - 1);
  const Pen saved = picture.pen;
  picture.pen = {color, style, PenMode::Copy};
  picture.moveTo(left, top);
  picture.lineTo(right, top);
  picture.lineTo(right, bottom);
  picture.lineTo(left, bottom);
  picture.lineTo(left, top);
  picture.pen = saved;
}

}  // namespace quelvo
