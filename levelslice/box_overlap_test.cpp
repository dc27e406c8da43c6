#include "levelslice/box_overlap.h"

#include <gtest/gtest.h>

namespace quelvo::tavisk {
namespace {

const std::array<std::string, 7> kNames = {"", "水", "空色", "森林", "黄色", "市街", "紫色"};

TEST(FindBoxOverlaps, PairsOfDifferentCategoriesTheirCommonLevelsAndWhoWins) {
  // In drag order: blue, red over blue's top right corner, blue again inside
  // that corner (same code as the first: the union, never listed), green
  // apart, a reversed yellow (fills nothing), magenta dragged off the map.
  const std::vector<DraggedBox> boxes = {
      {1, 50, 100, 100, 201}, {5, 90, 120, 190, 210}, {1, 95, 99, 195, 199},
      {3, 200, 220, 0, 20},   {4, 255, 0, 0, 255},    {6, -40, 60, 195, 300},
  };
  struct Expected {
    std::size_t earlier, later;
    int code1, code2, low1, high1, low2, high2, pairs, keeps;
  };
  const Expected expected[] = {
      // 90..100 x 190..201, 11 x 12 pairs: red's, but for the 5 x 5 the
      // second blue box takes back.
      {0, 1, 1, 5, 90, 100, 190, 201, 132, 107},
      // Magenta limited to 0..60 x 195..255: with blue 50..60 x 195..201.
      {0, 5, 1, 6, 50, 60, 195, 201, 77, 77},
      // Red and the later blue: blue's whole box, blue wins.
      {1, 2, 5, 1, 95, 99, 195, 199, 25, 25},
  };
  const std::vector<BoxOverlap> o = FindBoxOverlaps(boxes);
  ASSERT_EQ(o.size(), std::size(expected));
  for (std::size_t i = 0; i < o.size(); ++i) {
    SCOPED_TRACE(i);
    const Expected& e = expected[i];
    EXPECT_EQ(o[i].earlier, e.earlier);
    EXPECT_EQ(o[i].later, e.later);
    EXPECT_EQ(o[i].earlierCode, e.code1);
    EXPECT_EQ(o[i].laterCode, e.code2);
    EXPECT_EQ(o[i].low1, e.low1);
    EXPECT_EQ(o[i].high1, e.high1);
    EXPECT_EQ(o[i].low2, e.low2);
    EXPECT_EQ(o[i].high2, e.high2);
    EXPECT_EQ(o[i].pairs, e.pairs);
    EXPECT_EQ(o[i].laterKeeps, e.keeps);
  }
  EXPECT_EQ(BoxOverlapText(o[0], kNames),
            "水 のボックスと 市街 のボックスが、第１バンド 90～100、第２バンド 190～201 の 132 "
            "組のレベルで重なっています。そこは後に描いた 市街 のカテゴリーになります（そのうち "
            "25 組は、さらに後に描いたボックスのカテゴリーです）。");
  EXPECT_EQ(BoxOverlapText(o[2], kNames),
            "市街 のボックスと 水 のボックスが、第１バンド 95～99、第２バンド 195～199 の 25 "
            "組のレベルで重なっています。そこは後に描いた 水 のカテゴリーになります。");
  // A record's box as the map fills it.
  TCategory red;
  SetCategoryBox(red, {180, 100}, {241, 132});
  red.Code = 5;
  const DraggedBox box = BoxOf(red);
  EXPECT_EQ(box.code, 5);
  EXPECT_EQ(FindBoxOverlaps({{1, 100, 100, 190, 190}, box}).size(), 1u);  // (100, 190) is in it
}

TEST(BoxOverlapsText, OneALineOrWhetherThereIsNothingToSay) {
  const DraggedBox blue{1, 10, 20, 10, 20}, red{5, 15, 30, 15, 30}, apart{3, 100, 110, 10, 20};
  EXPECT_EQ(BoxOverlapsText({blue, red, {5, 0, 12, 0, 12}}, kNames),
            BoxOverlapText(FindBoxOverlaps({blue, red})[0], kNames) + "\n" +
                BoxOverlapText(FindBoxOverlaps({blue, {5, 0, 12, 0, 12}})[0], kNames));
  EXPECT_EQ(BoxOverlapsText({blue, apart}, kNames),
            "ちがうカテゴリーのボックスどうしの重なりはありません。");
  EXPECT_EQ(BoxOverlapsText({blue, {1, 15, 30, 15, 30}}, kNames), "");  // one category
  EXPECT_EQ(BoxOverlapsText({}, kNames), "");
}

}  // namespace
}  // namespace quelvo::tavisk
