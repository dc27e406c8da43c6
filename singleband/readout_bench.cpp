// Ulvin's readout under the mouse: the text of one mouse move, for the view
// that costs most (a filter worked out at the pixel).
#include <benchmark/benchmark.h>

#include <memory>

#include "singleband/readout.h"

namespace quelvo {
namespace {

void BM_UlvinReadout(benchmark::State& state) {
  auto plane = std::make_unique<BandPlane>();
  for (int y = 1; y <= kBandHeight; ++y)
    for (int x = 1; x <= kBandWidth; ++x) plane->at(x, y) = (x * 7 + y * 3) % 256;
  int x = 1;
  for (auto _ : state) {
    x = x % 500 + 7;
    benchmark::DoNotOptimize(
        UlvinReadout(*plane, ViewCommand::RunningMean, DisplayRange{20, 220}, x, 200));
  }
}
BENCHMARK(BM_UlvinReadout);

}  // namespace
}  // namespace quelvo
