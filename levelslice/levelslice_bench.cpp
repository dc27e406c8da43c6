#include <benchmark/benchmark.h>

#include "levelslice/category_box.h"

namespace quelvo::tavisk {
namespace {

// The largest box: every pair of the feature space.
void BM_FillCategoryBoxWholeSpace(benchmark::State& state) {
  FeatureSpaceMap map;
  TCategory category;
  category.Code = 3;
  SetCategoryBox(category, {0, 0}, {511, 511});
  for (auto _ : state) {
    FillCategoryBox(category, map);
    benchmark::DoNotOptimize(map.codes.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillCategoryBoxWholeSpace)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelvo::tavisk
