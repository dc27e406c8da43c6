// How often the 95 % interval of overall accuracy from check points covers
// the true overall accuracy, on the sample scene: the worked examples' maps
// (made by quelvo-classify), labels from sample_truth.dat (codes outside
// 1..6 read as 0), 200 seeds. Measured for the README, not a test of every
// build: run it with
//   build/bin/classify_test --gtest_also_run_disabled_tests --gtest_filter='*Coverage*'
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "checkpoints/estimates.h"
#include "checkpoints/sampling.h"
#include "classify/classify_tool.h"
#include "samplescene/worked_examples.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

using namespace checkpoints;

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
      const SamplePlan plan = PlanSample(CountStrata(maps[from]), settings);
      int covered = 0;
      double sumSe = 0, sumValue = 0;
      for (int seed = 1; seed <= kSeeds; ++seed) {
        PointsFile points = DrawPoints(maps[from], header, plan, static_cast<std::uint64_t>(seed));
        LabelFromReference(points, truth);
        const PointEstimates e = EstimateFromPoints(points, maps[scored]);
        ASSERT_TRUE(e.overall.se);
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
      EXPECT_GE(covered, kSeeds * 85 / 100);
    }
  }
}

}  // namespace
}  // namespace quelvo
