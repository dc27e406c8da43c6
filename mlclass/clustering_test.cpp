#include "mlclass/clustering.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace quelvo::pelundra {
namespace {

PairCounts Counts(std::initializer_list<std::array<std::int32_t, 3>> pairs) {
  PairCounts counts;
  for (const auto& [a, b, n] : pairs) counts.at(a, b) = n;
  return counts;
}

std::uint32_t Bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

// Worked on paper. Four pairs on the corners of a square: (4,4) and (16,16)
// four pixels each, (4,16) and (16,4) one each. Both bands have mean 10 and
// standard deviation 6, so K = 4 starts at (4,4), (8,8), (12,12), (16,16).
// Iteration 1: (4,16) is 80 (squared) from both (8,8) and (12,12) and goes to
// the earlier, (8,8), as does (16,4); (12,12) gets no pixel and is dropped.
// The means are then (4,4), (10,10), (16,16): the first two and the last two
// are both 6 sqrt 2 = 8.49 apart, below the separation 9; the first found,
// (4,4) and (10,10), merge into (6,6) (6 pixels), now 10 sqrt 2 = 14.1 from
// (16,16). Iteration 2: (4,16) is 104 from (6,6) and 144 from (16,16): every
// pixel keeps its cluster, nothing is dropped or merged: converged.
TEST(ClusterPairs, HandWorkedDropAndMerge) {
  const PairCounts counts = Counts({{4, 4, 4}, {16, 16, 4}, {4, 16, 1}, {16, 4, 1}});
  const ClusterResult r = ClusterPairs(
      counts, {.clusters = 4, .convergence = 100, .iterations = 10, .minSize = 1, .separation = 9});
  EXPECT_EQ(r.iterations, 2);
  EXPECT_TRUE(r.converged);
  EXPECT_EQ(r.kept, 100.0);
  EXPECT_EQ(r.dropped, 1);
  EXPECT_EQ(r.merged, 1);
  ASSERT_EQ(r.pixels, (std::vector<std::int32_t>{6, 4}));
  EXPECT_EQ(r.means[0], (std::array<double, 2>{6, 6}));
  EXPECT_EQ(r.means[1], (std::array<double, 2>{16, 16}));
  EXPECT_EQ(r.map.at(4, 16), 1);
  EXPECT_EQ(r.map.at(16, 4), 1);
  EXPECT_EQ(r.map.at(16, 16), 2);
  // An empty pair takes its nearest mean: (12,12) is 72 from (6,6), 32 from
  // (16,16); (11,11) is 50 from both and takes the one made first.
  EXPECT_EQ(r.map.at(12, 12), 2);
  EXPECT_EQ(r.map.at(11, 11), 1);
}

// The same square with K = 3 (means (4,4), (10,10), (16,16)) and no merge:
// (4,16) and (16,4) form the middle cluster of 2 pixels; with a minimum size
// of 3 it is dropped and its pixels, equally far from (4,4) and (16,16)
// (144), go to the earlier; the means become (6,6) and (16,16), and in
// iteration 2 nothing changes.
TEST(ClusterPairs, HandWorkedSettingsDecide) {
  const PairCounts counts = Counts({{4, 4, 4}, {16, 16, 4}, {4, 16, 1}, {16, 4, 1}});
  struct Case {
    std::int32_t minSize;
    std::vector<std::int32_t> pixels;
    std::int32_t dropped;
  };
  for (const Case& c : {Case{2, {4, 2, 4}, 0}, Case{3, {6, 4}, 1}}) {
    SCOPED_TRACE(c.minSize);
    const ClusterResult r =
        ClusterPairs(counts, {.clusters = 3, .convergence = 100, .minSize = c.minSize});
    EXPECT_EQ(r.pixels, c.pixels);
    EXPECT_EQ(r.dropped, c.dropped);
    EXPECT_EQ(r.iterations, 2);
    EXPECT_TRUE(r.converged);
  }
  // One iteration at most: no pixel can have kept a cluster it never had.
  const ClusterResult once = ClusterPairs(counts, {.clusters = 3, .iterations = 1});
  EXPECT_EQ(once.iterations, 1);
  EXPECT_FALSE(once.converged);
  EXPECT_EQ(once.kept, 0.0);
  // A convergence of 0 % is reached at once.
  EXPECT_TRUE(ClusterPairs(counts, {.clusters = 3, .convergence = 0}).converged);
}

// One level pair only: the bands have no spread, every initial mean is the
// same point, the first takes every pixel and the rest are dropped; a
// minimum size above the scene keeps the largest cluster.
TEST(ClusterPairs, OnePairGivesOneCluster) {
  const ClusterResult r = ClusterPairs(Counts({{7, 9, 50}}), {.clusters = 6, .minSize = 1000});
  EXPECT_EQ(r.pixels, std::vector<std::int32_t>{50});
  EXPECT_EQ(r.means[0], (std::array<double, 2>{7, 9}));
  EXPECT_EQ(r.dropped, 5);
  EXPECT_EQ(r.map.at(0, 0), 1);
  EXPECT_EQ(r.map.at(255, 255), 1);
}

TEST(ClusterSettings, RangesAndRefusal) {
  EXPECT_FALSE(CheckClusterSettings({}));
  struct Case {
    ClusterSettings settings;
    const char* setting;
  };
  const Case cases[] = {
      {{.clusters = 1}, "clusters"},           {{.clusters = 7}, "clusters"},
      {{.convergence = 100.5}, "convergence"}, {{.convergence = std::nan("")}, "convergence"},
      {{.iterations = 0}, "iterations"},       {{.iterations = 1000}, "iterations"},
      {{.minSize = -1}, "min-size"},           {{.minSize = 204801}, "min-size"},
      {{.separation = -0.5}, "separation"},    {{.separation = 401}, "separation"},
  };
  for (const Case& c : cases) {
    const auto fault = CheckClusterSettings(c.settings);
    ASSERT_TRUE(fault) << c.setting;
    EXPECT_EQ(fault->setting, c.setting);
    EXPECT_THROW(ClusterPairs(Counts({{1, 1, 1}}), c.settings), std::invalid_argument);
  }
  EXPECT_THROW(ClusterPairs(PairCounts{}, {}), std::invalid_argument);
}

// Statistics worked on paper: a scene of four pairs, 51,200 pixels each, as
// in the square above; K = 3 puts (4,16) and (16,4) in the middle cluster:
// mean (10,10), variances 36, covariance -36; the corners have variance 0.
TEST(ClusterScene, HandWorkedStatistics) {
  BandPlane first, second;
  for (std::size_t i = 0; i < first.cells.size(); ++i) {
    first.cells[i] = (i % 4 == 0 || i % 4 == 2) ? 4 : 16;
    second.cells[i] = (i % 4 == 0 || i % 4 == 3) ? 4 : 16;
  }
  const SceneClusters s = ClusterScene(first, second, {.clusters = 3});
  ASSERT_EQ(s.result.pixels, (std::vector<std::int32_t>{51200, 102400, 51200}));
  const TCategory& middle = s.statistics[2];
  EXPECT_EQ(middle.Mean1, 10.0f);
  EXPECT_EQ(middle.Mean2, 10.0f);
  EXPECT_EQ(middle.Var1, 36.0f);
  EXPECT_EQ(middle.Var2, 36.0f);
  EXPECT_EQ(middle.Cov12, -36.0f);
  EXPECT_EQ(s.statistics[1].Mean1, 4.0f);
  EXPECT_EQ(s.statistics[1].Var1, 0.0f);
  EXPECT_EQ(s.statistics[3].Mean2, 16.0f);
}

// A cluster that is a rectangle of the scene has the very statistics of that
// rectangle as a training area, bit for bit, also where the single-precision
// sums round (more than 2^24 in total).
TEST(ComputeClusterStatistics, RectangleEqualsTrainingArea) {
  BandPlane first, second;
  std::mt19937 random(7);
  for (std::int32_t y = 1; y <= kBandHeight; ++y)
    for (std::int32_t x = 1; x <= kBandWidth; ++x) {
      const bool inside = x >= 11 && x <= 490 && y >= 21 && y <= 380;
      const auto level = static_cast<std::uint8_t>(random() % 128);
      first.at(x, y) = static_cast<std::uint8_t>(inside ? 128 + level : level);
      second.at(x, y) = static_cast<std::uint8_t>(random() % 256);
    }
  FeatureSpaceMap map;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) map.at(a, b) = a >= 128 ? 1 : 2;
  CategoryTable table{};
  ComputeClusterStatistics(first, second, map, 2, table);
  TCategory area;
  ComputeCategoryStatistics(first, second, {11, 21}, {490, 380}, area);
  EXPECT_EQ(Bits(table[1].Mean1), Bits(area.Mean1));
  EXPECT_EQ(Bits(table[1].Mean2), Bits(area.Mean2));
  EXPECT_EQ(Bits(table[1].Var1), Bits(area.Var1));
  EXPECT_EQ(Bits(table[1].Var2), Bits(area.Var2));
  EXPECT_EQ(Bits(table[1].Cov12), Bits(area.Cov12));
}

// A scene of a few Gaussian blobs, as covers look in the feature space.
void BlobScene(std::uint32_t seed, BandPlane& first, BandPlane& second) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> centre(30, 220);
  std::array<std::array<double, 2>, 5> centres{};
  for (auto& c : centres) c = {centre(random), centre(random)};
  std::normal_distribution<double> spread(0, 12);
  const auto level = [](double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
  };
  for (std::size_t i = 0; i < first.cells.size(); ++i) {
    const auto& c = centres[random() % centres.size()];
    first.cells[i] = level(c[0] + spread(random));
    second.cells[i] = level(c[1] + spread(random));
  }
}

// Properties on random scenes: counts add up to the scene; at 100 %
// convergence every pixel's nearest mean is its own cluster's; each
// cluster's statistics are those of a direct computation over its pixels
// (the definition, line by line); the means are the clusters' pixel means;
// and the same settings give the same clusters again.
TEST(ClusterScene, PropertiesOnRandomScenes) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    BandPlane first, second;
    BlobScene(seed, first, second);
    const ClusterSettings settings{.clusters = static_cast<std::int32_t>(2 + seed),
                                   .convergence = 100,
                                   .iterations = 999,
                                   .minSize = 20,
                                   .separation = seed % 2 ? 10.0 : 0.0};
    const SceneClusters s = ClusterScene(first, second, settings);
    ASSERT_TRUE(s.result.converged);
    const std::size_t k = s.result.pixels.size();
    std::int64_t total = 0;
    for (std::int32_t n : s.result.pixels) total += n;
    EXPECT_EQ(total, kBandWidth * kBandHeight);
    for (std::size_t c = 1; c < k; ++c) EXPECT_LE(s.result.means[c - 1][0], s.result.means[c][0]);

    std::array<std::int32_t, 7> n{};
    std::array<std::array<double, 2>, 7> sums{};
    for (std::size_t i = 0; i < first.cells.size(); ++i) {
      const int a = first.cells[i], b = second.cells[i];
      const int code = s.result.map.at(a, b);
      ASSERT_GE(code, 1);
      ASSERT_LE(code, static_cast<int>(k));
      ++n[code];
      sums[code][0] += a;
      sums[code][1] += b;
      const auto distance = [&](std::size_t c) {
        const double d1 = a - s.result.means[c][0], d2 = b - s.result.means[c][1];
        return d1 * d1 + d2 * d2;
      };
      for (std::size_t c = 0; c < k; ++c)
        ASSERT_LE(distance(static_cast<std::size_t>(code - 1)), distance(c));
    }
    for (std::size_t c = 1; c <= k; ++c) {
      EXPECT_EQ(n[c], s.result.pixels[c - 1]);
      EXPECT_DOUBLE_EQ(sums[c][0] / n[c], s.result.means[c - 1][0]);
      // The definition: single-precision fields, extended updates.
      float m1 = 0, m2 = 0, v1 = 0, v2 = 0, c12 = 0;
      for (std::int32_t y = 1; y <= kBandHeight; ++y)
        for (std::int32_t x = 1; x <= kBandWidth; ++x)
          if (s.result.map.at(first.at(x, y), second.at(x, y)) == c) {
            m1 = static_cast<float>(m1 + static_cast<long double>(first.at(x, y)));
            m2 = static_cast<float>(m2 + static_cast<long double>(second.at(x, y)));
          }
      m1 = static_cast<float>(static_cast<long double>(m1) / n[c]);
      m2 = static_cast<float>(static_cast<long double>(m2) / n[c]);
      for (std::int32_t y = 1; y <= kBandHeight; ++y)
        for (std::int32_t x = 1; x <= kBandWidth; ++x)
          if (s.result.map.at(first.at(x, y), second.at(x, y)) == c) {
            const long double d1 = first.at(x, y) - static_cast<long double>(m1);
            const long double d2 = second.at(x, y) - static_cast<long double>(m2);
            v1 = static_cast<float>(v1 + d1 * d1);
            v2 = static_cast<float>(v2 + d2 * d2);
            c12 = static_cast<float>(c12 + d1 * d2);
          }
      const TCategory& r = s.statistics[c];
      EXPECT_EQ(Bits(r.Mean1), Bits(m1));
      EXPECT_EQ(Bits(r.Mean2), Bits(m2));
      EXPECT_EQ(Bits(r.Var1), Bits(static_cast<float>(static_cast<long double>(v1) / n[c])));
      EXPECT_EQ(Bits(r.Var2), Bits(static_cast<float>(static_cast<long double>(v2) / n[c])));
      EXPECT_EQ(Bits(r.Cov12), Bits(static_cast<float>(static_cast<long double>(c12) / n[c])));
    }
    const SceneClusters again = ClusterScene(first, second, settings);
    EXPECT_EQ(again.result.map.codes, s.result.map.codes);
    EXPECT_EQ(again.result.iterations, s.result.iterations);
  }
}

}  // namespace
}  // namespace quelvo::pelundra
