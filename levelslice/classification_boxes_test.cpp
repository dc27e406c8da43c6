#include "levelslice/classification_boxes.h"

#include <gtest/gtest.h>

#include <memory>

namespace quelvo::tavisk {
namespace {

TEST(ClassificationBoxes, BoxesFillTheMapInDragOrderOverAClearedMap) {
  auto map = std::make_unique<FeatureSpaceMap>();
  map->at(255, 255) = 5;  // left from before: the map starts cleared
  // Box 2 overlaps box 1 and wins where they meet; box 3 reaches off the map
  // and fills the part on it; box 4 is reversed and fills nothing.
  FillFeatureSpaceFromBoxes(
      {{1, 10, 20, 30, 40}, {2, 15, 25, 35, 45}, {3, -5, 2, 250, 300}, {4, 100, 90, 0, 10}}, *map);
  EXPECT_EQ(map->at(10, 30), 1);
  EXPECT_EQ(map->at(14, 40), 1);
  EXPECT_EQ(map->at(15, 35), 2);
  EXPECT_EQ(map->at(20, 40), 2);
  EXPECT_EQ(map->at(25, 45), 2);
  EXPECT_EQ(map->at(0, 255), 3);
  EXPECT_EQ(map->at(2, 250), 3);
  EXPECT_EQ(map->at(3, 250), 0);
  EXPECT_EQ(map->at(95, 5), 0);
  EXPECT_EQ(map->at(255, 255), 0);
  int filled = 0;
  for (const std::uint8_t code : map->codes) filled += code != 0;
  EXPECT_EQ(filled, 11 * 11 - 6 * 6 + 11 * 11 + 3 * 6);

  const TCategory record = CategoryOfBox({6, -1, 300, 256, -2});
  EXPECT_EQ(record.Code, 6);
  EXPECT_EQ(record.Low1, -1);
  EXPECT_EQ(record.High1, 300);
  EXPECT_EQ(record.Low2, 256);
  EXPECT_EQ(record.High2, -2);
}

}  // namespace
}  // namespace quelvo::tavisk
