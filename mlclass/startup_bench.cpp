// Start-up of Pelundra to its first shown window, on the offscreen platform.
#include "mlclass/pelundra_main_form.h"
#include "scene/testing/window_bench.h"

namespace {

void BM_PelundraStartUp(benchmark::State& state) {
  quelvo::testing::BenchmarkStartUp<quelvo::pelundra::TMainForm>(state);
}
BENCHMARK(BM_PelundraStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
