/*
 * Pins the exact results of both stretches, the legend and the number parser. The composite is
 * compared with whole-number arithmetic over all ranges 0..d up to 255, so a change in its
 * rounding shows up as a different set of pairs. The other tests use hand-picked cases: reversed,
 * equal and extreme limits, and texts that must be refused.
 */
#include "scene/stretch.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "scene/errors.h"

namespace quelvo {
namespace {

TEST(CompositeLevel, SeventeenPairsComeOutOneBelowTheExactValue) {
  const std::set<std::pair<int, int>> expected = {
      {82, 41},  {90, 45},   {110, 55},  {122, 61},  {164, 41},  {164, 82},
      {180, 45}, {180, 90},  {198, 99},  {220, 55},  {220, 110}, {230, 115},
      {244, 61}, {244, 122}, {244, 183}, {246, 123}, {250, 125}};
  std::set<std::pair<int, int>> lower;
  for (int d = 1; d <= 255; ++d)
    for (int k = 0; k < d; ++k) {
      const int exact = 256 * k / d;
      const int got = CompositeLevel(k, 0, d);
      // One below is the only deviation allowed; a larger one ends the test at once, before the
      // sets are compared.
      ASSERT_TRUE(got == exact || got == exact - 1) << d << " " << k;
      if (got != exact) lower.insert({d, k});
    }
  // Comparing whole sets catches a pair that stops rounding low as well as a new one that starts
  // to.
  EXPECT_EQ(lower, expected);
}

TEST(Stretches, TableOfCases) {
  struct Case {
    int v, lower, upper, composite, stretched;
  };
  // Rows where the last two columns differ show the composite's rounding: 125 in 0..250 is exactly
  // 128, but q times 125 falls just short and truncates to 127. Reversed limits make both
  // differences negative, so 1 in 255..0 gives 254 * 256 / 255 = 254.
  const Case cases[] = {{125, 0, 250, 127, 128}, {250, 0, 250, 255, 255}, {0, 255, 0, 255, 255},
                        {255, 255, 0, 0, 0},     {0, -100, 400, 51, 51},  {255, 0, 255, 255, 255},
                        {41, 0, 82, 127, 128},   {51, 50, 100, 5, 5},     {75, 50, 100, 128, 128},
                        {99, 50, 100, 250, 250}, {1, 255, 0, 254, 254},   {128, 255, 0, 127, 127},
                        {0, 50, 100, 0, 0},      {200, 50, 100, 255, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(CompositeLevel(c.v, c.lower, c.upper), c.composite) << c.v << " " << c.lower;
    EXPECT_EQ(StretchedLevel(c.v, {c.lower, c.upper}), c.stretched) << c.v << " " << c.lower;
  }
  // v * 256 / 255 is v plus v / 255, which truncates to v below 255; level 255 gives 256 and is
  // clipped.
  for (int v = 0; v < 256; ++v) EXPECT_EQ(StretchedLevel(v, {0, 255}), v);
}

TEST(Stretches, ExtremeLimitsDoNotOverflow) {
  // Here d is 4294967295, which does not fit in 32 bits, and the quotient is just above 128.
  EXPECT_EQ(StretchedLevel(0, {-2147483647 - 1, 2147483647}), 128);
  EXPECT_EQ(CompositeLevel(255, 2147483647, -2147483647 - 1), 127);
  // With d = -1 the quotient is about 5.5e11, so it must be clipped before it is narrowed to 32
  // bits.
  EXPECT_EQ(StretchedLevel(255, {2147483647, 2147483646}), 255);
  EXPECT_EQ(LegendLevel(255, {-2147483647 - 1, 2147483647}), 255);
}

TEST(Stretches, EqualLimitsFail) {
  const auto kind = [](auto f) {
    try {
      f();
    } catch (const QuelvoError& e) {
      return e.kind();
    }
    // Reached only when f throws nothing; no case below expects IoError, so a lost exception fails
    // the comparison.
    return ErrorKind::IoError;
  };
  EXPECT_EQ(kind([] { CompositeLevel(0, 0, 0); }), ErrorKind::FloatZeroDivide);
  EXPECT_EQ(kind([] { CompositeLevel(7, 7, 7); }), ErrorKind::FloatZeroDivide);
  // The table starts at level 0, where limits 0, 0 give 0 / 0; limits 5, 5 give -1280 / 0 and so
  // the other kind.
  EXPECT_EQ(kind([] { StretchedTable({0, 0}); }), ErrorKind::FloatInvalid);
  EXPECT_EQ(kind([] { StretchedTable({5, 5}); }), ErrorKind::FloatZeroDivide);
  EXPECT_EQ(kind([] { CompositeTable({9, 9}); }), ErrorKind::FloatZeroDivide);
}

TEST(LegendLevel, RowsOfTheLegend) {
  EXPECT_EQ(LegendLevel(0, {0, 255}), 0);
  EXPECT_EQ(LegendLevel(255, {0, 255}), 254);
  // 255 * 100 / 256 is 99.6, so the last row stays below the upper limit.
  EXPECT_EQ(LegendLevel(255, {0, 100}), 99);
  EXPECT_EQ(LegendLevel(0, {255, 0}), 255);
  EXPECT_EQ(LegendLevel(255, {255, 0}), 0);  // 255 - 254.004, truncated as a whole
  EXPECT_EQ(LegendLevel(1, {255, 0}), 254);
  EXPECT_EQ(LegendLevel(0, {-10, 300}), 0);
  EXPECT_EQ(LegendLevel(255, {-10, 300}), 255);
}

TEST(ParseInteger, AcceptsWholeNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  const Case cases[] = {{"12", true, 12},
                        {" 12", true, 12},
                        {"  -7", true, -7},
                        {"+5", true, 5},
                        {"2147483647", true, 2147483647},
                        {"-2147483648", true, -2147483647 - 1},
                        {"$10", false, 0},
                        {"12 ", false, 0},
                        {"12a", false, 0},
                        {"1.5", false, 0},
                        {"", false, 0},
                        {" ", false, 0},
                        {"-", false, 0},
                        {"99999999999", false, 0},
                        {"2147483648", false, 0},
                        {"１２", false, 0}};
  for (const Case& c : cases) {
    if (c.ok) {
      EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
    } else {
      try {
        ParseInteger(c.text);
        ADD_FAILURE() << "accepted '" << c.text << "'";
      } catch (const QuelvoError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NotInteger);
        // The error carries the text as typed, blanks included, because the message quotes it.
        EXPECT_EQ(e.text(), c.text);
        EXPECT_EQ(ErrorMessage(e, KanaWidth::Half),
                  "'" + std::string(c.text) + "' は整数ではありません");
      }
    }
  }
}

}  // namespace
}  // namespace quelvo
