// The two-dimensional histogram of the two bands over a rectangle and its
// scatter diagram: a 512 x 512 picture in which the pair (a, b) of first- and
// second-band levels is a 2 x 2 cell whose grey grows with the logarithm of
// its count, first band to the right, second band upwards, with a dotted grid
// every 50 levels.
#pragma once

#include <array>
#include <cstdint>

#include "scene/band_file.h"
#include "scene/bitmap.h"
#include "scene/precision.h"

namespace quelvo {

constexpr int kScatterSize = 512;
constexpr Color kScatterGridColor = 0x808080;

// Counts indexed [a][b]: a = first-band level, b = second-band level.
struct ScatterHistogram {
  std::array<std::int32_t, 256 * 256> counts{};
  std::int32_t& at(int a, int b) { return counts[a * 256 + b]; }
  std::int32_t at(int a, int b) const { return counts[a * 256 + b]; }
};

// The cell of the pair (a, b) covers columns 2a..2a + 1 and rows
// 511 - 2b..512 - 2b; row 512 lies outside the picture, so the cells of b = 0
// are one row high and row 0 belongs to no cell.
constexpr int CellLeft(int a) {
  return 2 * a;
}
constexpr int CellTop(int b) {
  return 511 - 2 * b;
}
// The pair of a picture position: column x belongs to level x div 2, row y to
// level (512 - y) div 2 (row 0 gives 256, which is no level).
constexpr int LevelOfColumn(int x) {
  return x / 2;
}
constexpr int LevelOfRow(int y) {
  return (512 - y) / 2;
}

// Paints the cell of (a, b) in the colour, clipped to the picture.
void FillScatterCell(Bitmap& picture, int a, int b, Color color);

// The grey level of a cell with count h when the largest count is m:
// 0 for h = 0, 255 for h = m, else trunc(ln h / ln m * 256) in extended
// precision.
std::int32_t ScatterBrightness(std::int32_t h, std::int32_t m);

// ScatterBrightness(h, m) for every count h = 0..m of one diagram, bit for
// bit, without a logarithm per cell. For a fixed m the level never falls as h
// grows, so it is fixed by the least count of each level: m^(e/256) rounded
// up, found once per diagram; where m^(e/256) lies within a thousandth of a
// whole number (the only place where the rounding of the logarithms could
// decide), the threshold is settled by ScatterBrightness itself. Counts from
// 4096 up (at most 50 cells of a scene) are worked out directly.
class ScatterLevels {
 public:
  explicit ScatterLevels(std::int32_t m);
  std::int32_t operator()(std::int32_t h) const {
    return static_cast<std::uint32_t>(h) < static_cast<std::uint32_t>(limit_)
               ? table_[h]
               : ScatterBrightness(h, m_);
  }

 private:
  static constexpr std::int32_t kTableSize = 4096;
  std::int32_t m_;
  std::int32_t limit_;  // table_ holds the counts below min(m, kTableSize)
  std::array<std::uint8_t, kTableSize> table_{};
};

// The dotted grey grid: vertical lines from (x, 0) to (x, 512) for
// x = 100..500, then horizontal lines from (0, y) to (512, y) for
// y = 411, 311, 211, 111, 11.
void DrawScatterGrid(Bitmap& picture);

// Counts the pairs of the planes over the rectangle from corner1 to corner2
// (1-based plane indices, both inclusive, used as given: a corner2 left of or
// above corner1 counts nothing) and draws the diagram into the picture (made
// 512 x 512 if it is not; row 0 keeps what it held). Cells outside the planes
// are never read: the counting is limited to 1..512 x 1..400.
void DrawScatter(Point corner1, Point corner2, const BandPlane& first, const BandPlane& second,
                 ScatterHistogram& histogram, Bitmap& picture);

}  // namespace quelvo
