// Tavisk's categories and the boxes the student drags on the scatter diagram:
// every pair of grey levels inside a box takes the category's code in the
// feature-space map.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scene/bitmap.h"
#include "twoband/categories.h"

namespace quelvo::tavisk {

// One category of the level slicer. The bounds are inclusive grey levels of
// the category's last box, first band (Low1..High1) by second band
// (Low2..High2), as the drag gave them; they may lie outside 0..255 or be
// reversed (see FillCategoryBox).
struct TCategory {
  std::int32_t Code = 0;
  std::string Title;  // nothing sets or reads it
  std::int32_t Low1 = 0;
  std::int32_t High1 = 0;
  std::int32_t Low2 = 0;
  std::int32_t High2 = 0;
  quelvo::Color Color = 0;
};

// Records 0..6 by code; record 0 is never written.
using CategoryTable = std::array<TCategory, kCategoryCount + 1>;

// Sets the category's bounds from a box dragged on the 512 x 512 diagram from
// start (top left) to end (bottom right), picture pixels:
//   Low1 = start.x div 2, High1 = end.x div 2,
//   Low2 = (512 - end.y) div 2, High2 = (512 - start.y) div 2,
// div truncating toward zero: the cells that share a pixel with the dragged
// rectangle. A start on row 0 gives High2 = 256, and an end outside the
// picture gives bounds outside 0..255; they are stored as they come.
void SetCategoryBox(TCategory& category, Point start, Point end);

// Writes the low 8 bits of Code into every map entry [a][b] with
// Low1 <= a <= High1 and Low2 <= b <= High2 that the map has; entries outside
// the box are untouched, so a later box overwrites an earlier one where they
// overlap. A reversed box (High1 < Low1 or High2 < Low2) writes nothing. Bounds
// beyond the map are limited to it (a low bound below 0 to 0, a high bound
// above 255 to 255), which keeps a reversed box reversed: the box dragged
// partly off the diagram fills the cells of the part on it.
void FillCategoryBox(const TCategory& category, FeatureSpaceMap& map);

}  // namespace quelvo::tavisk
