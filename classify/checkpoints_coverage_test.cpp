// How often the 95 % interval of overall accuracy from check points covers
// the true overall accuracy, on the sample scene: the worked examples' maps
// (made by quelvo-classify), labels from sample_truth.dat (codes outside
// 1..6 read as 0), 200 seeds. Measured for the README, not a test of every
// build: run it with
//   build/bin/classify_test --gtest_also_run_disabled_tests --gtest_filter='*Coverage*'
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "checkpoints/estimates.h"
#include "checkpoints/sampling.h"
#include "classify/classify_tool.h"
#include "samplescene/worked_examples.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

using namespace checkpoints;

// Takes the true overall accuracy of each map from a count over the whole scene, then draws and
// labels check points 200 times for each of 8 cases (2 totals, 4 pairings of maps) and counts how
// often the interval holds the true value.
TEST(CheckPointCoverage, DISABLED_IntervalOfOverallAccuracyOverTwoHundredSeeds) {
  testing::TempDir dir;
  const auto scene = sample::MakeSampleScene(1);  // the seed the build makes
  sample::WriteSampleScene(*scene, dir.file("sample"));
  std::ostringstream out, err;
  ASSERT_EQ(
      classify::RunClassify({dir.file("sample/sample_tavisk.qcls"),
                             dir.file("sample/sample_pelundra.qcls"), "--out", dir.file("maps")},
                            out, err),
      0)
      << err.str();
  HeaderBytes header;
  BandPlane truth;
  ReadBandFile(dir.file("sample/sample_truth.dat"), header, truth);
  const char* names[] = {"sample_tavisk.dat", "sample_pelundra.dat"};
  BandPlane maps[2];
  double trueOverall[2];
  for (int m = 0; m < 2; ++m) {
    ReadBandFile(dir.file("maps/") + names[m], header, maps[m]);
    std::int64_t agree = 0;
    for (std::size_t i = 0; i < truth.cells.size(); ++i) {
      // A truth code of 9 becomes 0, so it agrees with a map pixel left without a category.
      const int t = truth.cells[i] >= 1 && truth.cells[i] <= 6 ? truth.cells[i] : 0;
      agree += maps[m].cells[i] == t;
    }
    trueOverall[m] = static_cast<double>(agree) / static_cast<double>(kScenePixels);
  }
  constexpr int kSeeds = 200;
  for (const std::int64_t total : {120, 150}) {
    // Points drawn from map `from`, scoring map `scored`.
    for (const auto& [from, scored] : {std::pair{0, 0}, {1, 1}, {0, 1}, {1, 0}}) {
      SampleSettings settings;
      settings.total = total;
      // The plan depends on the map and the total alone, so one plan serves all 200 seeds; a seed
      // changes only which points are drawn.
      const SamplePlan plan = PlanSample(CountStrata(maps[from]), settings);
      int covered = 0;
      double sumSe = 0, sumValue = 0;
      for (int seed = 1; seed <= kSeeds; ++seed) {
        PointsFile points = DrawPoints(maps[from], header, plan, static_cast<std::uint64_t>(seed));
        // The truth takes the place of a person labelling the points; the labels must be set
        // before the estimate.
        LabelFromReference(points, truth);
        // The scored map need not be the one that gave the strata: for {0, 1} the points are
        // spread by the Tavisk map's codes and judge the Pelundra map.
        const PointEstimates e = EstimateFromPoints(points, maps[scored]);
        ASSERT_TRUE(e.overall.se);
        // Both ends belong to the interval, and a true comparison adds 1.
        covered +=
            *e.overall.Low() <= trueOverall[scored] && trueOverall[scored] <= *e.overall.High();
        sumSe += *e.overall.se;
        sumValue += *e.overall.value;
      }
      std::printf(
          "%lld points from %s scoring %s: true %.4f, mean estimate %.4f, mean SE %.4f, "
          "covered %d of %d (%.1f %%)\n",
          static_cast<long long>(total), names[from], names[scored], trueOverall[scored],
          sumValue / kSeeds, sumSe / kSeeds, covered, kSeeds, 100.0 * covered / kSeeds);
      // Looser than the nominal 95 %: 200 * 85 / 100 = 170 of the 200 intervals must cover the
      // true value.
      EXPECT_GE(covered, kSeeds * 85 / 100);
    }
  }
}

// Every figure's 95 % interval over 200 seeds at the sizes a class labels:
// points drawn from the worked Pelundra example's map, which is also the map
// scored. Printed as the README's table: for each figure and size, how often
// the interval covered the census of the truth, how often it had zero width
// and how often it reached outside 0..1, beside the same for estimate +- 1.96
// SE. Run it with
//   build/bin/classify_test --gtest_also_run_disabled_tests --gtest_filter='*EveryFigure*'
TEST(CheckPointCoverage, DISABLED_EveryFigureOverTwoHundredSeeds) {
  testing::TempDir dir;
  const auto scene = sample::MakeSampleScene(1);
  sample::WriteSampleScene(*scene, dir.file("sample"));
  std::ostringstream out, err;
  ASSERT_EQ(classify::RunClassify(
                {dir.file("sample/sample_pelundra.qcls"), "--out", dir.file("maps")}, out, err),
            0)
      << err.str();
  HeaderBytes header;
  BandPlane truth, map;
  ReadBandFile(dir.file("sample/sample_truth.dat"), header, truth);
  ReadBandFile(dir.file("maps/sample_pelundra.dat"), header, map);
  // The census: agreement, and per code the pixels mapped, referenced and both.
  std::int64_t agree = 0;
  // Index 0 counts pixels without a category. Truth 3 mapped as 5 raises mapped[5] and
  // referenced[3]; truth 3 mapped as 3 raises mapped[3], referenced[3] and both[3].
  std::array<std::int64_t, kCodes> mapped{}, referenced{}, both{};
  for (std::size_t i = 0; i < truth.cells.size(); ++i) {
    const int t = truth.cells[i] >= 1 && truth.cells[i] <= 6 ? truth.cells[i] : 0;
    const int m = map.cells[i];
    agree += m == t;
    ++mapped[m];
    ++referenced[t];
    both[t] += m == t;
  }
  const double N = static_cast<double>(kScenePixels);
  struct Figure {
    std::string name;
    double truth;
    // Returns a reference into the estimates it is given, so the result must be used while they
    // live. The lambdas below capture nothing, which lets them convert to this plain pointer; the
    // code is passed in instead.
    const Estimate& (*pick)(const PointEstimates&, int);
    int code;
  };
  std::vector<Figure> figures{
      {"overall accuracy", static_cast<double>(agree) / N,
       [](const PointEstimates& e, int) -> const Estimate& { return e.overall; }, 0}};
  for (int c = 0; c < kCodes; ++c) {
    const std::string k = std::to_string(c);
    // A code that is never mapped has no user's accuracy (0 / 0) and gets no row; the same holds
    // below for producer's accuracy and a code never referenced.
    if (mapped[c] > 0)
      figures.push_back({"user's accuracy " + k,
                         static_cast<double>(both[c]) / static_cast<double>(mapped[c]),
                         [](const PointEstimates& e, int code) -> const Estimate& {
                           return e.categories[code].users;
                         },
                         c});
    if (referenced[c] > 0)
      figures.push_back({"producer's accuracy " + k,
                         static_cast<double>(both[c]) / static_cast<double>(referenced[c]),
                         [](const PointEstimates& e, int code) -> const Estimate& {
                           return e.categories[code].producers;
                         },
                         c});
    // A code mapped but never referenced still has a share, with true value 0; one found in
    // neither is left out.
    if (referenced[c] > 0 || mapped[c] > 0)
      figures.push_back({"area share " + k, static_cast<double>(referenced[c]) / N,
                         [](const PointEstimates& e, int code) -> const Estimate& {
                           return e.categories[code].areaShare;
                         },
                         c});
  }
  constexpr int kSeeds = 200;
  constexpr std::array<std::int64_t, 3> kTotals{60, 120, 300};
  // Counts over the seeds for one figure at one size. The normal ones belong to estimate +- 1.96
  // SE, covered and zeroWidth to the estimate's own interval; defined is the denominator of both
  // covered shares.
  struct Tally {
    int defined = 0, covered = 0, zeroWidth = 0, normalCovered = 0, normalZero = 0,
        normalOutside = 0;
  };
  std::vector<std::array<Tally, kTotals.size()>> tally(figures.size());
  for (std::size_t t = 0; t < kTotals.size(); ++t) {
    SampleSettings settings;
    settings.total = kTotals[t];
    const SamplePlan plan = PlanSample(CountStrata(map), settings);
    for (int seed = 1; seed <= kSeeds; ++seed) {
      PointsFile points = DrawPoints(map, header, plan, static_cast<std::uint64_t>(seed));
      LabelFromReference(points, truth);
      const PointEstimates e = EstimateFromPoints(points, map);
      for (std::size_t f = 0; f < figures.size(); ++f) {
        const Estimate& x = figures[f].pick(e, figures[f].code);
        // A draw that gives this figure no value, error or interval is skipped, so defined can
        // stay below 200.
        if (!x.value || !x.se || !x.Low()) continue;
        Tally& y = tally[f][t];
        const double v = figures[f].truth;
        // Not cut off at 0 or 1: an estimate of 0.98 with SE 0.02 gives 0.9408 to 1.0192 and
        // counts as outside.
        const double lo = *x.value - 1.96 * *x.se, hi = *x.value + 1.96 * *x.se;
        ++y.defined;
        y.covered += *x.Low() <= v && v <= *x.High();
        y.zeroWidth += *x.Low() == *x.High();
        y.normalCovered += lo <= v && v <= hi;
        // With SE 0 both ends fall on the estimate, so this interval has no width.
        y.normalZero += *x.se == 0;
        y.normalOutside += lo < 0 || hi > 1;
      }
    }
  }
  std::printf(
      "| figure | true value | points | defined | covered (Wilson, n_eff) | zero width | "
      "covered (+-1.96 SE) | zero width | outside 0..1 |\n|---|---|---|---|---|---|---|---|---|\n");
  for (std::size_t f = 0; f < figures.size(); ++f)
    for (std::size_t t = 0; t < kTotals.size(); ++t) {
      const Tally& y = tally[f][t];
      // Avoids 0 / 0: a figure that was never defined prints 0.000 for both shares.
      const double d = y.defined > 0 ? y.defined : 1;
      std::printf("| %s | %.4f | %lld | %d | %.3f | %d | %.3f | %d | %d |\n",
                  figures[f].name.c_str(), figures[f].truth, static_cast<long long>(kTotals[t]),
                  y.defined, y.covered / d, y.zeroWidth, y.normalCovered / d, y.normalZero,
                  y.normalOutside);
      // The estimate's own interval must keep some width in every draw counted, also where SE is 0
      // and the +- 1.96 SE interval shrinks to a point.
      EXPECT_EQ(y.zeroWidth, 0) << figures[f].name;
    }
}

}  // namespace
}  // namespace quelvo
