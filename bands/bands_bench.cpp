// An index of a whole 512 x 400 scene: well within a frame (16 ms).
#include <benchmark/benchmark.h>

#include <random>

#include "bands/index_band.h"

namespace quelvo::bands {
namespace {

InputBand RandomBand(unsigned seed, const char* band) {
  InputBand b;
  b.header.fill(' ');
  b.header[40] = static_cast<std::uint8_t>(band[0]);
  std::mt19937 random(seed);
  for (auto& v : b.plane->cells) v = static_cast<std::uint8_t>(random());
  return b;
}

void BM_Ndvi(benchmark::State& state) {
  const InputBand nir = RandomBand(4, "4");
  const InputBand red = RandomBand(3, "3");
  for (auto _ : state) {
    IndexResult r = MakeIndex(nir, red, {IndexKind::NormalizedDifference, "NDVI", {}});
    benchmark::DoNotOptimize(r.plane->cells.data());
  }
}
BENCHMARK(BM_Ndvi)->Unit(benchmark::kMillisecond);

// The ratio with its scale chosen from the bands.
void BM_RatioChosenScale(benchmark::State& state) {
  const InputBand nir = RandomBand(4, "4");
  const InputBand red = RandomBand(3, "3");
  for (auto _ : state) {
    IndexResult r = MakeIndex(nir, red, {IndexKind::Ratio, "", {}});
    benchmark::DoNotOptimize(r.plane->cells.data());
  }
}
BENCHMARK(BM_RatioChosenScale)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quelvo::bands
