#include "assess/accuracy.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>

namespace quelvo {
namespace {

using Codes = std::function<int(int index)>;  // the code of pixel index y * 512 + x

constexpr int kPixels = kBandWidth * kBandHeight;

std::unique_ptr<BandPlane> Plane(const Codes& code) {
  auto plane = std::make_unique<BandPlane>();
  for (int i = 0; i < kPixels; ++i) plane->cells[i] = static_cast<std::uint8_t>(code(i));
  return plane;
}

// A small matrix worked by hand. Reference rows, map columns:
//            map 0  map 1  map 2  map 3   row
//   ref 1      5     50      5      0      60
//   ref 2      0     10     30      0      40
//   ref 3      0      2      0     18      20
//   column     5     62     35     18     120
// The other pixels are not assessed: reference 0 or 7 (cloud).
int HandReference(int i) {
  if (i < 60) return 1;
  if (i < 100) return 2;
  if (i < 120) return 3;
  return i % 2 ? 7 : 0;
}
int HandMap(int i) {
  if (i < 5) return 0;
  if (i < 55) return 1;
  if (i < 60) return 2;
  if (i < 70) return 1;
  if (i < 100) return 2;
  if (i < 102) return 1;
  if (i < 120) return 3;
  return i % 7;  // whatever the map says where nothing is assessed
}

TEST(Accuracy, SmallMatrixWorkedByHand) {
  const Accuracy a = AssessAccuracy(CountConfusion(*Plane(HandReference), *Plane(HandMap)));
  const ConfusionMatrix& m = a.matrix;
  EXPECT_EQ(m.count[1], (std::array<std::int32_t, 7>{5, 50, 5, 0, 0, 0, 0}));
  EXPECT_EQ(m.count[2], (std::array<std::int32_t, 7>{0, 10, 30, 0, 0, 0, 0}));
  EXPECT_EQ(m.count[3], (std::array<std::int32_t, 7>{0, 2, 0, 18, 0, 0, 0}));
  EXPECT_EQ(m.Assessed(), 120);
  EXPECT_EQ(m.NotAssessed(), kPixels - 120);
  EXPECT_EQ(m.ColumnTotal(0), 5);  // only assessed pixels count in a column

  // Overall accuracy: the diagonal 50 + 30 + 18 = 98 over 120.
  EXPECT_EQ(a.overall, (Fraction{98, 120}));
  // Chance agreement: S = 60 * 62 + 40 * 35 + 20 * 18 = 5480 over 120^2 = 14400.
  EXPECT_EQ(a.chance, (Fraction{5480, 14400}));
  // Kappa = (po - pe) / (1 - pe) = (120 * 98 - 5480) / (14400 - 5480) = 6280 / 8920.
  EXPECT_EQ(a.kappa, (Fraction{6280, 8920}));
  EXPECT_NEAR(a.kappa.value(), (98.0 / 120 - 5480.0 / 14400) / (1 - 5480.0 / 14400), 1e-15);
  EXPECT_DOUBLE_EQ(a.kappa.value(), 0.70403587443946188);

  EXPECT_EQ(a.classes[1].producers, (Fraction{50, 60}));
  EXPECT_EQ(a.classes[1].users, (Fraction{50, 62}));
  EXPECT_EQ(a.classes[1].omission, (Fraction{10, 60}));
  EXPECT_EQ(a.classes[1].commission, (Fraction{12, 62}));
  EXPECT_EQ(a.classes[2].producers, (Fraction{30, 40}));
  EXPECT_EQ(a.classes[2].users, (Fraction{30, 35}));
  EXPECT_EQ(a.classes[3].producers, (Fraction{18, 20}));
  EXPECT_EQ(a.classes[3].users, (Fraction{18, 18}));
  EXPECT_EQ(a.classes[3].commission, (Fraction{0, 18}));
  // Classes 4..6 have no pixel on either side: no value, never NaN.
  for (int k = 4; k <= 6; ++k) {
    EXPECT_FALSE(a.classes[k].producers.defined());
    EXPECT_FALSE(a.classes[k].users.defined());
    EXPECT_EQ(a.classes[k].producers.value(), 0.0);
  }
}

TEST(Accuracy, SpecialMapsAndReferences) {
  struct Case {
    const char* what;
    Codes reference, map;
    Fraction overall, kappa;
    // Producer's and user's accuracy of classes 1 and 2.
    Fraction producers1, users1, producers2, users2;
  };
  const int half = kPixels / 2;
  const Case cases[] = {
      {"perfect map of two classes", [=](int i) { return i < half ? 1 : 2; },
       [=](int i) { return i < half ? 1 : 2; }, Fraction{kPixels, kPixels},
       // S = 2 * half^2 = N^2 / 2: kappa = (N^2 - N^2/2) / (N^2 - N^2/2) = 1.
       Fraction{1LL * kPixels * kPixels / 2, 1LL * kPixels * kPixels / 2}, Fraction{half, half},
       Fraction{half, half}, Fraction{half, half}, Fraction{half, half}},
      {"map of one class", [=](int i) { return i < half ? 1 : 2; }, [](int) { return 1; },
       // S = half * N: kappa = (N * half - half * N) / (N^2 - half * N) = 0.
       Fraction{half, kPixels}, Fraction{0, 1LL * kPixels * half}, Fraction{half, half},
       Fraction{half, kPixels}, Fraction{0, half}, Fraction{0, 0}},
      {"class 2 absent from the map, its pixels left without category",
       [=](int i) { return i < half ? 1 : 2; }, [=](int i) { return i < half ? 1 : 0; },
       // No category is disagreement: S = half * half, d = half.
       Fraction{half, kPixels},
       Fraction{1LL * kPixels * half - 1LL * half * half,
                1LL * kPixels * kPixels - 1LL * half * half},
       Fraction{half, half}, Fraction{half, half}, Fraction{0, half}, Fraction{0, 0}},
      {"empty reference (nothing assessed)", [](int i) { return i % 2 ? 0 : 8; },
       [](int i) { return i % 7; }, Fraction{0, 0}, Fraction{0, 0}, Fraction{0, 0}, Fraction{0, 0},
       Fraction{0, 0}, Fraction{0, 0}},
      {"chance agreement 1: one class fills reference and map", [](int) { return 2; },
       [](int) { return 2; }, Fraction{kPixels, kPixels}, Fraction{0, 0}, Fraction{0, 0},
       Fraction{0, 0}, Fraction{kPixels, kPixels}, Fraction{kPixels, kPixels}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Accuracy a = AssessAccuracy(CountConfusion(*Plane(c.reference), *Plane(c.map)));
    EXPECT_EQ(a.overall, c.overall);
    EXPECT_EQ(a.kappa, c.kappa);
    EXPECT_EQ(a.classes[1].producers, c.producers1);
    EXPECT_EQ(a.classes[1].users, c.users1);
    EXPECT_EQ(a.classes[2].producers, c.producers2);
    EXPECT_EQ(a.classes[2].users, c.users2);
  }
}

TEST(Accuracy, MapCodesAboveSixAreFoundAndCountAsNoCategory) {
  const auto map = Plane([](int i) { return i == 1000 ? 200 : 3; });
  const auto found = FindCodeAbove(*map, 6);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->pixel, (Point{1000 % 512, 1}));
  EXPECT_EQ(found->code, 200);
  EXPECT_FALSE(FindCodeAbove(*Plane([](int i) { return i % 7; }), 6));

  const ConfusionMatrix m = CountConfusion(*Plane([](int) { return 3; }), *map);
  EXPECT_EQ(m.count[3][0], 1);
  EXPECT_EQ(m.count[3][3], kPixels - 1);
}

TEST(Accuracy, DecimalsAreLocaleFreeAndEmptyWithoutValue) {
  // A locale with a decimal comma must not change the file.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(DecimalText({9721, 10000}), "0.9721");
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(DecimalText({2, 3}), "0.6667");
  EXPECT_EQ(DecimalText({1, 1}), "1.0000");
  EXPECT_EQ(DecimalText({-1, 4}), "-0.2500");
  EXPECT_EQ(DecimalText({-1, 1000000}), "0.0000");
  EXPECT_EQ(DecimalText({0, 0}), "");
}

// What the map made of the pixels that are not assessed, by reference code:
// 100 of cloud (7), of which the map leaves 60 without category, gives 30
// class 3 and 10 a code above 6 (no category, as in the matrix); 30 of shadow
// (8), all given class 2; 70 of class 1, all left without category, which
// are assessed and so not counted here; and the rest of code 0, of which the
// map leaves every seventh without category.
TEST(Accuracy, NotAssessedPixelsLeftWithoutCategoryByReferenceCode) {
  const auto reference = Plane([](int i) { return i < 100 ? 7 : i < 130 ? 8 : i < 200 ? 1 : 0; });
  const auto map = Plane([](int i) {
    if (i < 60) return 0;
    if (i < 90) return 3;
    if (i < 100) return 200;
    if (i < 130) return 2;
    if (i < 200) return 0;
    return i % 7 == 0 ? 0 : 4;
  });
  const NotAssessedCounts n = CountNotAssessed(*reference, *map);
  EXPECT_EQ(n.Codes(), (std::vector<int>{0, 7, 8}));
  EXPECT_EQ(n.pixels[7], 100);
  EXPECT_EQ(n.noCategory[7], 70);
  EXPECT_EQ(n.pixels[8], 30);
  EXPECT_EQ(n.noCategory[8], 0);
  EXPECT_EQ(n.pixels[1], 0);
  EXPECT_EQ(n.noCategory[1], 0);
  EXPECT_EQ(n.pixels[0], kPixels - 200);
  // The multiples of 7 from 203 to 204,799: 29,257 - 28.
  EXPECT_EQ(n.noCategory[0], 29229);
  // The same pixels the matrix puts in its row of the not assessed.
  EXPECT_EQ(n.pixels[0] + n.pixels[7] + n.pixels[8],
            CountConfusion(*reference, *map).NotAssessed());
}

ConfusionMatrix Table(std::initializer_list<std::array<int, 3>> cells, bool otherAsNone = false) {
  ConfusionMatrix m;
  m.otherAsNone = otherAsNone;
  for (const auto& [r, c, n] : cells) m.count[r][c] = n;
  return m;
}

TEST(ColorMatching, BestMatchingOnHandMadeTables) {
  struct Case {
    const char* what;
    ConfusionMatrix table;
    std::array<int, 7> referenceOf;
    Fraction accuracy;
    const char* text;
    bool clear;
  };
  const Case cases[] = {
      {"no swap: the map as painted",
       Table({{1, 1, 90}, {1, 2, 10}, {2, 2, 80}, {2, 1, 20}, {3, 3, 50}, {4, 0, 5}}),
       {0, 1, 2, 3, 4, 5, 6},
       {220, 255},
       "",
       false},
      // Bare soil painted as town and town as bare soil: 415 of 555 on the
      // diagonal as painted, 400 + 80 + 60 = 540 matched.
      {"one swap",
       Table({{1, 1, 100},
              {2, 2, 100},
              {3, 3, 100},
              {4, 4, 100},
              {5, 6, 80},
              {5, 5, 10},
              {6, 5, 60},
              {6, 6, 5}}),
       {0, 1, 2, 3, 4, 6, 5},
       {540, 555},
       "5<->6",
       true},
      // The map's 1 holds reference 2, its 2 reference 3, its 3 reference 1.
      {"a three-way cycle",
       Table({{2, 1, 50}, {3, 2, 40}, {1, 3, 30}, {1, 1, 1}, {4, 4, 10}, {5, 5, 10}, {6, 6, 10}}),
       {0, 2, 3, 1, 4, 5, 6},
       {150, 151},
       "1->2->3->1",
       true},
      {"two swaps at once",
       Table({{1, 2, 10}, {2, 1, 10}, {3, 4, 10}, {4, 3, 10}}),
       {0, 2, 1, 4, 3, 5, 6},
       {40, 40},
       "1<->2 3<->4",
       true},
      // Ties: the map as painted wins; then fewest moved; then the first.
      {"a tie with the map as painted",
       Table({{1, 1, 10}, {1, 2, 10}, {2, 1, 10}, {2, 2, 10}}),
       {0, 1, 2, 3, 4, 5, 6},
       {20, 40},
       "",
       false},
      {"a swap ties a cycle: the swap moves fewer",
       Table({{2, 1, 10}, {1, 2, 10}, {3, 2, 10}}),
       {0, 2, 1, 3, 4, 5, 6},
       {20, 30},
       "1<->2",
       true},
      {"two swaps tie: the first in order",
       Table({{1, 2, 10}, {1, 3, 10}}),
       {0, 2, 1, 3, 4, 5, 6},
       {10, 20},
       "1<->2",
       true},
      // Neither the reference holds code 5 nor the map category 6: the map's
      // 5 lies on reference 6, and moves there.
      {"a category absent",
       Table({{1, 1, 40}, {6, 5, 30}, {6, 0, 2}}),
       {0, 1, 2, 3, 4, 6, 5},
       {70, 72},
       "5<->6",
       true},
      // The codes outside 1..6 assessed as no category: their cell counts
      // both ways, and no category never moves.
      {"other codes as no category",
       Table({{0, 0, 30}, {0, 1, 5}, {1, 2, 20}, {2, 1, 5}}, true),
       {0, 2, 1, 3, 4, 5, 6},
       {55, 60},
       "1<->2",
       true},
      {"nothing assessed", Table({}), {0, 1, 2, 3, 4, 5, 6}, {0, 0}, "", false},
      // The margin, in whole pixels of 100: 5 points gained is clear, 4 is not.
      {"5 points better",
       Table({{1, 1, 10}, {2, 2, 10}, {1, 2, 15}, {2, 1, 10}, {3, 3, 55}}),
       {0, 2, 1, 3, 4, 5, 6},
       {80, 100},
       "1<->2",
       true},
      {"4 points better",
       Table({{1, 1, 10}, {2, 2, 10}, {1, 2, 14}, {2, 1, 10}, {3, 3, 55}, {3, 0, 1}}),
       {0, 2, 1, 3, 4, 5, 6},
       {79, 100},
       "1<->2",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ColorMatching best = BestMatching(c.table);
    EXPECT_EQ(best.referenceOf, c.referenceOf);
    EXPECT_EQ(best.accuracy, c.accuracy);
    EXPECT_EQ(MatchingText(best), c.text);
    EXPECT_EQ(best.Identity(), std::string(c.text).empty());
    EXPECT_EQ(MatchingClearlyBetter(AssessAccuracy(c.table), best), c.clear);
  }
}

TEST(Accuracy, AssessedPixelsAreThoseOfCodesOneToSix) {
  EXPECT_FALSE(HasAssessedPixels(*Plane([](int i) { return i % 2 ? 0 : 7 + i % 249; })));
  EXPECT_TRUE(HasAssessedPixels(*Plane([](int i) { return i == kPixels - 1 ? 6 : 0; })));
}

}  // namespace
}  // namespace quelvo
