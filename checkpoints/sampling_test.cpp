#include "checkpoints/sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <set>

namespace quelvo::checkpoints {
namespace {

using Counts = std::array<std::int64_t, kCodes>;

TEST(Sampling, AllocatesTheLeastPerStratumAndTheRestInProportionExactly) {
  const struct {
    Counts pixels;
    std::int64_t total;
    int least;
    Counts expected;
  } cases[] = {
      // Proportional where no stratum falls below its least: 40 * 100/400, 40 * 300/400.
      {{0, 100, 300}, 40, 5, {0, 10, 30}},
      // Code 0 fixed at 5; 95 shared over 9990 pixels: 9.5095 and 85.4905,
      // rounded down to 9 and 85, the point left over to the larger fraction.
      {{10, 1000, 8990}, 100, 5, {5, 10, 85}},
      // Strata smaller than the least give all their pixels; the rest to the big one.
      {{1, 3, 96}, 10, 5, {1, 3, 6}},
      // A least of 1 is 2; too few points are raised to the least of each stratum.
      {{1000, 1000, 1000}, 4, 1, {2, 2, 2}},
      // As many points as pixels, or more: a census.
      {{3, 0, 4}, 9, 5, {3, 0, 4}},
      // Equal fractions go to the lower code: 5 points over three equal strata.
      {{0, 0, 0, 0, 100, 100, 100}, 5, 1, {0, 0, 0, 0, 2, 2, 2}},
      {{0, 0, 0, 0, 100, 100, 100}, 7, 2, {0, 0, 0, 0, 3, 2, 2}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Allocate(c.pixels, c.total, c.least), c.expected) << c.total;
}

TEST(Sampling, AllocationSumsToNAndKeepsEveryBoundOverManyMaps) {
  PointGenerator g(7);
  for (int trial = 0; trial < 2000; ++trial) {
    Counts N{};
    for (auto& n : N)
      n = g.Below(3) == 0 ? 0 : 1 + static_cast<std::int64_t>(g.Below(g.Below(2) ? 50 : 29000));
    const std::int64_t sumN = std::accumulate(N.begin(), N.end(), std::int64_t{0});
    const std::int64_t total = 1 + static_cast<std::int64_t>(g.Below(400));
    const int least = 1 + static_cast<int>(g.Below(12));
    const Counts n = Allocate(N, total, least);
    std::int64_t sumFloor = 0, sum = 0;
    for (int h = 0; h < kCodes; ++h) {
      const std::int64_t f = std::min<std::int64_t>(std::max(least, 2), N[h]);
      sumFloor += f;
      sum += n[h];
      EXPECT_GE(n[h], f);
      EXPECT_LE(n[h], N[h]);
    }
    EXPECT_EQ(sum, std::min(sumN, std::max(total, sumFloor)));
    // The strata above their least share in proportion: no two differ in
    // n_h / N_h by more than the rounding allows.
    for (int a = 0; a < kCodes; ++a)
      for (int b = 0; b < kCodes; ++b) {
        const std::int64_t fa = std::min<std::int64_t>(std::max(least, 2), N[a]);
        if (N[a] == 0 || N[b] == 0 || n[a] == fa || sum == sumN) continue;
        EXPECT_LT((n[a] - 1.0) / N[a], (n[b] + 1.0) / N[b]) << trial;
      }
  }
}

TEST(Sampling, SampleSizeFromTheTargetStandardError) {
  // Olofsson et al.'s example: W = 0.02, 0.015, 0.32, 0.645, U = 0.7, 0.6,
  // 0.9, 0.95 and S = 0.01: sum W_i S_i = 0.25309, n = 25.309^2 = 640.5 -> 641.
  const Counts N{0, 4000, 3000, 64000, 129000};
  EXPECT_EQ(SampleSizeForTarget(N, 0.01, {0.5, 0.7, 0.6, 0.9, 0.95, 0.5, 0.5}), 641);
  // One U for all: (sqrt(0.85 * 0.15) / 0.02)^2 = 318.75 -> 319.
  EXPECT_EQ(SampleSizeForTarget(N, 0.02, {0.85}), 319);
  // Sure classes need no points beyond the least.
  EXPECT_EQ(SampleSizeForTarget(N, 0.02, {1.0}), 1);

  SampleSettings s;
  s.targetSe = 0.02;
  s.usersAccuracy = {0.85};
  const SamplePlan plan = PlanSample(N, s);
  EXPECT_EQ(plan.requested, 319);
  EXPECT_EQ(plan.total, 319);
  EXPECT_FALSE(plan.raisedToMinimum);

  const auto settings = [](std::optional<std::int64_t> total, std::optional<double> se,
                           std::vector<double> u = {0.85}, int least = 5) {
    SampleSettings s;
    s.total = total;
    s.targetSe = se;
    s.usersAccuracy = std::move(u);
    s.minPerStratum = least;
    return s;
  };
  const struct {
    SampleSettings settings;
    const char* problem;
  } bad[] = {
      {settings(std::nullopt, std::nullopt), "either a total"},
      {settings(0, std::nullopt), "at least 1"},
      {settings(std::nullopt, 1.5), "between 0 and 1"},
      {settings(std::nullopt, 0.02, {0.8, 0.9}), "one expected user's accuracy, or seven"},
      {settings(std::nullopt, 0.02, {1.2}), "between 0 and 1"},
      {settings(10, std::nullopt, {0.85}, 0), "at least 1"},
  };
  for (const auto& b : bad) {
    const auto problem = SettingsProblem(b.settings);
    ASSERT_TRUE(problem) << b.problem;
    EXPECT_NE(problem->find(b.problem), std::string::npos) << *problem;
    EXPECT_THROW(PlanSample(N, b.settings), std::invalid_argument);
  }
}

// A map of three codes: 5 pixels of 0, 10 of 1, the rest 2.
BandPlane TinyStrataMap() {
  BandPlane map;
  map.cells.fill(2);
  for (int k = 0; k < 5; ++k) map.at(1 + 37 * k, 3) = 0;
  for (int k = 0; k < 10; ++k) map.at(5 + 41 * k, 300) = 1;
  return map;
}

TEST(Sampling, DrawsDifferentPixelsOfEachStratumTheSameForTheSameSeed) {
  const BandPlane map = TinyStrataMap();
  HeaderBytes header;
  header.fill(' ');
  std::memcpy(header.data() + kSatelliteField.offset, "LANDSAT5", 8);
  const Counts strata = CountStrata(map);
  EXPECT_EQ(strata, (Counts{5, 10, kScenePixels - 15}));
  SampleSettings s;
  s.total = 60;
  s.seed = 42;
  const SamplePlan plan = PlanSample(strata, s);
  EXPECT_EQ(plan.points, (Counts{5, 5, 50}));
  const PointsFile a = DrawPoints(map, header, plan, 42);
  EXPECT_EQ(a, DrawPoints(map, header, plan, 42));
  EXPECT_NE(a, DrawPoints(map, header, plan, 43));
  EXPECT_EQ(a.scene, "satellite=LANDSAT5");
  ASSERT_EQ(a.points.size(), 60u);
  std::set<std::pair<int, int>> pixels;
  Counts drawn{};
  for (std::size_t k = 0; k < a.points.size(); ++k) {
    const CheckPoint& p = a.points[k];
    EXPECT_EQ(p.number, static_cast<int>(k + 1));
    EXPECT_EQ(p.stratum, map.at(p.column, p.line));
    EXPECT_EQ(p.stratumPixels, strata[p.stratum]);
    EXPECT_FALSE(p.reference);
    pixels.insert({p.column, p.line});
    ++drawn[p.stratum];
  }
  EXPECT_EQ(pixels.size(), 60u);
  EXPECT_EQ(drawn, plan.points);
  // The strata are mixed in the numbering, not one after another.
  std::vector<int> order;
  for (const CheckPoint& p : a.points) order.push_back(p.stratum);
  EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));

  EXPECT_THROW(DrawPoints(TinyStrataMap(), header, PlanSample({5, 10, 7}, s), 1),
               std::invalid_argument);
  BandPlane bad = map;
  bad.at(9, 8) = 7;
  try {
    CountStrata(bad);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "the pixel at line 8, column 9 holds 7 (a category map holds 0..6)");
  }
}

// Chi-square over the pixels of a stratum: every pixel is drawn equally
// often, and every position in the numbering equally likely for a stratum.
TEST(Sampling, EveryPixelOfAStratumIsEquallyLikely) {
  const BandPlane map = TinyStrataMap();
  HeaderBytes header;
  header.fill(' ');
  SamplePlan plan;
  plan.stratumPixels = CountStrata(map);
  plan.points = {2, 3, 1};
  plan.total = 6;
  constexpr int kSeeds = 3000;
  std::map<std::pair<int, int>, int> times;
  std::array<int, 6> stratumOnePosition{};
  for (int seed = 0; seed < kSeeds; ++seed) {
    const PointsFile f = DrawPoints(map, header, plan, static_cast<std::uint64_t>(seed));
    for (std::size_t k = 0; k < f.points.size(); ++k) {
      const CheckPoint& p = f.points[k];
      if (p.stratum != 2) ++times[{p.column, p.line}];
      if (p.stratum == 1) ++stratumOnePosition[k];
    }
  }
  const auto chiSquare = [&](int stratum, double expected) {
    double chi = 0;
    int cells = 0;
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x)
        if (map.at(x, y) == stratum) {
          const double d = times[{x, y}] - expected;
          chi += d * d / expected;
          ++cells;
        }
    return std::pair{chi, cells};
  };
  // 99.9 % points of chi-square: 4 degrees of freedom 18.47, 9 of them 27.88, 5 of them 20.52.
  const auto [chi0, cells0] = chiSquare(0, kSeeds * 2.0 / 5);
  EXPECT_EQ(cells0, 5);
  EXPECT_LT(chi0, 18.47);
  const auto [chi1, cells1] = chiSquare(1, kSeeds * 3.0 / 10);
  EXPECT_EQ(cells1, 10);
  EXPECT_LT(chi1, 27.88);
  double chiPosition = 0;
  for (int position : stratumOnePosition) {
    const double d = position - kSeeds * 3.0 / 6;
    chiPosition += d * d / (kSeeds * 3.0 / 6);
  }
  EXPECT_LT(chiPosition, 20.52);
}

// Numbering for partial labelling: every stratum of 2 or more points has 2
// among the first 2H points; a stratum of 1 point is among the rest. Over
// many seeds, the first 2 points of a stratum in the numbering are any 2 of
// its drawn pixels equally often (a simple random sample of the sample).
TEST(Sampling, EveryStratumHasTwoPointsAmongTheFirstTwoH) {
  const BandPlane map = TinyStrataMap();
  HeaderBytes header;
  header.fill(' ');
  for (const Counts& points : {Counts{5, 5, 50}, Counts{1, 3, 2}, Counts{5, 10, 2}}) {
    SamplePlan plan;
    plan.stratumPixels = CountStrata(map);
    plan.points = points;
    plan.total = points[0] + points[1] + points[2];
    int H = 0;
    for (auto n : points) H += n >= 2;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      const PointsFile f = DrawPoints(map, header, plan, seed);
      Counts first{};
      for (int k = 0; k < 2 * H; ++k) ++first[f.points[static_cast<std::size_t>(k)].stratum];
      for (int h = 0; h < 3; ++h) EXPECT_EQ(first[h], points[h] >= 2 ? 2 : 0) << h;
    }
  }
  // Stratum 0 (5 pixels) drawn whole: each of its 10 pairs leads equally often.
  SamplePlan plan;
  plan.stratumPixels = CountStrata(map);
  plan.points = {5, 2, 2};
  plan.total = 9;
  constexpr int kSeeds = 5000;
  std::map<std::pair<int, int>, int> pairs;
  for (int seed = 0; seed < kSeeds; ++seed) {
    const PointsFile f = DrawPoints(map, header, plan, static_cast<std::uint64_t>(seed));
    std::vector<int> lead;
    for (int k = 0; k < 6; ++k)
      if (f.points[static_cast<std::size_t>(k)].stratum == 0)
        lead.push_back(f.points[static_cast<std::size_t>(k)].column);
    ASSERT_EQ(lead.size(), 2u);
    ++pairs[{std::min(lead[0], lead[1]), std::max(lead[0], lead[1])}];
  }
  EXPECT_EQ(pairs.size(), 10u);
  double chi = 0;
  for (const auto& [pair, times] : pairs) {
    const double d = times - kSeeds / 10.0;
    chi += d * d / (kSeeds / 10.0);
  }
  EXPECT_LT(chi, 27.88);  // 99.9 % point of chi-square with 9 degrees of freedom
}

TEST(Sampling, UniformDrawCoversItsRangeEvenly) {
  PointGenerator g(1);
  std::array<int, 3> seen{};
  for (int k = 0; k < 30000; ++k) ++seen[g.Below(3)];
  for (int n : seen) EXPECT_NEAR(n, 10000, 400);
  EXPECT_EQ(g.Below(1), 0u);
  // The first draws of std::mt19937_64 with seed 5489 are fixed by the
  // standard; so the sampler's draws are the same with any library.
  PointGenerator standard(5489);
  EXPECT_EQ(standard.Below(std::uint64_t{1} << 63),
            14514284786278117030u % (std::uint64_t{1} << 63));
}

}  // namespace
}  // namespace quelvo::checkpoints

namespace quelvo::checkpoints {
namespace {

// The points of a seed are part of the file format: a class that draws again
// with the same seed, with any build, must get the same points.
TEST(Sampling, ASeedsPointsStayTheSame) {
  const BandPlane map = TinyStrataMap();
  HeaderBytes header;
  header.fill(' ');
  SampleSettings s;
  s.total = 60;
  const PointsFile f = DrawPoints(map, header, PlanSample(CountStrata(map), s), 42);
  std::string got;
  for (int k = 0; k < 4; ++k)
    got += std::to_string(f.points[k].column) + ',' + std::to_string(f.points[k].line) + ',' +
           std::to_string(f.points[k].stratum) + ' ';
  // The strata's first 2 points lead the numbering (files made before that
  // began "186,263,2 374,288,2 195,338,2 38,3,0": the same pixels, another order).
  EXPECT_EQ(got, "38,3,0 333,300,1 408,310,2 455,339,2 ");
}

}  // namespace
}  // namespace quelvo::checkpoints
