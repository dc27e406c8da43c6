// The readout under the mouse: the text of one mouse move over a full scene,
// which must come well within one frame (16 ms) of the move.
#include <benchmark/benchmark.h>

#include <memory>

#include "twoband/composite.h"
#include "twoband/readout.h"

namespace quelvo {
namespace {

struct Readout {
  std::unique_ptr<BandPlane> first = std::make_unique<BandPlane>();
  std::unique_ptr<BandPlane> second = std::make_unique<BandPlane>();
  std::unique_ptr<BandPlane> codes = std::make_unique<BandPlane>();
  FeatureSpaceMap map;
  ScatterHistogram counts;
  Bitmap composite;
  TwoBandReadout r;
  Readout() {
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x) {
        first->at(x, y) = (x * 7 + y * 3) % 256;
        second->at(x, y) = (x * y) % 256;
        codes->at(x, y) = (x + y) % 7;
      }
    PaintComposite(*first, *second, {0, 255}, {0, 255}, composite);
    r.first = first.get();
    r.second = second.get();
    r.composite = &composite;
    r.mapCodes = codes.get();
    r.featureSpaceMap = &map;
    r.rectangleCounts = &counts;
    r.names[3] = "森林";
  }
};

// A move over the composite: a few lookups.
void BM_SceneReadout(benchmark::State& state) {
  Readout s;
  int x = 0;
  for (auto _ : state) {
    x = (x + 37) % kBandWidth;
    benchmark::DoNotOptimize(SceneReadout(s.r, x, 200));
  }
}
BENCHMARK(BM_SceneReadout);

// A move over the whole-scene diagram: the pair counted over all 204,800
// pixels of the scene.
void BM_WholeSceneScatterReadout(benchmark::State& state) {
  Readout s;
  int x = 0;
  for (auto _ : state) {
    x = (x + 37) % 512;
    benchmark::DoNotOptimize(ScatterReadout(s.r, true, x, 300));
  }
  state.SetItemsProcessed(state.iterations() * kBandWidth * kBandHeight);
}
BENCHMARK(BM_WholeSceneScatterReadout)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelvo
