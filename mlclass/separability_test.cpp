/*
 * Tests how well trained categories can be told apart and whether a training area mixes covers.
 * The first half hand-builds category statistics, turns them into pairwise JM values and checks
 * the Japanese report made from them. The second half feeds seeded synthetic histograms to the
 * peak finder, then fills two band planes, trains areas on them and passes statistics and
 * histograms together to the mixed-area check. Category arrays are indexed by code, and a flag
 * array decides which codes count, so filling a record alone does not enter it.
 */
#include "mlclass/separability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "mlclass/testing/category_stats.h"

namespace quelvo::pelundra {
namespace {

TEST(JeffriesMatusita, FromIdenticalToFarApart) {
  const TCategory a = Stats(100, 50, 4, 9, 0);
  // Fractional means and a covariance of 150 still give a positive determinant, 300 * 120 - 150^2
  // = 13500, so the exact zero is also checked off the diagonal case.
  const TCategory c = Stats(120.5f, 140.25f, 300, 120, 150);
  EXPECT_EQ(JeffriesMatusita(a, a), 0.0);
  EXPECT_EQ(JeffriesMatusita(c, c), 0.0);
  // Far apart: both ways, close to 2.
  const TCategory far = Stats(200, 200, 4, 9, 1);
  EXPECT_GT(*JeffriesMatusita(a, far), 1.9999);
  // Equality must be allowed: here B is about 577, and 1 - e^-577 rounds to 1 in double precision,
  // so the result can be exactly 2.
  EXPECT_LE(*JeffriesMatusita(a, far), 2.0);
  EXPECT_EQ(JeffriesMatusita(a, far), JeffriesMatusita(far, a));
  // Worked by hand: diag(4, 9) at (100, 50) and diag(12, 9) at (104, 50).
  // S = diag(8, 9), d = (4, 0): (1/8) 16/8 = 0.25; |S| = 72, |Si| = 36,
  // |Sj| = 108: (1/2) ln(72 / sqrt(3888)) = 0.0719205; JM = 2 (1 - e^-B).
  const double b = 0.25 + 0.5 * std::log(72 / std::sqrt(36.0 * 108.0));
  EXPECT_NEAR(b, 0.3219205, 1e-7);
  EXPECT_NEAR(*JeffriesMatusita(a, Stats(104, 50, 12, 9, 0)), 2 * (1 - std::exp(-b)), 1e-14);
  EXPECT_EQ(JmText(JeffriesMatusita(a, Stats(104, 50, 12, 9, 0))), "0.55");
  // Undefined without positive definite matrices.
  for (const TCategory& bad : {Stats(10, 10, 0, 4, 0), Stats(10, 10, 4, 9, 6), Stats(0, 0, 0, 0, 0),
                               Stats(1, 1, 1, 1, 2)}) {
    // The determinants Var1 * Var2 - Cov12^2 are 0, 36 - 36 = 0, 0 and 1 - 4 = -3. Either argument
    // position has to yield an empty optional.
    EXPECT_FALSE(JeffriesMatusita(a, bad));
    EXPECT_FALSE(JeffriesMatusita(bad, a));
  }
}

TEST(Separability, PairsTextsAndThePairToLookAtFirst) {
  CategoryTable cats;
  CategoryFlags taking{};
  const auto use = [&](int k, const TCategory& c) {
    cats[k] = c;
    taking[k] = true;
  };
  use(1, Stats(100, 50, 4, 9, 0));
  use(3, Stats(104, 50, 12, 9, 0));    // 0.55 with 1
  use(4, Stats(103, 53, 4, 9, 0));     // near both
  use(6, Stats(30, 220, 10, 10, 0));   // far from all
  cats[2] = Stats(104, 50, 12, 9, 0);  // not taking part
  const std::vector<PairSeparability> pairs = Separabilities(cats, taking);
  // Codes 1, 3, 4 and 6 make six pairs; counting code 2 as well would make ten. The order is
  // (1,3), (1,4), (1,6), (3,4), (3,6), (4,6), which the indexes 1 and 3 used further down depend
  // on.
  ASSERT_EQ(pairs.size(), 6u);
  EXPECT_EQ(pairs[0].first, 1);
  EXPECT_EQ(pairs[0].second, 3);
  EXPECT_EQ(pairs[5].first, 4);
  EXPECT_EQ(pairs[5].second, 6);
  EXPECT_EQ(JmText(pairs[5].jm), "2.00");
  EXPECT_FALSE(Overlapping(pairs[5].jm));
  // The verdict agrees with the two-decimal text: 1.8951 is below 1.90 but displays as 1.90, so it
  // must not be called overlapping.
  EXPECT_TRUE(Overlapping(1.8949));
  EXPECT_FALSE(Overlapping(1.8951));  // shown as 1.90
  EXPECT_FALSE(Overlapping(std::nullopt));
  EXPECT_EQ(JmText(std::nullopt), "-");

  std::array<std::string, 7> names = {"", "農地", "", "市街", "森林", "", "水"};
  const std::string text = SeparabilityText(pairs, names);
  const double jm14 = *pairs[1].jm, jm13 = *pairs[0].jm, jm34 = *pairs[3].jm;
  ASSERT_LT(jm13, 1.9);
  ASSERT_LT(jm14, 1.9);
  ASSERT_LT(jm34, 1.9);
  // Lowest first, each named as typed; the first to look at is the lowest.
  std::vector<std::pair<double, std::string>> expected = {
      {jm13, "農地 と 市街"}, {jm14, "農地 と 森林"}, {jm34, "市街 と 森林"}};
  // The values are about 0.38 for (3,4), 0.55 for (1,3) and 0.67 for (1,4), so the report order
  // differs from the pair order. All three are below 1 and take the stronger wording.
  std::sort(expected.begin(), expected.end());
  std::size_t at = 0;
  for (const auto& [jm, who] : expected) {
    const std::string sentence = who + (jm < 1 ? " は大きく重なっています" : " は重なっています") +
                                 "（JM " + JmText(jm) + "）。";
    const std::size_t found = text.find(sentence);
    ASSERT_NE(found, std::string::npos) << text;
    // Positions may not decrease, which proves the sentences follow the sorted order.
    EXPECT_GE(found, at);
    at = found;
  }
  EXPECT_NE(text.find("まず " + expected.front().second + " を見てください。"), std::string::npos);
  EXPECT_EQ(text.find("水 "), std::string::npos);  // far from all: not named

  // A category in trouble, and well separated ones.
  CategoryFlags two{};
  two[1] = two[6] = true;
  EXPECT_EQ(SeparabilityText(Separabilities(cats, two), names),
            "どの組も JM 1.90 以上で、よく分かれています。");
  // A zero variance makes this matrix singular, so the pair has no JM and the report must say so
  // instead of calling it well separated.
  cats[6] = Stats(30, 220, 0, 10, 0);
  EXPECT_EQ(SeparabilityText(Separabilities(cats, two), names),
            "農地 と 水 の JM は計算できません（共分散行列が正定値ではありません）。");
  CategoryFlags one{};
  one[1] = true;
  EXPECT_EQ(SeparabilityText(Separabilities(cats, one), names), "");
}

// Histograms of synthetic areas, drawn from a seeded generator.
std::array<std::int32_t, 256> Histogram(int n, const std::function<int(std::mt19937&)>& level) {
  std::mt19937 random(7);
  std::array<std::int32_t, 256> h{};
  // Clamping counts stray draws in the end bins, so the histogram total stays n.
  for (int i = 0; i < n; ++i) ++h[std::clamp(level(random), 0, 255)];
  return h;
}

TEST(FindTwoPeaks, OnlyTwoClearHumps) {
  const auto normal = [](double mean, double sd) {
    // Capturing by value keeps mean and sd alive after the factory lambda has returned.
    return [=](std::mt19937& r) {
      return static_cast<int>(std::lround(std::normal_distribution<double>(mean, sd)(r)));
    };
  };
  const auto mixture = [&](double share, double m1, double s1, double m2, double s2) {
    return [=](std::mt19937& r) {
      return std::uniform_real_distribution<double>(0, 1)(r) < share ? normal(m1, s1)(r)
                                                                     : normal(m2, s2)(r);
    };
  };
  struct Case {
    const char* what;
    int n;
    std::function<int(std::mt19937&)> level;
    bool peaks;
  };
  // The negative cases mark the limits: 50 and 58 with sd 5 lie only 1.6 sd apart and merge into
  // one hump, while 20 and 24 with sd 0.5 lie 8 sd apart. A 5 % share is too small, and 29 pixels
  // are too few however clear the humps.
  const Case cases[] = {
      {"one cover", 2000, normal(60, 4), false},
      {"one cover, few pixels", 40, normal(60, 6), false},
      {"one cover, tight", 500, normal(30, 0.6), false},
      {"two covers", 2000, mixture(0.5, 40, 3, 90, 5), true},
      {"two covers, unequal", 2000, mixture(0.3, 40, 3, 90, 5), true},
      {"two tight covers 4 levels apart", 600, mixture(0.5, 20, 0.5, 24, 0.5), true},
      {"a small second cover", 2000, mixture(0.05, 40, 3, 90, 5), false},
      {"flat and wide", 4000, [](std::mt19937& r) { return static_cast<int>(r() % 150) + 50; },
       false},
      {"a hump with a tail", 3000,
       [](std::mt19937& r) {
         return 40 + static_cast<int>(std::exponential_distribution<double>(0.05)(r));
       },
       false},
      {"two covers too close to part", 2000, mixture(0.5, 50, 5, 58, 5), false},
      {"29 pixels", 29, mixture(0.5, 40, 1, 90, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto peaks = FindTwoPeaks(Histogram(c.n, c.level));
    EXPECT_EQ(peaks.has_value(), c.peaks);
  }
  // No false alarm on single covers of any size and spread, whatever the draw.
  int alarms = 0;
  for (unsigned seed = 1; seed <= 40; ++seed)
    for (int n : {30, 60, 200, 2000})
      for (double sd : {0.5, 1.5, 4.0, 12.0}) {
        std::mt19937 random(seed);
        std::array<std::int32_t, 256> h{};
        for (int i = 0; i < n; ++i) ++h[std::clamp(normal(120, sd)(random), 0, 255)];
        alarms += FindTwoPeaks(h).has_value();
      }
  EXPECT_EQ(alarms, 0);
  const auto two = FindTwoPeaks(Histogram(2000, mixture(0.3, 40, 3, 90, 5)));
  ASSERT_TRUE(two);
  EXPECT_NEAR(two->low, 40, 2);
  EXPECT_NEAR(two->high, 90, 3);
  // With 2000 draws the share has a standard error of about 0.01, so the tolerance is roughly
  // three of them.
  EXPECT_NEAR(two->lowShare, 0.3, 0.03);
  EXPECT_NEAR(two->lowShare + two->highShare, 1, 1e-12);
}

TEST(CheckTrainingAreas, WhichCategoryAndWhy) {
  // Planes: a uniform field left, a field of two covers (stripes of 40 and
  // 90 in the first band) in the middle.
  BandPlane first, second;
  for (int y = 1; y <= kBandHeight; ++y)
    for (int x = 1; x <= kBandWidth; ++x) {
      // The noise takes the five values -2 to 2 equally often, giving variance 2 and sd 1.41, the
      // 1.4 expected in the spread text below.
      const int noise = (x * 7 + y * 13) % 5 - 2;
      first.at(x, y) = static_cast<std::uint8_t>(x <= 100       ? 60 + noise
                                                 : (y / 10) % 2 ? 40 + noise
                                                                : 90 + noise);
      second.at(x, y) = static_cast<std::uint8_t>(80 + noise);
    }
  const AreaHistograms uniform = TrainingAreaHistograms(first, second, {10, 10}, {60, 60});
  EXPECT_EQ(uniform.pixels, 51 * 51);
  // ComputeCategoryStatistics throws FloatInvalid for these corners, as n is 0; the histograms
  // just report no pixels.
  EXPECT_EQ(TrainingAreaHistograms(first, second, {20, 20}, {19, 40}).pixels, 0);  // reversed
  EXPECT_EQ(TrainingAreaHistograms(first, second, {500, 390}, {900, 900}).pixels, 13 * 11);

  CategoryTable cats;
  CategoryFlags listed{};
  std::array<std::optional<AreaHistograms>, 7> histograms;
  const auto train = [&](int k, Point c1, Point c2) {
    ComputeCategoryStatistics(first, second, c1, c2, cats[k]);
    histograms[k] = TrainingAreaHistograms(first, second, c1, c2);
    listed[k] = true;
  };
  train(1, {10, 10}, {60, 60});
  train(2, {200, 10}, {260, 60});
  train(3, {20, 100}, {80, 160});
  std::vector<MixedAreaWarning> w = CheckTrainingAreas(cats, listed, histograms);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].code, 2);
  // The stripes also give band 1 a wide spread, yet only one warning appears: two peaks take
  // precedence.
  EXPECT_EQ(w[0].reason, MixReason::TwoPeaks);
  EXPECT_EQ(w[0].band, 1);
  EXPECT_NEAR(w[0].peaks.low, 40, 2);  // the noise spreads each cover over 5 levels
  EXPECT_NEAR(w[0].peaks.high, 90, 2);
  EXPECT_EQ(MixedAreaText(w[0], "農地").rfind("農地: ﾄﾚｰﾆﾝｸﾞｴﾘｱの第1ﾊﾞﾝﾄﾞのﾋｽﾄｸﾞﾗﾑに、ﾚﾍﾞﾙ ", 0),
            0u);

  // Without the histograms (another scene) only the spread speaks: a wide
  // one, 25 levels against about 1.4, is named with both figures.
  histograms[2].reset();
  cats[2].Var2 = 625;
  w = CheckTrainingAreas(cats, listed, histograms);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].reason, MixReason::WideSpread);
  // Band 1's variance is about 607, slightly below band 2's 625, so band order decides here, not
  // the larger spread.
  EXPECT_EQ(w[0].band, 1);  // band 1's spread (25) comes first
  cats[2] = cats[1];
  cats[2].Var2 = 625;
  w = CheckTrainingAreas(cats, listed, histograms);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].band, 2);
  EXPECT_DOUBLE_EQ(w[0].sd, 25);
  EXPECT_NE(MixedAreaText(w[0], "市街").find("標準偏差 25.0、ほかのｶﾃｺﾞﾘｰは 1.4 程度"),
            std::string::npos)
      << MixedAreaText(w[0], "市街");
  // Too few others to compare with: no spread warning.
  listed[3] = false;
  // The record of category 3 is still filled, but without its flag only category 1 remains for
  // comparison.
  EXPECT_TRUE(CheckTrainingAreas(cats, listed, histograms).empty());
}

}  // namespace
}  // namespace quelvo::pelundra
