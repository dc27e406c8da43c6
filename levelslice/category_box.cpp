#include "levelslice/category_box.h"

#include <algorithm>

namespace quelvo::tavisk {

namespace {

constexpr std::int32_t kLowestLevel = 0;
constexpr std::int32_t kHighestLevel = 255;

}  // namespace

void SetCategoryBox(TCategory& category, Point start, Point end) {
  category.Low1 = start.x / 2;
  category.High1 = end.x / 2;
  category.Low2 = (512 - end.y) / 2;
  category.High2 = (512 - start.y) / 2;
}

void FillCategoryBox(const TCategory& category, FeatureSpaceMap& map) {
  // Only the lower bound is raised and only the upper one lowered, so a
  // reversed box stays reversed and fills nothing.
  const std::int32_t low1 = std::max(category.Low1, kLowestLevel);
  const std::int32_t high1 = std::min(category.High1, kHighestLevel);
  const std::int32_t low2 = std::max(category.Low2, kLowestLevel);
  const std::int32_t high2 = std::min(category.High2, kHighestLevel);
  if (high1 < low1 || high2 < low2) return;
  const auto code = static_cast<std::uint8_t>(category.Code & 0xFF);
  // Every entry of the box gets the same code, so the order of the writes
  // cannot be seen; a column of b values is contiguous in the map.
  for (std::int32_t a = low1; a <= high1; ++a) {
    std::uint8_t* column = &map.at(a, 0);
    std::fill(column + low2, column + high2 + 1, code);
  }
}

}  // namespace quelvo::tavisk
