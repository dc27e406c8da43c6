#include "twoband/category_map.h"

#include <gtest/gtest.h>

#include <memory>

#include "twoband/scatter.h"

namespace quelvo {
namespace {

CategoryColorTable Colors() {
  CategoryColorTable colors;
  for (int k = 0; k <= kCategoryCount; ++k) colors[k] = CategoryColors[k];
  colors[0] = 0x445566;  // record 0 is never drawn or painted
  return colors;
}

Bitmap Diagram() {
  Bitmap b(512, 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) b.setPixel(x, y, Grey((x + y) % 256));
  return b;
}

TEST(FeatureSpaceMap, ClearedMapDrawsTheDiagramUnchanged) {
  FeatureSpaceMap map;
  map.at(3, 4) = 2;
  ClearFeatureSpaceMap(map);
  EXPECT_EQ(map.codes, FeatureSpaceMap{}.codes);
  Bitmap picture(512, 512);
  picture.fill(kBlack);
  DrawFeatureSpaceMap(Diagram(), map, Colors(), picture);
  EXPECT_EQ(picture, Diagram());
}

TEST(FeatureSpaceMap, CodedPairsFillTheirCells) {
  FeatureSpaceMap map;
  map.at(120, 80) = 3;
  map.at(0, 0) = 1;
  map.at(255, 255) = 6;
  Bitmap picture;
  DrawFeatureSpaceMap(Diagram(), map, Colors(), picture);
  const Bitmap diagram = Diagram();
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      Color want = diagram.pixel(x, y);
      if ((x == 240 || x == 241) && (y == 351 || y == 352)) want = 0x00FF00;
      if (x <= 1 && y == 511) want = 0xFF0000;
      if (x >= 510 && (y == 1 || y == 2)) want = 0xFF00FF;
      ASSERT_EQ(picture.pixel(x, y), want) << x << "," << y;
    }
}

TEST(PaintCategoryMap, EachPixelThroughTheMap) {
  auto first = std::make_unique<BandPlane>();
  auto second = std::make_unique<BandPlane>();
  for (int y = 1; y <= 400; ++y)
    for (int x = 1; x <= 512; ++x) {
      first->at(x, y) = (x % 3 == 0) ? 120 : 255;
      second->at(x, y) = (y % 2 == 0) ? 80 : 255;
    }
  FeatureSpaceMap map;
  map.at(120, 80) = 3;
  map.at(255, 80) = 5;
  Bitmap picture;
  PaintCategoryMap(*first, *second, map, Colors(), picture);
  ASSERT_EQ(picture.width(), 512);
  ASSERT_EQ(picture.height(), 400);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 512; ++x) {
      const bool c120 = (x + 1) % 3 == 0, r80 = (y + 1) % 2 == 0;
      // Uncoded pairs are black however bright the composite is.
      const Color want = !r80 ? kBlack : c120 ? 0x00FF00 : 0x0000FF;
      ASSERT_EQ(picture.pixel(x, y), want) << x << "," << y;
    }
}

}  // namespace
}  // namespace quelvo
