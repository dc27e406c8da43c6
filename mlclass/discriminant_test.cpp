#include "mlclass/discriminant.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "mlclass/testing/category_stats.h"

namespace quelvo::pelundra {
namespace {

std::optional<ErrorKind> FailureOf(int a, int b, const TCategory& c) {
  try {
    Discriminant(a, b, c);
  } catch (const QuelvoError& e) {
    return e.kind();
  }
  return std::nullopt;
}

TEST(Discriminant, WorkedExample) {
  const TCategory c = Stats(100, 50, 4, 9, 0);
  EXPECT_EQ(Discriminant(100, 50, c), static_cast<float>(std::log(36.0L)));
  EXPECT_EQ(Discriminant(102, 50, c), static_cast<float>(std::log(36.0L) + 1));
  EXPECT_NEAR(Discriminant(100, 53, c), std::log(36.0) + 1, 1e-6);
  EXPECT_NEAR(Discriminant(98, 47, c), std::log(36.0) + 2, 1e-6);
}

TEST(Discriminant, CorrelatedBandsFollowTheMahalanobisDistance) {
  // S = [[4, 3], [3, 9]], det 27, S^-1 = [[9, -3], [-3, 4]] / 27.
  const TCategory c = Stats(80.5f, 60.25f, 4, 9, 3);
  for (auto [a, b] : {std::pair{80, 60}, std::pair{0, 0}, std::pair{255, 17}, std::pair{90, 40}}) {
    const double dc = a - 80.5, dr = b - 60.25;
    const double expected = std::log(27.0) + (9 * dc * dc - 6 * dc * dr + 4 * dr * dr) / 27;
    EXPECT_NEAR(Discriminant(a, b, c), expected, 1e-6 * std::max(1.0, std::fabs(expected)));
  }
}

TEST(Discriminant, SingularOrIndefiniteMatricesFailWithTheirKind) {
  struct Case {
    TCategory c;
    ErrorKind kind;
    const char* what;
  };
  const Case cases[] = {
      {Stats(0, 0, 0, 0, 0), ErrorKind::FloatInvalid, "never trained: 0 / 0"},
      {Stats(10, 20, 0, 4, 0), ErrorKind::FloatZeroDivide, "constant first band: det 0"},
      {Stats(10, 20, 4, 0, 0), ErrorKind::FloatInvalid, "constant second band: 0 / 0 first"},
      {Stats(10, 20, 4, 9, 6), ErrorKind::FloatZeroDivide, "bands in proportion: det 0"},
      {Stats(10, 20, 1, 1, 2), ErrorKind::FloatInvalid, "det < 0: ln of a negative"},
      {Stats(10, 20, 1e-39f, 1, 0), ErrorKind::FloatOverflow, "tiny det: the inverse overflows"},
      {Stats(10, 20, 1e20f, 1e20f, 0), ErrorKind::FloatOverflow, "det beyond the single range"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(FailureOf(0, 0, k.c), k.kind);
    EXPECT_EQ(FailureOf(200, 100, k.c), k.kind);
  }
  // g itself overflows only far from the mean: p11 = 1e37.
  const TCategory steep = Stats(0, 0, 1e-37f, 1, 0);
  EXPECT_EQ(FailureOf(5, 0, steep), std::nullopt);
  EXPECT_EQ(FailureOf(6, 0, steep), ErrorKind::FloatOverflow);
}

// A category's outcome for one pair: the value's bits, or the failure.
using Outcome = std::variant<std::uint32_t, ErrorKind>;

template <typename F>
Outcome OutcomeOf(F&& evaluate) {
  try {
    return std::bit_cast<std::uint32_t>(evaluate());
  } catch (const QuelvoError& e) {
    return e.kind();
  }
}

TEST(Discriminant, PreparedOnceGivesTheDirectValueForEveryPair) {
  const TCategory categories[] = {
      Stats(100, 50, 4, 9, 0),
      Stats(80.5f, 60.25f, 4, 9, 3),
      Stats(37.123456f, 201.98765f, 123.45678f, 56.789012f, -41.234567f),
      Stats(12.345f, 250.5f, 0.0123f, 0.0456f, 0.0011f),  // tiny det, steep
      Stats(128.0f, 128.0f, 2100.7f, 1900.3f, 1999.9f),   // strongly correlated
      Stats(200.1f, 3.3f, 1e-37f, 1, 0),                  // overflows at some pairs
      Stats(10, 20, 0, 4, 0),                             // fails everywhere
      Stats(10, 20, 1, 1, 2),
  };
  for (const TCategory& c : categories) {
    SCOPED_TRACE(c.Mean1);
    const PreparedDiscriminant prepared(c);
    for (int b = 0; b <= 255; ++b) {
      for (int a = 0; a <= 255; ++a) {
        const Outcome direct = OutcomeOf([&] { return Discriminant(a, b, c); });
        const Outcome once = OutcomeOf([&] { return prepared(a, b); });
        if (direct != once) {
          FAIL() << "pair " << a << ", " << b << " differs";
        }
      }
    }
  }
}

TEST(Discriminant, FirstFailureIsWhereTheDirectEvaluationFirstFails) {
  // Near the single range: g peaks at the corners, about 127.5^2 / Var1.
  const TCategory categories[] = {
      Stats(100, 50, 4, 9, 0),
      Stats(127.5f, 127.5f, 5.08e-35f, 1, 0),  // the bound says maybe; no pair fails
      Stats(127.5f, 127.5f, 4.5e-35f, 1, 0),   // the corner (0, 0) overflows
      Stats(0, 0, 1e-37f, 1, 0),               // from (6, 0) on
      Stats(250, 3, 1, 1e-36f, 0),             // first at a far row
      Stats(10, 20, 0, 4, 0),
      Stats(10, 20, 1, 1, 2),
      Stats(0, 0, 0, 0, 0),
  };
  for (const TCategory& c : categories) {
    SCOPED_TRACE(::testing::Message() << c.Mean1 << " " << c.Var1 << " " << c.Var2);
    std::optional<DiscriminantFailure> direct;
    for (int b = 0; b <= 255 && !direct; ++b)
      for (int a = 0; a <= 255 && !direct; ++a)
        if (const auto kind = FailureOf(a, b, c)) direct = DiscriminantFailure{*kind, a, b};
    EXPECT_EQ(FirstDiscriminantFailure(c), direct);
  }
  EXPECT_EQ(FirstDiscriminantFailure(categories[1]), std::nullopt);
  EXPECT_EQ(FirstDiscriminantFailure(categories[3]),
            (DiscriminantFailure{ErrorKind::FloatOverflow, 6, 0}));
}

// The map by the rule, written directly from Discriminant pair by pair; where
// it fails, the pairs before are written and the rest left as they were.
void FillByTheRule(const CategoryTable& cats, const CategoryFlags& used, RejectLevel reject,
                   FeatureSpaceMap& map) {
  const std::optional<double> threshold = RejectThreshold(reject);
  for (int b = 0; b <= 255; ++b) {
    for (int a = 0; a <= 255; ++a) {
      int best = 0;
      float bestValue = 0;
      for (int k = 1; k <= 6; ++k) {
        if (!used[k]) continue;
        const float g = Discriminant(a, b, cats[k]);
        if (best == 0 || g < bestValue) {
          best = k;
          bestValue = g;
        }
      }
      if (best != 0 && threshold) {
        // D2 as a student works it by hand from the stored fields.
        const double s11 = cats[best].Var1, s22 = cats[best].Var2, s12 = cats[best].Cov12;
        const double dc = a - double{cats[best].Mean1}, dr = b - double{cats[best].Mean2};
        const double d2 =
            (s22 * dc * dc - 2 * s12 * dc * dr + s11 * dr * dr) / (s11 * s22 - s12 * s12);
        if (d2 > *threshold) best = 0;
      }
      map.at(a, b) = static_cast<std::uint8_t>(best);
    }
  }
}

void FillByTheRule(const CategoryTable& cats, const CategoryFlags& used, FeatureSpaceMap& map) {
  FillByTheRule(cats, used, RejectLevel::None, map);
}

FeatureSpaceMap ReferenceMap(const CategoryTable& cats, const CategoryFlags& used) {
  FeatureSpaceMap map;
  FillByTheRule(cats, used, map);
  return map;
}

FeatureSpaceMap Filled(std::uint8_t code) {
  FeatureSpaceMap map;
  map.codes.fill(code);
  return map;
}

struct MapTest : ::testing::Test {
  CategoryTable cats;
  CategoryFlags used{};
  FeatureSpaceMap map = Filled(9);  // whatever an earlier computation left

  void Use(int k, const TCategory& c) {
    cats[k] = c;
    cats[k].Code = k;
    used[k] = true;
  }
};

TEST_F(MapTest, ThreeClustersSplitTheFeatureSpaceByTheRule) {
  Use(2, Stats(60.2f, 180.7f, 90.5f, 60.25f, 20.1f));
  Use(4, Stats(150.4f, 90.1f, 40.3f, 130.8f, -30.6f));
  Use(6, Stats(210.9f, 200.2f, 15.2f, 12.7f, 3.3f));
  cats[3] = Stats(0, 0, 0, 0, 0);  // not used: its singular matrix does not matter
  ComputeDiscriminantMap(cats, used, map);
  EXPECT_EQ(map.codes, ReferenceMap(cats, used).codes);
  EXPECT_EQ(map.at(60, 181), 2);
  EXPECT_EQ(map.at(150, 90), 4);
  EXPECT_EQ(map.at(211, 200), 6);
}

TEST_F(MapTest, SmallerDeterminantCanWinAnotherCategorysMean) {
  Use(1, Stats(100, 100, 1e4f, 1e4f, 0));  // ln det = ln 1e8, about 18.4
  Use(2, Stats(104, 100, 1, 1, 0));        // ln det 0, distance 16 at (100, 100)
  ComputeDiscriminantMap(cats, used, map);
  EXPECT_EQ(map.at(100, 100), 2);
  EXPECT_EQ(map.at(0, 0), 1);
}

TEST_F(MapTest, NoCategoryLeavesTheClearedMap) {
  cats[1] = Stats(100, 50, 4, 9, 0);  // trained, but its swatch was not clicked
  ComputeDiscriminantMap(cats, used, map);
  EXPECT_EQ(map.codes, Filled(0).codes);
}

TEST_F(MapTest, OneCategoryTakesEveryPair) {
  Use(5, Stats(30, 220, 10, 20, -5));
  ComputeDiscriminantMap(cats, used, map);
  EXPECT_EQ(map.codes, Filled(5).codes);
}

TEST_F(MapTest, TiesKeepTheLowerCode) {
  const TCategory same = Stats(120.5f, 80.25f, 33.3f, 44.4f, 11.1f);
  Use(3, same);
  Use(5, same);
  ComputeDiscriminantMap(cats, used, map);
  EXPECT_EQ(map.codes, Filled(3).codes);
}

TEST_F(MapTest, SingularCategoryFailsAtTheFirstPairWithTheMapCleared) {
  Use(1, Stats(100, 50, 4, 9, 0));
  Use(2, Stats(10, 20, 0, 4, 0));  // division by zero
  Use(4, Stats(10, 20, 1, 1, 2));  // ln of a negative, but 2 comes first
  try {
    ComputeDiscriminantMap(cats, used, map);
    FAIL() << "no failure";
  } catch (const QuelvoError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::FloatZeroDivide);
  }
  EXPECT_EQ(map.codes, Filled(0).codes);
}

TEST_F(MapTest, FailureLaterKeepsTheCodesWrittenBefore) {
  Use(3, Stats(0, 0, 1e-37f, 1, 0));  // g overflows from a = 6 on
  FeatureSpaceMap expected = Filled(0);
  for (int a = 0; a <= 5; ++a) expected.at(a, 0) = 3;
  for (const VectorWidth width : {VectorWidth::Widest, VectorWidth::Baseline}) {
    map = Filled(9);
    try {
      ComputeDiscriminantMap(cats, used, map, width);
      FAIL() << "no failure";
    } catch (const QuelvoError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::FloatOverflow);
    }
    EXPECT_EQ(map.codes, expected.codes);
  }
}

TEST(RejectThreshold, ChiSquareQuantilesWithTwoDegreesOfFreedom) {
  struct Case {
    RejectLevel level;
    double p;
    std::optional<double> threshold;
    const char* text;
  };
  const Case cases[] = {
      {RejectLevel::None, 0, std::nullopt, "なし"},
      {RejectLevel::P90, 0.9, 4.605170185988091, "90%"},
      {RejectLevel::P95, 0.95, 5.991464547107979, "95%"},
      {RejectLevel::P99, 0.99, 9.210340371976182, "99%"},
      {RejectLevel::P999, 0.999, 13.815510557964274, "99.9%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RejectProbability(c.level), c.p);
    EXPECT_EQ(RejectLevelText(c.level), std::string(c.text));
    const std::optional<double> t = RejectThreshold(c.level);
    ASSERT_EQ(t.has_value(), c.threshold.has_value());
    if (t) {
      EXPECT_EQ(*t, -2 * std::log(1 - c.p));  // exactly the stated formula
      EXPECT_NEAR(*t, *c.threshold, 1e-12);
    }
  }
}

// Cells worked by hand, one inside and one just outside the ellipse, checked
// by the function and by the map of the category alone.
TEST_F(MapTest, ThresholdRejectsTheCellsOutsideTheEllipse) {
  struct Case {
    TCategory c;
    RejectLevel level;
    int a, b;
    double d2;
    bool rejected;
    const char* what;
  };
  const Case cases[] = {
      // Diagonal [[4, 0], [0, 9]] about (100, 50): D2 = dc^2 / 4 + dr^2 / 9;
      // 99 % gives 9.2103.
      {Stats(100, 50, 4, 9, 0), RejectLevel::P99, 106, 51, 9 + 1.0 / 9, false, "36/4 + 1/9"},
      {Stats(100, 50, 4, 9, 0), RejectLevel::P99, 106, 52, 9 + 4.0 / 9, true, "36/4 + 4/9"},
      {Stats(100, 50, 4, 9, 0), RejectLevel::P90, 100, 50, 0, false, "the mean"},
      // Correlated [[4, 3], [3, 9]] about (80.5, 60.25), det 27:
      // D2 = (9 dc^2 - 6 dc dr + 4 dr^2) / 27; 95 % gives 5.9915. Along the
      // correlation (85, 66) is inside, (85, 61) across it is outside.
      {Stats(80.5f, 60.25f, 4, 9, 3), RejectLevel::P95, 85, 66, 159.25 / 27, false, "159.25/27"},
      {Stats(80.5f, 60.25f, 4, 9, 3), RejectLevel::P95, 85, 61, 164.25 / 27, true, "164.25/27"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_NEAR(SquaredMahalanobis(k.a, k.b, k.c), k.d2, 1e-12);
    EXPECT_EQ(Rejected(k.a, k.b, k.c, k.level), k.rejected);
    EXPECT_FALSE(Rejected(k.a, k.b, k.c, RejectLevel::None));
    cats = {};
    used = {};
    Use(4, k.c);
    for (const VectorWidth width : {VectorWidth::Widest, VectorWidth::Baseline}) {
      map = Filled(9);
      ComputeDiscriminantMap(cats, used, map, k.level, width);
      EXPECT_EQ(map.at(k.a, k.b), k.rejected ? 0 : 4);
    }
  }
}

// The map is worked out in double precision and certified against the
// definition; these sets are chosen to strain that: values one unit in the
// last place apart, nearly singular matrices whose quadratic forms cancel
// (many values too close to a rounding boundary to certify), means far
// outside the levels, a determinant near 1 (values near 0), steep categories
// that overflow far from their means. Both vector widths must give the
// definition's map, and fail where it fails with the codes it wrote.
TEST(DiscriminantMap, EqualsTheDefinitionOnStrainingCategories) {
  const float justAbove30 = std::nextafter(30.5f, 100.0f);
  const std::vector<std::vector<TCategory>> sets = {
      {Stats(40.2f, 60.7f, 30.5f, 20.25f, 5.1f), Stats(90.4f, 120.1f, 40.3f, 130.8f, -30.6f),
       Stats(150.9f, 80.2f, 15.2f, 12.7f, 3.3f), Stats(200.3f, 200.6f, 60.1f, 55.5f, 40.2f),
       Stats(120.7f, 30.3f, 100.1f, 25.4f, -10.9f), Stats(30.5f, 220.8f, 9.9f, 70.4f, 1.2f)},
      {Stats(100, 100, 30.5f, 20.25f, 5.1f), Stats(100, 100, justAbove30, 20.25f, 5.1f),
       Stats(std::nextafter(100.0f, 0.0f), 100, 30.5f, 20.25f, 5.1f)},
      {Stats(128, 128, 10000, 10000, 9999.99f), Stats(60, 200, 5000, 5001, 4999.5f),
       Stats(127.5f, 128.5f, 2100.7f, 1900.3f, 1999.9f)},
      {Stats(-500, 1000, 4, 9, 1), Stats(3e4f, -2e4f, 1e6f, 1e6f, 0), Stats(128, 128, 1, 1, 0)},
      {Stats(128, 128, 1.0000001f, 1, 0), Stats(129, 127, 0.5f, 2, 0),
       Stats(12.345f, 250.5f, 0.0123f, 0.0456f, 0.0011f)},
      {Stats(100, 100, 1, 1, 0), Stats(200.1f, 3.3f, 1e-37f, 1, 0)},  // fails part way
      // At the pair (2, 0) both have det 1 and g = dc^2 + dr^2: the first
      // exactly 1 + 2^-11 + 2^-23, the second 1 + 2^-11 + 2^-24 + 2^-60,
      // which extended precision holds and rounds up to the first's value (a
      // tie: code 1), while double precision drops 2^-60 and rounds the
      // midpoint down to even (code 2 would win).
      {Stats(1 - 0x1p-12f, -0x1p-12f, 1, 1, 0), Stats(1 - 0x1p-12f, -0x1p-30f, 1, 1, 0)},
  };
  ASSERT_EQ(Discriminant(2, 0, sets.back()[0]), 1 + 0x1p-11f + 0x1p-23f);
  ASSERT_EQ(Discriminant(2, 0, sets.back()[1]), 1 + 0x1p-11f + 0x1p-23f);
  for (std::size_t n = 0; n < sets.size(); ++n) {
    SCOPED_TRACE(n);
    CategoryTable cats;
    CategoryFlags used{};
    for (std::size_t i = 0; i < sets[n].size(); ++i) {
      cats[i + 1] = sets[n][i];
      used[i + 1] = true;
    }
    // The definition, pair by pair, stopping where it fails; with a
    // threshold, its rule on each winner. "None" must give the plain map.
    for (const RejectLevel reject : kRejectLevels) {
      FeatureSpaceMap expected = Filled(0);
      std::optional<ErrorKind> failure;
      try {
        FillByTheRule(cats, used, reject, expected);
      } catch (const QuelvoError& e) {
        failure = e.kind();
      }
      for (const VectorWidth width : {VectorWidth::Widest, VectorWidth::Baseline}) {
        FeatureSpaceMap map = Filled(9);
        std::optional<ErrorKind> got;
        try {
          if (reject == RejectLevel::None)
            ComputeDiscriminantMap(cats, used, map, width);
          else
            ComputeDiscriminantMap(cats, used, map, reject, width);
        } catch (const QuelvoError& e) {
          got = e.kind();
        }
        EXPECT_EQ(got, failure);
        EXPECT_TRUE(map.codes == expected.codes)
            << "width " << static_cast<int>(width) << " reject " << RejectLevelText(reject);
      }
    }
  }
}

TEST_F(MapTest, WithoutThresholdTheMapIsThePlainOneBitForBit) {
  Use(1, Stats(40.2f, 60.7f, 30.5f, 20.25f, 5.1f));
  Use(2, Stats(90.4f, 120.1f, 40.3f, 130.8f, -30.6f));
  Use(5, Stats(200.3f, 200.6f, 60.1f, 55.5f, 40.2f));
  FeatureSpaceMap plain, none = Filled(7), strict;
  ComputeDiscriminantMap(cats, used, plain);
  ComputeDiscriminantMap(cats, used, none, RejectLevel::None);
  ComputeDiscriminantMap(cats, used, strict, RejectLevel::P90);
  EXPECT_EQ(none.codes, plain.codes);
  // A threshold only ever turns a winner into 0, and here far pairs do.
  int rejected = 0;
  for (std::size_t i = 0; i < plain.codes.size(); ++i) {
    EXPECT_TRUE(strict.codes[i] == plain.codes[i] || strict.codes[i] == 0);
    rejected += strict.codes[i] == 0;
  }
  EXPECT_GT(rejected, 30000);
  EXPECT_EQ(strict.at(40, 61), 1);  // the means stay
  EXPECT_EQ(strict.at(200, 201), 5);
}

}  // namespace
}  // namespace quelvo::pelundra
