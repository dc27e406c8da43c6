/*
 * Checks the readout texts word for word against small hand-made scenes. Each test fills two
 * planes with one background pair of levels, marks a few pixels, takes a readout struct pointing
 * at those planes and adds just the optional parts it is about, such as a composite, an index
 * record, map codes or rectangle counts. Expected strings therefore pin the wording, the line
 * order and the rounding together, in both kana widths.
 */
#include "twoband/readout.h"

#include <gtest/gtest.h>

#include <memory>

#include "twoband/composite.h"

namespace quelvo {
namespace {

// Two planes of level 10 and 20 everywhere but a few marked pixels.
struct Scene {
  std::unique_ptr<BandPlane> first = std::make_unique<BandPlane>();
  std::unique_ptr<BandPlane> second = std::make_unique<BandPlane>();
  Scene() {
    first->cells.fill(10);
    second->cells.fill(20);
  }
  // Takes picture pixels counted from 0, as the readout functions do, and shifts them to the
  // planes' cells counted from 1.
  void Set(int x, int y, int a, int b) {
    first->at(x + 1, y + 1) = static_cast<std::uint8_t>(a);
    second->at(x + 1, y + 1) = static_cast<std::uint8_t>(b);
  }
  // The result points into this scene's planes, so it must not be used after the scene is gone.
  // The other pointers stay null until a test sets them.
  TwoBandReadout Readout(KanaWidth width) const {
    TwoBandReadout r;
    r.width = width;
    r.first = first.get();
    r.second = second.get();
    return r;
  }
};

TEST(SceneReadout, PositionLevelsAndTheLevelsTheCompositeShows) {
  Scene s;
  s.Set(0, 0, 41, 200);
  s.Set(511, 399, 82, 0);
  s.Set(9, 19, 41, 250);
  // The first band through 0..82 (41 shows 127, not 128), the second through
  // 255..0 (inverted).
  Bitmap composite;
  PaintComposite(*s.first, *s.second, {0, 82}, {255, 0}, composite);
  struct Case {
    KanaWidth width;
    int x, y;
    const char* text;
  };
  // The inverted second band gives red 255 - 200 = 55, 255 - 250 = 5 and 255 - 0 = 255. The last
  // three cases each lie just past one edge: right, bottom and left.
  const Case cases[] = {
      {KanaWidth::Full, 0, 0, "列 1  行 1\n第１バンド 41 → シアン 127\n第２バンド 200 → 赤 55"},
      {KanaWidth::Half, 0, 0, "列 1  行 1\n第１ﾊﾞﾝﾄﾞ 41 → ｼｱﾝ 127\n第２ﾊﾞﾝﾄﾞ 200 → 赤 55"},
      {KanaWidth::Full, 511, 399,
       "列 512  行 400\n第１バンド 82 → シアン 255\n第２バンド 0 → 赤 255"},
      {KanaWidth::Half, 9, 19, "列 10  行 20\n第１ﾊﾞﾝﾄﾞ 41 → ｼｱﾝ 127\n第２ﾊﾞﾝﾄﾞ 250 → 赤 5"},
      {KanaWidth::Full, 512, 0, ""},
      {KanaWidth::Full, 0, 400, ""},
      {KanaWidth::Full, -1, 5, ""},
  };
  for (const Case& c : cases) {
    TwoBandReadout r = s.Readout(c.width);
    r.composite = &composite;
    EXPECT_EQ(SceneReadout(r, c.x, c.y), c.text) << c.x << "," << c.y;
  }
  // Without a composite (the category map) only the levels; with an empty one
  // (none painted yet) the same.
  const TwoBandReadout plain = s.Readout(KanaWidth::Full);
  EXPECT_EQ(SceneReadout(plain, 0, 0), "列 1  行 1\n第１バンド 41\n第２バンド 200");
  TwoBandReadout empty = plain;
  const Bitmap none;
  empty.composite = &none;
  EXPECT_EQ(SceneReadout(empty, 0, 0), SceneReadout(plain, 0, 0));
}

// An index band (either band) shows its value beside its level, in the
// scene picture and on the diagrams alike.
TEST(SceneReadout, AnIndexBandsValueBesideItsLevel) {
  Scene s;
  s.Set(0, 0, 181, 64);
  const IndexRecord ndvi{IndexKind::NormalizedDifference, "NDVI", "4", "3", 2, -255, 255};
  TwoBandReadout first = s.Readout(KanaWidth::Full);
  first.firstIndex = ndvi;
  EXPECT_EQ(SceneReadout(first, 0, 0),
            "列 1  行 1\n第１バンド NDVI 0.42 (レベル 181)\n第２バンド 64");
  // Column 362 is level 181 and row 383 is (512 - 383) div 2 = 64. Searching backwards from
  // position 0 can match only at the start, so this checks the first line and leaves the count
  // open.
  EXPECT_EQ(ScatterReadout(first, true, 362, 383)
                .rfind("第１バンド NDVI 0.42 (レベル 181)  第２バンド 64\n", 0),
            0u);
  TwoBandReadout second = s.Readout(KanaWidth::Half);
  second.secondIndex = ndvi;
  EXPECT_EQ(SceneReadout(second, 0, 0),
            "列 1  行 1\n第１ﾊﾞﾝﾄﾞ 181\n第２ﾊﾞﾝﾄﾞ NDVI -0.50 (ﾚﾍﾞﾙ 64)");
}

TEST(SceneReadout, CategoryOfThePaintedMapByTheStudentsNameElseItsColour) {
  Scene s;
  BandPlane codes;
  codes.at(1, 1) = 3;
  codes.at(2, 1) = 5;
  codes.at(3, 1) = 0;
  TwoBandReadout r = s.Readout(KanaWidth::Half);
  r.mapCodes = &codes;
  r.names[3] = "森林";
  const std::string where = "第１ﾊﾞﾝﾄﾞ 10\n第２ﾊﾞﾝﾄﾞ 20\n";
  // The three pixels keep the background levels, so only the position and the category line differ
  // between these checks.
  EXPECT_EQ(SceneReadout(r, 0, 0), "列 1  行 1\n" + where + "ｶﾃｺﾞﾘｰ 森林 (緑色)");
  // No name was set for code 5, so its colour stands alone, without brackets.
  EXPECT_EQ(SceneReadout(r, 1, 0), "列 2  行 1\n" + where + "ｶﾃｺﾞﾘｰ 赤色");
  EXPECT_EQ(SceneReadout(r, 2, 0), "列 3  行 1\n" + where + "ｶﾃｺﾞﾘｰ なし");
  r.width = KanaWidth::Full;
  EXPECT_EQ(CategoryText(r, 3), "カテゴリー 森林 (緑色)");
  EXPECT_EQ(CategoryText(r, 6), "カテゴリー 紫色");
}

TEST(ScatterReadout, PairUnderThePointerItsCountAndItsCategory) {
  Scene s;
  // (120, 80) at three pixels; the rest of the scene is (10, 20).
  s.Set(0, 0, 120, 80);
  s.Set(511, 0, 120, 80);
  s.Set(200, 399, 120, 80);
  s.Set(5, 5, 120, 81);
  EXPECT_EQ(CountLevelPair(*s.first, *s.second, 120, 80), 3);
  // Four pixels left the background pair: the three counted above and the one at (120, 81).
  EXPECT_EQ(CountLevelPair(*s.first, *s.second, 10, 20), 512 * 400 - 4);
  EXPECT_EQ(CountLevelPair(*s.first, *s.second, 255, 255), 0);

  FeatureSpaceMap map;
  map.at(120, 80) = 4;
  ScatterHistogram rectangle;
  rectangle.at(120, 80) = 2;
  TwoBandReadout r = s.Readout(KanaWidth::Full);
  // The cell of (120, 80) covers columns 240..241 and rows 351..352.
  const std::string pair = "第１バンド 120  第２バンド 80\n";
  for (const Point p : {Point{240, 351}, Point{241, 352}})
    EXPECT_EQ(ScatterReadout(r, true, p.x, p.y), pair + "シーンの画素数 3");
  // One row below the cell, (512 - 353) div 2 = 79, a pair no pixel has; a count of 0 is still
  // shown as text.
  EXPECT_EQ(ScatterReadout(r, true, 240, 353), "第１バンド 120  第２バンド 79\nシーンの画素数 0");
  // Column 20 is level 10 and row 472 is (512 - 472) div 2 = 20, the background pair.
  EXPECT_EQ(ScatterReadout(r, true, 20, 472),
            "第１バンド 10  第２バンド 20\nシーンの画素数 " + std::to_string(512 * 400 - 4));
  // Row 511 is level 0, row 1 level 255; row 0 and outside belong to no pair.
  EXPECT_EQ(ScatterReadout(r, true, 0, 511), "第１バンド 0  第２バンド 0\nシーンの画素数 0");
  EXPECT_EQ(ScatterReadout(r, true, 511, 1), "第１バンド 255  第２バンド 255\nシーンの画素数 0");
  // Each point breaks exactly one bound: top, left, right, bottom.
  for (const Point p : {Point{10, 0}, Point{-1, 10}, Point{512, 10}, Point{10, 512}})
    EXPECT_EQ(ScatterReadout(r, true, p.x, p.y), "");
  // The rectangle's counts, and a map's category.
  r.rectangleCounts = &rectangle;
  r.featureSpaceMap = &map;
  r.names[4] = "市街";
  // The rectangle holds 2 where the scene has 3, so the number tells which source was read.
  EXPECT_EQ(ScatterReadout(r, false, 240, 351), pair + "矩形の画素数 2\nカテゴリー 市街 (黄色)");
  // The next column pair is level 121, which was given neither a count nor a category.
  EXPECT_EQ(ScatterReadout(r, false, 242, 351),
            "第１バンド 121  第２バンド 80\n矩形の画素数 0\nカテゴリー なし");
  r.width = KanaWidth::Half;
  // The map is still set, so the whole-scene text carries the category as well, after the scene's
  // own count of 3.
  EXPECT_EQ(ScatterReadout(r, true, 240, 351),
            "第１ﾊﾞﾝﾄﾞ 120  第２ﾊﾞﾝﾄﾞ 80\nｼｰﾝの画素数 3\nｶﾃｺﾞﾘｰ 市街 (黄色)");
}

}  // namespace
}  // namespace quelvo
