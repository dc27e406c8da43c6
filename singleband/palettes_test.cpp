/*
 * Pins the palettes and the range-based tables to values worked out by hand. The fixed scales are
 * checked at the entries where their segments meet, the classic classes on both sides of their
 * boundaries, and the stretched tables against the rounded level they should look up. The last
 * test runs the four table functions with equal limits and checks which error comes out.
 */
#include "singleband/palettes.h"

#include <gtest/gtest.h>

#include <climits>

#include "scene/errors.h"

namespace quelvo {
namespace {

constexpr Color kBlue = RGB(0, 0, 255), kCyan = RGB(0, 255, 255), kGreen = RGB(0, 255, 0),
                kYellow = RGB(255, 255, 0), kRed = RGB(255, 0, 0), kMagenta = RGB(255, 0, 255);

struct Entry {
  int index;
  Color color;
};

// Entries on either side of 64, 128 and 192 are the ones that show a wrong segment index or a
// wrong offset, since a new formula takes over there.
TEST(PalettesTest, NewAgeScalesHitTheirAnchors) {
  for (const Entry& e : std::initializer_list<Entry>{{0, RGB(0, 0, 0)},
                                                     {63, RGB(0, 0, 252)},
                                                     {64, RGB(0, 0, 252)},
                                                     {65, RGB(4, 0, 250)},
                                                     {127, RGB(252, 0, 126)},
                                                     {128, RGB(252, 0, 128)},
                                                     {191, RGB(252, 252, 2)},
                                                     {192, RGB(252, 252, 0)},
                                                     {255, RGB(252, 252, 252)}})
    EXPECT_EQ(PseudoNewPalette[e.index], e.color) << "new age 1, entry " << e.index;
  for (const Entry& e : std::initializer_list<Entry>{{0, RGB(0, 0, 0)},
                                                     {64, RGB(0, 0, 252)},
                                                     {65, RGB(0, 4, 250)},
                                                     {127, RGB(0, 252, 126)},
                                                     {128, RGB(0, 252, 128)},
                                                     {129, RGB(4, 252, 126)},
                                                     {191, RGB(252, 252, 2)},
                                                     {255, RGB(252, 252, 252)}})
    EXPECT_EQ(PseudoNew2Palette[e.index], e.color) << "new age 2, entry " << e.index;
  // A channel reaching 255 would mean a segment formula has changed, because 4 * 63 = 252 is the
  // largest value they produce.
  for (const auto* scale : {&PseudoNewPalette, &PseudoNew2Palette})
    for (Color c : *scale) {
      EXPECT_LE(RedOf(c), 252);
      EXPECT_LE(GreenOf(c), 252);
      EXPECT_LE(BlueOf(c), 252);
    }
}

// Both middle entries are black: index 127 gives 254 - 2 * 127 = 0 and index 128 gives 2 * 0 = 0,
// so filter values -1 and 0 look the same.
TEST(PalettesTest, SignedScaleIsCyanBlackYellow) {
  for (const Entry& e : std::initializer_list<Entry>{{0, RGB(0, 254, 254)},
                                                     {1, RGB(0, 252, 252)},
                                                     {126, RGB(0, 2, 2)},
                                                     {127, kBlack},
                                                     {128, kBlack},
                                                     {129, RGB(2, 2, 0)},
                                                     {255, RGB(254, 254, 0)}})
    EXPECT_EQ(SignedFilterScale[e.index], e.color) << "index " << e.index;
}

TEST(PalettesTest, ClassicClassBoundaries) {
  struct Case {
    DisplayRange range;
    int level;
    Color color;
  };
  // Each boundary follows from truncation: in 0..255, level 42 gives 252 / 255 = 0 and level 43
  // gives 258 / 255 = 1. Below the lower limit the quotient is negative or truncates to 0, as
  // level 99 in 100..160 does with -6 / 60. Reversed limits make both signs negative, so level 212
  // in 255..0 gives -258 / -255 = 1. The widest range gives 12884901888 / 4294967295, just above
  // 3, hence yellow.
  const Case cases[] = {
      {{0, 255}, 0, kBlue},
      {{0, 255}, 42, kBlue},
      {{0, 255}, 43, kCyan},
      {{0, 255}, 84, kCyan},
      {{0, 255}, 85, kGreen},
      {{0, 255}, 127, kGreen},
      {{0, 255}, 128, kYellow},
      {{0, 255}, 169, kYellow},
      {{0, 255}, 170, kRed},
      {{0, 255}, 212, kRed},
      {{0, 255}, 213, kMagenta},
      {{0, 255}, 255, kMagenta},
      {{0, 60}, 9, kBlue},
      {{0, 60}, 10, kCyan},
      {{0, 60}, 50, kMagenta},
      {{0, 60}, 60, kMagenta},
      {{0, 60}, 255, kMagenta},
      {{100, 160}, 0, kBlue},
      {{100, 160}, 99, kBlue},
      {{100, 160}, 110, kCyan},
      {{255, 0}, 255, kBlue},
      {{255, 0}, 0, kMagenta},
      {{255, 0}, 213, kBlue},
      {{255, 0}, 212, kCyan},
      {{INT_MIN, INT_MAX}, 0, kYellow},  // far limits must not overflow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassicColors(c.range)[c.level], c.color)
        << c.range.lower << ".." << c.range.upper << " level " << c.level;
  }
}

TEST(PalettesTest, StretchedTablesGoThroughStretchedLevel) {
  const LevelColors grey = GreyStretchColors({50, 100});
  EXPECT_EQ(grey[0], Grey(0));
  EXPECT_EQ(grey[50], Grey(0));
  // The stretch rounds instead of truncating: level 75 is 25 * 255 / 50 = 127.5 and becomes 128,
  // level 99 is 249.9 and becomes 250.
  EXPECT_EQ(grey[51], Grey(5));
  EXPECT_EQ(grey[75], Grey(128));
  EXPECT_EQ(grey[99], Grey(250));
  EXPECT_EQ(grey[100], Grey(255));
  EXPECT_EQ(grey[255], Grey(255));
  // Reversed limits give a negative picture: level 1 is (1 - 255) * 255 / -255 = 254.
  const LevelColors inverted = GreyStretchColors({255, 0});
  EXPECT_EQ(inverted[0], Grey(255));
  EXPECT_EQ(inverted[1], Grey(254));
  EXPECT_EQ(inverted[128], Grey(127));
  EXPECT_EQ(inverted[255], Grey(0));
  // With 0..255 the stretch is the identity, so the tables are the palettes.
  EXPECT_EQ(NewAgeColors({0, 255}), PseudoNewPalette);
  EXPECT_EQ(NewAge2Colors({0, 255}), PseudoNew2Palette);
  // Through 50..100 level 75 is stretched to 128 first.
  EXPECT_EQ(NewAgeColors({50, 100})[75], RGB(252, 0, 128));
  // Level 99 is looked up as entry 250, which shows that the palette is indexed by the stretched
  // level and not by the band level.
  EXPECT_EQ(NewAge2Colors({50, 100})[99], PseudoNew2Palette[250]);
}

// Tables are filled from level 0, so that level decides the error. Limits 0 and 0 give 0 / 0, an
// invalid operation; limits 7 and 7 give a nonzero numerator over 0, although level 7 on its own
// would give 0 / 0.
TEST(PalettesTest, EqualLimitsFailLikeTheFirstLevel) {
  using Table = LevelColors (*)(DisplayRange);
  for (Table table : {&GreyStretchColors, &ClassicColors, &NewAgeColors, &NewAge2Colors}) {
    for (const auto& [range, kind] :
         {std::pair{DisplayRange{0, 0}, ErrorKind::FloatInvalid},
          std::pair{DisplayRange{7, 7}, ErrorKind::FloatZeroDivide},
          std::pair{DisplayRange{-3, -3}, ErrorKind::FloatZeroDivide}}) {
      try {
        table(range);
        // Reached only when the call returned normally; it records the failure and lets the
        // remaining limits and tables still run.
        ADD_FAILURE() << "no failure for " << range.lower;
      } catch (const QuelvoError& e) {
        EXPECT_EQ(e.kind(), kind) << "limits " << range.lower;
      }
    }
  }
}

}  // namespace
}  // namespace quelvo
