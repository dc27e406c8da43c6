#include "mlclass/discriminant.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace quelvo::pelundra {
namespace {

TCategory Stats(float m1, float m2, float s11, float s22, float s12) {
  TCategory c;
  c.Mean1 = m1;
  c.Mean2 = m2;
  c.Var1 = s11;
  c.Var2 = s22;
  c.Cov12 = s12;
  return c;
}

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

// The map by the rule, written directly from Discriminant.
FeatureSpaceMap ReferenceMap(const CategoryTable& cats, const CategoryFlags& used) {
  FeatureSpaceMap map;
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
      map.at(a, b) = static_cast<std::uint8_t>(best);
    }
  }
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
  try {
    ComputeDiscriminantMap(cats, used, map);
    FAIL() << "no failure";
  } catch (const QuelvoError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::FloatOverflow);
  }
  FeatureSpaceMap expected = Filled(0);
  for (int a = 0; a <= 5; ++a) expected.at(a, 0) = 3;
  EXPECT_EQ(map.codes, expected.codes);
}

}  // namespace
}  // namespace quelvo::pelundra
