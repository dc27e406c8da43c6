// Full-scene timings of the shared work every program does on Open.
#include <benchmark/benchmark.h>

#include "scene/band_file.h"
#include "scene/histogram.h"
#include "scene/magnifier.h"
#include "scene/stretch.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

// The band is written once before the loop, and header and plane are reused, so only the reading
// is timed.
void BM_ReadBandFile(benchmark::State& state) {
  testing::TempDir dir;
  const auto path =
      testing::WriteBand(dir.file("b.dat"), [](int x, int y) { return (x ^ y) & 255; });
  HeaderBytes header;
  BandPlane plane;
  for (auto _ : state) {
    ReadBandFile(path, header, plane);
    // Keeps the optimiser from dropping work whose result nothing uses.
    benchmark::DoNotOptimize(plane.cells.data());
  }
}
BENCHMARK(BM_ReadBandFile)->Unit(benchmark::kMicrosecond);

void BM_BuildBandHistogram(benchmark::State& state) {
  BandPlane plane;
  // The cast keeps the low 8 bits, and 31 is odd, so any 256 cells in a row hold each grey level
  // once: 0, 31, 62 and so on to 248, then 23.
  for (std::size_t i = 0; i < plane.cells.size(); ++i)
    plane.cells[i] = static_cast<std::uint8_t>(i * 31);
  for (auto _ : state) benchmark::DoNotOptimize(BuildBandHistogram(plane));
}
BENCHMARK(BM_BuildBandHistogram)->Unit(benchmark::kMicrosecond);

void BM_DrawHistogramPlot(benchmark::State& state) {
  BandPlane plane;
  for (std::size_t i = 0; i < plane.cells.size(); ++i)
    plane.cells[i] = static_cast<std::uint8_t>(i * 31);
  // Built outside the loop, so that the timing covers the drawing alone.
  const BandHistogram h = BuildBandHistogram(plane);
  Bitmap pic(256, 200);
  for (auto _ : state) {
    DrawHistogramPlot(h, pic, true);
    benchmark::DoNotOptimize(pic.row(0));
  }
}
BENCHMARK(BM_DrawHistogramPlot)->Unit(benchmark::kMicrosecond);

// Both tables are made in each iteration, so the reported time is their sum.
void BM_StretchTables(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompositeTable({10, 200}));
    benchmark::DoNotOptimize(StretchedTable({10, 200}));
  }
}
BENCHMARK(BM_StretchTables)->Unit(benchmark::kMicrosecond);

// One update of the magnifier's pane at its largest zoom (16x, with the grid
// and the ring) over a full-size picture.
void BM_MagnifyAt16(benchmark::State& state) {
  Bitmap picture(512, 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) picture.setPixel(x, y, Grey((x ^ y) & 255));
  int step = 0;
  for (auto _ : state) {
    // The centre moves at each step, (0, 0), (37, 91), (74, 182), wrapping at the picture's size,
    // so the views differ and some lie at the edges. Both factors are odd, so the path repeats
    // only after 512 steps.
    const Point centre{(step * 37) % 512, (step * 91) % 512};
    ++step;
    benchmark::DoNotOptimize(Magnify(picture, centre, 16, 240, 240));
  }
}
BENCHMARK(BM_MagnifyAt16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelvo

BENCHMARK_MAIN();
