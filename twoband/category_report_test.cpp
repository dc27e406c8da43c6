/*
 * Checks the counting and drawing behind the category statistics on small constructed pictures,
 * where the expected result can be worked out by hand. Most drawing tests paint on a black 512 x
 * 512 picture and compare the whole set of non-black pixels, so a stray pixel fails them as surely
 * as a missing one. The counting tests fill a map or a plane of codes and compare the complete
 * array of counts, black included.
 */
#include "twoband/category_report.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>

#include "twoband/scatter.h"

namespace quelvo {
namespace {

// The pixels of the picture that are not black.
std::set<std::pair<int, int>> Painted(const Bitmap& picture) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != kBlack) out.insert({x, y});
  return out;
}

Bitmap BlackDiagram() {
  Bitmap picture(512, 512);
  picture.fill(kBlack);
  return picture;
}

TEST(WholeSceneDiagram, TheKeptDiagramOrAnEmptyOneWithItsGrid) {
  Bitmap kept = BlackDiagram();
  kept.setPixel(7, 9, kWhite);
  EXPECT_EQ(WholeSceneDiagram(kept), kept);
  // Before any scene the window keeps no diagram.
  Bitmap empty = BlackDiagram();
  DrawScatterGrid(empty);
  EXPECT_EQ(WholeSceneDiagram(Bitmap()), empty);
  EXPECT_NE(Painted(empty).size(), 0u);
}

TEST(PixelOfLevels, WholePairsOnTheTopLeftPixelOfTheirCell) {
  struct Case {
    LevelPoint levels;
    Point pixel;
  };
  // Halves round upwards: 2 * 100.25 = 200.5 gives column 201, 511 - 200.5 = 310.5 gives row 311,
  // and 2 * -0.25 = -0.5 gives column 0, not -1.
  const Case cases[] = {
      {{0, 0}, {0, 511}},
      {{255, 255}, {510, 1}},
      {{100, 100}, {200, 311}},
      {{100.25, 100.25}, {201, 311}},
      {{100.75, 100.75}, {202, 310}},
      {{-0.25, 0}, {0, 511}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PixelOfLevels(c.levels), c.pixel) << c.levels.a << "," << c.levels.b;
    // A whole pair's pixel lies in the pair's cell.
    const Point p = PixelOfLevels(c.levels);
    if (c.levels.a == static_cast<int>(c.levels.a) && c.levels.b == static_cast<int>(c.levels.b)) {
      EXPECT_EQ(LevelOfColumn(p.x), c.levels.a);
      EXPECT_EQ(LevelOfRow(p.y), c.levels.b);
    }
  }
}

TEST(DrawLevelLine, FarEndsAreClippedToThePicture) {
  Bitmap picture = BlackDiagram();
  DrawLevelLine(picture, {-1e9, 50}, {1e9, 50}, kWhite);  // across, in no time
  std::set<std::pair<int, int>> row;
  // Level 50 lies on row 511 - 2 * 50 = 411. Column 511 is painted too, because the unpainted end
  // pixel lies far outside.
  for (int x = 0; x < 512; ++x) row.insert({x, 411});
  EXPECT_EQ(Painted(picture), row);
  Bitmap untouched = BlackDiagram();
  // Level 300 would be row 511 - 600 = -89, so the line never enters the picture.
  DrawLevelLine(untouched, {-1e9, 300}, {1e9, 400}, kWhite);  // above the diagram
  DrawLevelLine(untouched, {0, std::numeric_limits<double>::quiet_NaN()}, {10, 10}, kWhite);
  EXPECT_TRUE(Painted(untouched).empty());
}

TEST(DrawLevelBoxOutline, OutlinesTheBoxsCells) {
  // Levels 50..100 by 100..201: columns 100..201, rows 109..312.
  Bitmap picture = BlackDiagram();
  // Level 201 begins on row 511 - 402 = 109; the cell of level 100 covers rows 311 and 312.
  DrawLevelBoxOutline(picture, 50, 100, 100, 201, 0x0000FF);
  std::set<std::pair<int, int>> outline;
  for (int x = 100; x <= 201; ++x) outline.insert({x, 109}), outline.insert({x, 312});
  for (int y = 109; y <= 312; ++y) outline.insert({100, y}), outline.insert({201, y});
  EXPECT_EQ(Painted(picture), outline);
  // One pair: its own cell; the pair (0, 0) on row 511 only.
  Bitmap one = BlackDiagram();
  DrawLevelBoxOutline(one, 0, 0, 0, 0, kWhite);
  EXPECT_EQ(Painted(one), (std::set<std::pair<int, int>>{{0, 511}, {1, 511}}));
  // Bounds beyond the map are limited to it; a reversed box draws nothing.
  Bitmap beyond = BlackDiagram();
  DrawLevelBoxOutline(beyond, -20, 300, -5, 256, kWhite);
  // Level 255 begins on row 1, so row 0 stays outside the diagram's cells.
  EXPECT_EQ(beyond.pixel(0, 1), kWhite);
  EXPECT_EQ(beyond.pixel(511, 511), kWhite);
  EXPECT_EQ(beyond.pixel(200, 200), kBlack);
  Bitmap reversed = BlackDiagram();
  // One axis is reversed at a time, since either alone must suppress the box.
  DrawLevelBoxOutline(reversed, 100, 50, 10, 20, kWhite);
  DrawLevelBoxOutline(reversed, 10, 20, 100, 50, kWhite);
  EXPECT_TRUE(Painted(reversed).empty());
}

TEST(DrawLevelCross, ArmsAboutTheMeansPixel) {
  Bitmap picture = BlackDiagram();
  DrawLevelCross(picture, {100, 50}, 3, kWhite);
  std::set<std::pair<int, int>> cross;
  for (int d = -3; d <= 3; ++d) cross.insert({200 + d, 411}), cross.insert({200, 411 + d});
  EXPECT_EQ(Painted(picture), cross);
}

TEST(CountCategoryMap, PixelsByTheColourOfTheirCode) {
  CategoryColorTable colors = CategoryColors;
  Bitmap map(512, 400);
  map.fill(kBlack);
  map.fillRect(0, 0, 100, 10, colors[3]);   // 1000 green
  // The last two numbers are the right and bottom edges, exclusive: rows 10 and 11 of 512 pixels.
  map.fillRect(0, 10, 512, 12, colors[6]);  // 1024 magenta
  map.setPixel(511, 399, colors[1]);
  map.setPixel(5, 300, 0x123456);  // no category's colour: counted for none
  const CategoryCounts counts = CountCategoryMap(map, colors);
  // 2026 = 1000 + 1024 + 1 + 1: the odd-coloured pixel is missing from black and appears nowhere
  // else.
  EXPECT_EQ(counts, (CategoryCounts{204800 - 2026, 1, 0, 1000, 0, 0, 1024}));
  EXPECT_EQ(CountCategoryMap(Bitmap(), colors), CategoryCounts{});
}

TEST(CountCategoryCodes, CodesOneToSixTheirOwnAnyOtherNoCategory) {
  auto codes = std::make_unique<BandPlane>();
  for (int x = 1; x <= 100; ++x)
    for (int y = 1; y <= 10; ++y) codes->at(x, y) = 3;   // 1000
  for (int x = 1; x <= 512; ++x) codes->at(x, 400) = 6;  // 512
  codes->at(512, 399) = 1;
  codes->at(7, 300) = 7;    // above 6: painted black, no category
  codes->at(8, 300) = 255;  // likewise
  // 1513 = 1000 + 512 + 1: the codes 7 and 255 stay within the count for 0.
  EXPECT_EQ(CountCategoryCodes(*codes), (CategoryCounts{204800 - 1513, 1, 0, 1000, 0, 0, 512}));
}

}  // namespace
}  // namespace quelvo
