#include <benchmark/benchmark.h>

#include "samplescene/scene_writer.h"

namespace {

void BM_MakeSampleScene(benchmark::State& state) {
  std::uint64_t seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(quelvo::sample::MakeSampleScene(seed++));
}
BENCHMARK(BM_MakeSampleScene)->Unit(benchmark::kMillisecond);

void BM_SceneFileBytes(benchmark::State& state) {
  const auto scene = quelvo::sample::MakeSampleScene(1);
  for (auto _ : state) {
    for (int k = 0; k < quelvo::sample::kSampleBandCount; ++k)
      benchmark::DoNotOptimize(quelvo::sample::BandBytes(*scene, k));
    benchmark::DoNotOptimize(quelvo::sample::TruthPictureBytes(scene->land));
    benchmark::DoNotOptimize(quelvo::sample::ReadmeText(*scene));
  }
}
BENCHMARK(BM_SceneFileBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
