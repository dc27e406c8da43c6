// The two computations of a classification: the statistics of a training area
// (at most the whole scene) and the discriminant map with six categories, which
// should fit in one 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "mlclass/clustering.h"
#include "mlclass/discriminant.h"
#include "mlclass/statistics.h"
#include "twoband/category_map.h"
#include "twoband/scatter.h"

namespace quelvo::pelundra {
namespace {

void BM_ComputeCategoryStatistics_WholeScene(benchmark::State& state) {
  BandPlane first, second;
  std::mt19937 random(1);
  for (auto& v : first.cells) v = static_cast<std::uint8_t>(random());
  for (auto& v : second.cells) v = static_cast<std::uint8_t>(random());
  TCategory c;
  for (auto _ : state) {
    ComputeCategoryStatistics(first, second, {1, 1}, {kBandWidth, kBandHeight}, c);
    benchmark::DoNotOptimize(c);
  }
  state.SetItemsProcessed(state.iterations() * kBandWidth * kBandHeight);
}
BENCHMARK(BM_ComputeCategoryStatistics_WholeScene)->Unit(benchmark::kMillisecond);

CategoryTable SixCategories() {
  CategoryTable cats;
  const float stats[6][5] = {
      {40.2f, 60.7f, 30.5f, 20.25f, 5.1f},    {90.4f, 120.1f, 40.3f, 130.8f, -30.6f},
      {150.9f, 80.2f, 15.2f, 12.7f, 3.3f},    {200.3f, 200.6f, 60.1f, 55.5f, 40.2f},
      {120.7f, 30.3f, 100.1f, 25.4f, -10.9f}, {30.5f, 220.8f, 9.9f, 70.4f, 1.2f},
  };
  for (int k = 1; k <= 6; ++k) {
    const float* s = stats[k - 1];
    cats[k].Code = k;
    cats[k].Mean1 = s[0];
    cats[k].Mean2 = s[1];
    cats[k].Var1 = s[2];
    cats[k].Var2 = s[3];
    cats[k].Cov12 = s[4];
  }
  return cats;
}

void BM_ComputeDiscriminantMap_SixCategories(benchmark::State& state) {
  const CategoryTable cats = SixCategories();
  const CategoryFlags used = {false, true, true, true, true, true, true};
  FeatureSpaceMap map;
  for (auto _ : state) {
    ComputeDiscriminantMap(cats, used, map);
    benchmark::DoNotOptimize(map);
  }
  state.SetItemsProcessed(state.iterations() * 65536 * 6);
}
BENCHMARK(BM_ComputeDiscriminantMap_SixCategories)->Unit(benchmark::kMillisecond);

// The same map with a reject threshold (99 %): within 1.2 times the map
// without one.
void BM_ComputeDiscriminantMap_SixCategoriesReject99(benchmark::State& state) {
  const CategoryTable cats = SixCategories();
  const CategoryFlags used = {false, true, true, true, true, true, true};
  FeatureSpaceMap map;
  for (auto _ : state) {
    ComputeDiscriminantMap(cats, used, map, RejectLevel::P99);
    benchmark::DoNotOptimize(map);
  }
  state.SetItemsProcessed(state.iterations() * 65536 * 6);
}
BENCHMARK(BM_ComputeDiscriminantMap_SixCategoriesReject99)->Unit(benchmark::kMillisecond);

// The work of the whole command "判別ﾏｯﾌﾟ計算": the map, then its drawing over
// the whole-scene diagram with the grid drawn again.
void BM_DiscriminantCommand_SixCategories(benchmark::State& state) {
  const CategoryTable cats = SixCategories();
  const CategoryFlags used = {false, true, true, true, true, true, true};
  BandPlane first, second;
  std::mt19937 random(2);
  for (auto& v : first.cells) v = static_cast<std::uint8_t>(random());
  for (auto& v : second.cells) v = static_cast<std::uint8_t>(random());
  ScatterHistogram histogram;
  Bitmap wholeScatter, picture;
  DrawScatter({1, 1}, {kBandWidth, kBandHeight}, first, second, histogram, wholeScatter);
  FeatureSpaceMap map;
  for (auto _ : state) {
    ComputeDiscriminantMap(cats, used, map);
    DrawFeatureSpaceMap(wholeScatter, map, ColorsOfCategories(cats), picture);
    DrawScatterGrid(picture);
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(BM_DiscriminantCommand_SixCategories)->Unit(benchmark::kMillisecond);

// For comparison: the map with the logarithm and the inverse worked out at
// every evaluation.
void BM_DirectDiscriminant_SixCategoriesAllPairs(benchmark::State& state) {
  const CategoryTable cats = SixCategories();
  for (auto _ : state) {
    float sum = 0;
    for (int b = 0; b <= 255; ++b)
      for (int a = 0; a <= 255; ++a)
        for (int k = 1; k <= 6; ++k) sum += Discriminant(a, b, cats[k]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 65536 * 6);
}
BENCHMARK(BM_DirectDiscriminant_SixCategoriesAllPairs)->Unit(benchmark::kMillisecond);

// "ｸﾗｽﾀﾘﾝｸﾞ(&K)..." and quelvo-cluster: the whole scene into six clusters
// with the default settings (98 %, at most 20 iterations) and the clusters'
// statistics, within about 100 ms. Noise occupies every pair of levels (the
// most work an iteration can have); blobs are what covers look like.
void BM_ClusterScene_SixClusters(benchmark::State& state) {
  BandPlane first, second;
  std::mt19937 random(3);
  if (state.range(0) == 0) {
    for (auto& v : first.cells) v = static_cast<std::uint8_t>(random());
    for (auto& v : second.cells) v = static_cast<std::uint8_t>(random());
  } else {
    std::normal_distribution<double> spread(0, 10);
    const int centres[6][2] = {{40, 60}, {90, 120}, {150, 80}, {200, 200}, {120, 30}, {30, 220}};
    for (std::size_t i = 0; i < first.cells.size(); ++i) {
      const int* c = centres[random() % 6];
      first.cells[i] = static_cast<std::uint8_t>(std::clamp(c[0] + spread(random), 0.0, 255.0));
      second.cells[i] = static_cast<std::uint8_t>(std::clamp(c[1] + spread(random), 0.0, 255.0));
    }
  }
  std::int32_t iterations = 0;
  for (auto _ : state) {
    const SceneClusters clusters = ClusterScene(first, second, {.clusters = 6});
    iterations = clusters.result.iterations;
    benchmark::DoNotOptimize(clusters);
  }
  state.counters["iterations"] = iterations;
  state.SetItemsProcessed(state.iterations() * kBandWidth * kBandHeight);
}
BENCHMARK(BM_ClusterScene_SixClusters)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("blobs")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quelvo::pelundra
