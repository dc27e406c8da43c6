// Where Tavisk's boxes of different categories overlap: every pair of levels
// in two boxes takes the code of the box drawn later, so the earlier
// category loses those pairs. Plain computations for the category statistics;
// the texts are Tavisk's (full-width katakana).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "levelslice/category_box.h"

namespace quelvo::tavisk {

// A finished box as the drag gave its bounds (inclusive levels, possibly
// reversed or beyond 0..255), with its category's code.
struct DraggedBox {
  std::int32_t code = 0;
  std::int32_t low1 = 0, high1 = 0, low2 = 0, high2 = 0;
};

// The box a record holds (its last one).
DraggedBox BoxOf(const TCategory& category);

struct BoxOverlap {
  std::size_t earlier = 0;  // indices into the boxes, in drag order
  std::size_t later = 0;
  std::int32_t earlierCode = 0;
  std::int32_t laterCode = 0;
  // The common levels: first band low1..high1 by second band low2..high2.
  int low1 = 0, high1 = 0, low2 = 0, high2 = 0;
  std::int32_t pairs = 0;       // pairs of levels in both boxes
  std::int32_t laterKeeps = 0;  // of them, those the finished map gives the later
                                // box's code (a box drawn after both may take some)
};

// Every two boxes of different codes that share a pair of levels, limited to
// the 256 x 256 map as FillCategoryBox limits them (a reversed box, or one off
// the map, shares none), ordered by the earlier box, then the later. Boxes of
// the same code are not listed: their category holds the union.
std::vector<BoxOverlap> FindBoxOverlaps(const std::vector<DraggedBox>& boxesInDragOrder);

// One sentence per overlap (full-width katakana): which two categories, the
// common levels, how many pairs, and which wins there (the later one).
// names[k] is category k's name as the table shows it.
std::string BoxOverlapText(const BoxOverlap& overlap,
                           const std::array<std::string, kCategoryCount + 1>& names);

// All of them, one a line; when boxes of two or more codes were drawn and none
// overlaps, a sentence saying so; "" otherwise.
std::string BoxOverlapsText(const std::vector<DraggedBox>& boxesInDragOrder,
                            const std::array<std::string, kCategoryCount + 1>& names);

}  // namespace quelvo::tavisk
