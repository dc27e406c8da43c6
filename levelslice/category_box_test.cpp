/*
 * Checks how a drag in picture pixels becomes level bounds and how those bounds are written into
 * the feature-space map. The bounds test looks at the record alone. The fill tests start from a
 * patterned map between guard bytes and compare the whole map, or a count of codes, with what the
 * box should cover. The last test fills several boxes in turn to show that order decides the
 * overlap and that boxes of one category add up.
 */
#include "levelslice/category_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace quelvo::tavisk {
namespace {

struct Bounds {
  std::int32_t low1, high1, low2, high2;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

Bounds BoundsOf(const TCategory& c) {
  return {c.Low1, c.High1, c.Low2, c.High2};
}

TEST(CategoryBox, BoundsFollowTheCellsOfTheDraggedRectangle) {
  struct Case {
    const char* what;
    Point start, end;
    Bounds expected;
  };
  // The second band runs upward while y runs downward, so the end gives the low bound: in the
  // first case (512 - 311) / 2 = 100 and (512 - 110) / 2 = 201. Truncation shows where a value is
  // -1: -1 / 2 is 0, where rounding down would give -1.
  const Case cases[] = {
      {"levels 50..100 by 100..201", {100, 110}, {201, 311}, {50, 100, 100, 201}},
      {"odd and even pixels of one cell", {101, 311}, {101, 312}, {50, 50, 100, 100}},
      {"click at the bottom-left pixel", {0, 511}, {0, 511}, {0, 0, 0, 0}},
      {"right to left is stored reversed", {201, 110}, {100, 311}, {100, 50, 100, 201}},
      {"bottom to top is stored reversed", {100, 311}, {201, 110}, {50, 100, 201, 100}},
      {"a start on row 0 names level 256", {10, 0}, {20, 10}, {5, 10, 251, 256}},
      {"an end beyond the right and bottom", {400, 400}, {700, 600}, {200, 350, -44, 56}},
      {"division truncates toward zero", {0, 400}, {-1, 513}, {0, 0, 0, 56}},
      {"an end left of and above the picture", {30, 30}, {-7, -9}, {15, -3, 260, 241}},
  };
  for (const Case& c : cases) {
    TCategory category;
    // Code and Color are set beforehand to show that SetCategoryBox changes only the bounds.
    category.Code = 4;
    category.Color = 0x00FFFF;
    SetCategoryBox(category, c.start, c.end);
    EXPECT_EQ(BoundsOf(category), c.expected) << c.what;
    EXPECT_EQ(category.Code, 4) << c.what;
    EXPECT_EQ(category.Color, 0x00FFFFu) << c.what;
  }
}

// The map with guard bytes on both sides, so that a write beyond its ends
// shows as well as one that wraps into another column.
struct GuardedMap {
  std::uint8_t before[4096];
  FeatureSpaceMap map;
  std::uint8_t after[4096];
};
constexpr std::uint8_t kGuard = 0xA5;

std::unique_ptr<GuardedMap> PatternedMap() {
  auto g = std::make_unique<GuardedMap>();
  std::memset(g->before, kGuard, sizeof g->before);
  std::memset(g->after, kGuard, sizeof g->after);
  // The values stay within 0x40..0x46, so they cannot be mistaken for the codes 3 and 5 the tests
  // write, and neighbouring entries differ.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) g->map.at(a, b) = 0x40 + (a * 3 + b) % 7;
  return g;
}

bool GuardsIntact(const GuardedMap& g) {
  for (std::uint8_t v : g.before)
    if (v != kGuard) return false;
  for (std::uint8_t v : g.after)
    if (v != kGuard) return false;
  return true;
}

// Pairs a in a0..a1, b in b0..b1 (empty when reversed) become code; the rest
// keeps the pattern.
FeatureSpaceMap Expected(const FeatureSpaceMap& pattern, int a0, int a1, int b0, int b1,
                         std::uint8_t code) {
  // Works on a copy and includes both ends, so 0..-1 runs no iteration and returns the pattern
  // unchanged.
  FeatureSpaceMap m = pattern;
  for (int a = a0; a <= a1; ++a)
    for (int b = b0; b <= b1; ++b) m.at(a, b) = code;
  return m;
}

int CountCode(const FeatureSpaceMap& m, std::uint8_t code) {
  int n = 0;
  for (std::uint8_t v : m.codes) n += v == code;
  return n;
}

TEST(CategoryBox, FillWritesExactlyTheBoxPartOnTheMap) {
  struct Case {
    const char* what;
    Point start, end;
    int a0, a1, b0, b1;  // the pairs expected to take the code
  };
  // The expected ranges are already limited to the map: the end at (700, 600) gives bounds
  // 200..350 by -44..56, of which 200..255 by 0..56 is filled.
  const Case cases[] = {
      {"box (100,110)-(201,311)", {100, 110}, {201, 311}, 50, 100, 100, 201},
      {"click fills one pair", {37, 300}, {37, 300}, 18, 18, 106, 106},
      {"click on the top-right cell", {511, 1}, {511, 1}, 255, 255, 255, 255},
      {"right to left fills nothing", {201, 110}, {100, 311}, 0, -1, 0, -1},
      {"bottom to top fills nothing", {100, 311}, {201, 110}, 0, -1, 0, -1},
      {"start on row 0 stops at level 255", {10, 0}, {20, 10}, 5, 10, 251, 255},
      {"whole picture fills the whole map", {0, 0}, {511, 511}, 0, 255, 0, 255},
      {"end beyond right and bottom", {400, 400}, {700, 600}, 200, 255, 0, 56},
      {"end far beyond every side", {0, 0}, {5000, 5000}, 0, 255, 0, 255},
      // Limiting each bound on its own would turn these into a column or row.
      {"reversed off the left edge", {1, 100}, {-5, 200}, 0, -1, 0, -1},
      {"reversed off the top from row 0", {10, 0}, {20, -10}, 0, -1, 0, -1},
      {"down off the bottom from row 511", {10, 511}, {20, 600}, 5, 10, 0, 0},
  };
  for (const Case& c : cases) {
    auto g = PatternedMap();
    // The copy must be taken before the fill, since Expected builds the untouched entries from it.
    const FeatureSpaceMap pattern = g->map;
    TCategory category;
    category.Code = 5;
    SetCategoryBox(category, c.start, c.end);
    FillCategoryBox(category, g->map);
    // Comparing every entry catches a missing write as well as one outside the box.
    EXPECT_EQ(g->map.codes, Expected(pattern, c.a0, c.a1, c.b0, c.b1, 5).codes) << c.what;
    EXPECT_TRUE(GuardsIntact(*g)) << c.what;
  }
}

TEST(CategoryBox, FillCountsAndLowBitsOfTheCode) {
  auto g = PatternedMap();
  TCategory category;
  category.Code = 0x103;  // only the low 8 bits are stored
  SetCategoryBox(category, {100, 110}, {201, 311});
  FillCategoryBox(category, g->map);
  // Levels 50..100 are 51 and 100..201 are 102. The count is exact because the pattern holds no 3.
  EXPECT_EQ(CountCode(g->map, 3), 51 * 102);
  EXPECT_EQ(g->map.at(50, 100), 3);
  EXPECT_EQ(g->map.at(100, 201), 3);
  // These two entries lie one step outside the box, below its first band and above its second.
  EXPECT_NE(g->map.at(49, 100), 3);
  EXPECT_NE(g->map.at(100, 202), 3);
}

TEST(CategoryBox, LaterBoxesOverwriteAndSameCategoryAddsUp) {
  CategoryTable categories;
  for (int k = 1; k <= kCategoryCount; ++k) categories[k].Code = k;
  const Point blueStart{20, 400}, blueEnd{60, 440};  // a 10..30, b 36..56
  const Point redStart{40, 420}, redEnd{80, 460};    // a 20..40, b 26..46

  struct Case {
    const char* what;
    int first, second;
    std::uint8_t overlap;
  };
  // The same two boxes are filled in both orders, so only the code in the overlap may change.
  for (const Case& c : {Case{"blue then red", 1, 5, 5}, Case{"red then blue", 5, 1, 1}}) {
    // A new map for each order; the checks below count on its entries starting at 0.
    FeatureSpaceMap map;
    SetCategoryBox(categories[c.first], c.first == 1 ? blueStart : redStart,
                   c.first == 1 ? blueEnd : redEnd);
    FillCategoryBox(categories[c.first], map);
    SetCategoryBox(categories[c.second], c.second == 1 ? blueStart : redStart,
                   c.second == 1 ? blueEnd : redEnd);
    FillCategoryBox(categories[c.second], map);
    EXPECT_EQ(map.at(25, 40), c.overlap) << c.what;  // in both boxes
    EXPECT_EQ(map.at(10, 56), 1) << c.what;          // blue only
    EXPECT_EQ(map.at(40, 26), 5) << c.what;          // red only
    EXPECT_EQ(map.at(10, 26), 0) << c.what;          // in neither
    // Each box holds 21 x 21 pairs, and they share 20..30 by 36..46, which is 11 x 11. That part
    // is counted once, so the total is 882 - 121 = 761 in either order.
    EXPECT_EQ(CountCode(map, 1) + CountCode(map, 5), 21 * 21 * 2 - 11 * 11) << c.what;
  }

  // Two boxes of one category: the map holds the union, the record the
  // second box.
  FeatureSpaceMap map;
  TCategory& green = categories[3];
  SetCategoryBox(green, {0, 503}, {9, 511});  // a 0..4, b 0..4
  FillCategoryBox(green, map);
  SetCategoryBox(green, {500, 1}, {511, 11});  // a 250..255, b 250..255
  FillCategoryBox(green, map);
  // The boxes are 5 x 5 and 6 x 6 and do not touch, so the sum shows that the second fill left the
  // first in place.
  EXPECT_EQ(CountCode(map, 3), 25 + 36);
  EXPECT_EQ(map.at(0, 0), 3);
  EXPECT_EQ(map.at(255, 250), 3);
  EXPECT_EQ(BoundsOf(green), (Bounds{250, 255, 250, 255}));
}

}  // namespace
}  // namespace quelvo::tavisk
