// Start-up of Ulvin to its first shown window, on the offscreen platform.
#include "scene/testing/window_bench.h"
#include "singleband/main_form.h"

namespace {

void BM_UlvinStartUp(benchmark::State& state) {
  quelvo::testing::BenchmarkStartUp<quelvo::TMainForm>(state);
}
BENCHMARK(BM_UlvinStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
