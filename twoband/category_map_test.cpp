#include "twoband/category_map.h"

#include <gtest/gtest.h>

#include <memory>

#include "scene/index_record.h"
#include "scene/pixel_size_record.h"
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

// The drawing cell by cell through FillScatterCell is the definition; the map
// holds every byte value (codes above 6 leave the diagram as it is).
TEST(FeatureSpaceMap, DrawingEqualsTheCellByCellDefinition) {
  FeatureSpaceMap map;
  for (std::size_t i = 0; i < map.codes.size(); ++i)
    map.codes[i] = static_cast<std::uint8_t>(i * 13 % 256 < 40 ? i * 13 % 256 : i % 7);
  Bitmap diagram(512, 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) diagram.setPixel(x, y, Grey((x * 3 + y) % 256));
  const CategoryColorTable colors = Colors();
  Bitmap expected = diagram;
  for (int b = 0; b < 256; ++b)
    for (int a = 0; a < 256; ++a) {
      const int k = map.at(a, b);
      if (k >= 1 && k <= 6) FillScatterCell(expected, a, b, colors[k]);
    }
  Bitmap picture;
  DrawFeatureSpaceMap(diagram, map, colors, picture);
  EXPECT_EQ(picture, expected);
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

// Two planes holding every pair of levels once in their first 65,536 cells,
// then noise from the seed.
void EveryPairThenNoise(std::uint32_t state, BandPlane& first, BandPlane& second) {
  for (std::size_t i = 0; i < first.cells.size(); ++i) {
    state = state * 1664525 + 1013904223;
    first.cells[i] = static_cast<std::uint8_t>(i < 65536 ? i / 256 : state >> 24);
    second.cells[i] = static_cast<std::uint8_t>(i < 65536 ? i % 256 : state >> 16);
  }
}

// Both vector widths against the pixel-by-pixel definition, over every pair
// of levels (the last, (255, 255), included: the gather reads past the map's
// end in a copy with room for it) and a map holding every byte value, codes
// above 6 painting black.
TEST(PaintCategoryMap, BothWidthsEqualTheDefinitionForEveryPairAndCode) {
  auto first = std::make_unique<BandPlane>();
  auto second = std::make_unique<BandPlane>();
  EveryPairThenNoise(5, *first, *second);
  FeatureSpaceMap map;
  for (std::size_t i = 0; i < map.codes.size(); ++i)
    map.codes[i] = static_cast<std::uint8_t>(i * 7 % 256);
  map.at(255, 255) = 6;
  map.at(0, 0) = 1;
  const CategoryColorTable colors = {0x123456, 0xFF0000, 0xFFFF00, 0x00FF00,
                                     0x00FFFF, 0x0000FF, 0xFF00FF};
  for (const VectorWidth width : {VectorWidth::Widest, VectorWidth::Baseline}) {
    Bitmap picture;
    PaintCategoryMap(*first, *second, map, colors, picture, width);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 512; ++x) {
        const int k = map.at(first->at(x + 1, y + 1), second->at(x + 1, y + 1));
        const Color want = k >= 1 && k <= 6 ? colors[k] : kBlack;
        ASSERT_EQ(picture.pixel(x, y), want)
            << x << "," << y << " width " << static_cast<int>(width);
      }
  }
}

// Painting that keeps the codes: the same picture, and every pixel's code as
// the map holds it (above 6 too), with both vector widths.
TEST(PaintCategoryMap, KeepsTheCodesItPaintsFrom) {
  auto first = std::make_unique<BandPlane>();
  auto second = std::make_unique<BandPlane>();
  EveryPairThenNoise(11, *first, *second);
  FeatureSpaceMap map;
  for (std::size_t i = 0; i < map.codes.size(); ++i)
    map.codes[i] = static_cast<std::uint8_t>(i * 11 % 256);
  const CategoryColorTable colors = Colors();
  for (const VectorWidth width : {VectorWidth::Widest, VectorWidth::Baseline}) {
    Bitmap painted, keeping;
    auto codes = std::make_unique<BandPlane>();
    PaintCategoryMap(*first, *second, map, colors, painted, width);
    PaintCategoryMap(*first, *second, map, colors, keeping, *codes, width);
    EXPECT_EQ(keeping, painted) << "width " << static_cast<int>(width);
    for (int y = 1; y <= 400; ++y)
      for (int x = 1; x <= 512; ++x)
        ASSERT_EQ(codes->at(x, y), map.at(first->at(x, y), second->at(x, y)))
            << x << "," << y << " width " << static_cast<int>(width);
  }
}

// A map painted from an index band is a map of codes, no index: its file
// keeps the header but the index record; a plain header stays byte for byte.
TEST(CategoryMapFileBytes, LeavesTheIndexRecordOut) {
  HeaderBytes plain;
  plain.fill(' ');
  plain[40] = '4';
  BandPlane codes;
  codes.cells.fill(3);
  const std::string bytes = CategoryMapFileBytes(plain, codes);
  EXPECT_EQ(bytes.substr(0, kHeaderSize), std::string(plain.begin(), plain.end()));
  HeaderBytes index = plain;
  WriteIndexRecord({IndexKind::NormalizedDifference, "NDVI", "4", "3", 2, -255, 255}, index);
  EXPECT_EQ(CategoryMapFileBytes(index, codes), bytes);
}

// The ground size of a cell is the map's as much as the band's: it stays,
// whether or not the band was an index.
TEST(CategoryMapFileBytes, KeepsThePixelSize) {
  HeaderBytes header;
  header.fill(' ');
  WritePixelSizeRecord(14.25, header);
  BandPlane codes;
  for (
      HeaderBytes h :
      {header, [&] {
         HeaderBytes index = header;
         WriteIndexRecord({IndexKind::NormalizedDifference, "NDVI", "4", "3", 2, -255, 255}, index);
         return index;
       }()}) {
    const std::string bytes = CategoryMapFileBytes(h, codes);
    HeaderBytes mapHeader;
    std::copy(bytes.begin(), bytes.begin() + kHeaderSize, mapHeader.begin());
    EXPECT_EQ(ReadPixelSizeRecord(mapHeader), 14.25);
    EXPECT_FALSE(ReadIndexRecord(mapHeader));
  }
}

}  // namespace
}  // namespace quelvo
