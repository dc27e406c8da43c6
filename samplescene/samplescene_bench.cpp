/*
 * Times making a scene, turning it into file contents in memory, and checking a written set for
 * foreign files, each reported in milliseconds.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "samplescene/scene_writer.h"

namespace {

void BM_MakeSampleScene(benchmark::State& state) {
  // The seed moves on with every iteration, so the time covers many different landscapes.
  std::uint64_t seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(quelvo::sample::MakeSampleScene(seed++));
}
BENCHMARK(BM_MakeSampleScene)->Unit(benchmark::kMillisecond);

void BM_SceneFileBytes(benchmark::State& state) {
  // Made ahead of the loop, so only the conversion to bytes is timed.
  const auto scene = quelvo::sample::MakeSampleScene(1);
  for (auto _ : state) {
    for (int k = 0; k < quelvo::sample::kSampleBandCount; ++k)
      benchmark::DoNotOptimize(quelvo::sample::BandBytes(*scene, k));
    benchmark::DoNotOptimize(quelvo::sample::TruthPictureBytes(scene->land));
    benchmark::DoNotOptimize(quelvo::sample::ReadmeText(*scene));
  }
}
BENCHMARK(BM_SceneFileBytes)->Unit(benchmark::kMillisecond);

// The check before a run writes over an earlier one: every file of the set
// read back and compared with the record of what was written.
void BM_ForeignFilesOfAWholeSet(benchmark::State& state) {
  // The process id keeps runs going on at the same time out of each other's folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("quelvo-samplescene-bench-" + std::to_string(::getpid()));
  // Writing the set and removing it afterwards stay outside the timed loop.
  quelvo::sample::WriteSampleScene(*quelvo::sample::MakeSampleScene(1), dir.string());
  for (auto _ : state) benchmark::DoNotOptimize(quelvo::sample::ForeignFiles(dir.string()));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ForeignFilesOfAWholeSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
