// Each view at full scene size: the table, the picture and the legend.
#include <benchmark/benchmark.h>

#include <random>

#include "singleband/band_paint.h"
#include "singleband/views.h"

namespace quelvo {
namespace {

const BandPlane& Scene() {
  // Built on the first call and shared by the benchmarks after that; returning a reference spares
  // them a copy of the plane.
  static const BandPlane plane = [] {
    BandPlane p;
    // The fixed seed gives every run the same noise, which keeps timings comparable between runs.
    std::mt19937 random(3);
    for (auto& cell : p.cells) cell = static_cast<std::uint8_t>(random() % 256);
    return p;
  }();
  return plane;
}

void BM_View(benchmark::State& state, ViewCommand view) {
  // Both bitmaps are made once, outside the loop, so their allocation is not part of the time
  // measured.
  Bitmap picture(kBandWidth, kBandHeight), legend(kLegendWidth, kLegendHeight);
  for (auto _ : state) {
    // The limits must differ, since the views that use the range fail on equal ones; Laplacian and
    // Sobel pay no heed to them.
    const LegendLabels labels = RenderView(view, Scene(), {20, 200}, picture, legend);
    benchmark::DoNotOptimize(labels);
    // Handing one pixel to the benchmark library makes the painting count as used, so the
    // optimiser cannot drop it.
    benchmark::DoNotOptimize(picture.row(200)[100]);
  }
}
// Each capture registers BM_View under the view's own name, so a new ViewCommand needs its own
// line to be timed.
BENCHMARK_CAPTURE(BM_View, GrayScale, ViewCommand::GrayScale)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_View, PseudoColor, ViewCommand::PseudoColor)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_View, PseudoNew, ViewCommand::PseudoNew)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_View, PseudoNew2, ViewCommand::PseudoNew2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_View, Laplacian, ViewCommand::Laplacian)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_View, Sharpen, ViewCommand::Sharpen)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_View, Sobel, ViewCommand::Sobel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_View, RunningMean, ViewCommand::RunningMean)->Unit(benchmark::kMicrosecond);

// Open's raw display: the picture and the legend.
void BM_RawDisplay(benchmark::State& state) {
  Bitmap picture(kBandWidth, kBandHeight), legend(kLegendWidth, kLegendHeight);
  for (auto _ : state) {
    // No range or colour table is passed here, unlike in BM_View.
    PaintRawBand(Scene(), picture);
    PaintRawLegend(legend);
    benchmark::DoNotOptimize(picture.row(200)[100]);
  }
}
BENCHMARK(BM_RawDisplay)->Unit(benchmark::kMicrosecond);

// The grey-scale repaint alone, with the table already built.
void BM_GreyScaleRepaint(benchmark::State& state) {
  Bitmap picture(kBandWidth, kBandHeight);
  // Set against BM_View's GrayScale, the difference is the cost of the table, the legend and the
  // labels.
  const LevelColors colors = GreyStretchColors({20, 200});
  for (auto _ : state) {
    PaintBand(Scene(), colors, picture);
    benchmark::DoNotOptimize(picture.row(200)[100]);
  }
}
BENCHMARK(BM_GreyScaleRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelvo
