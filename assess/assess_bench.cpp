// A whole assessment of a 512 x 400 category map (count, figures, error
// picture), which should take well under 1 ms, and the tool's CSV text.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "assess/accuracy.h"
#include "assess/accuracy_csv.h"
#include "assess/error_picture.h"

namespace quelvo {
namespace {

// A reference of patches of codes 1..8 and a map that is right about four
// pixels in five.
struct Scene {
  std::unique_ptr<BandPlane> reference = std::make_unique<BandPlane>();
  std::unique_ptr<BandPlane> map = std::make_unique<BandPlane>();
  Scene() {
    std::mt19937 random(1);
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < kBandWidth; ++x) {
        const int code = 1 + (x / 37 + y / 23) % 8;
        reference->line(y)[x] = static_cast<std::uint8_t>(code);
        map->line(y)[x] = static_cast<std::uint8_t>(random() % 5 ? code % 7 : random() % 7);
      }
  }
};

constexpr MapColorTable kColors = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00,
                                   0x00FFFF, 0x0000FF, 0xFF00FF};

void BM_AssessCategoryMap(benchmark::State& state) {
  const Scene scene;
  Bitmap picture(kBandWidth, kBandHeight);
  for (auto _ : state) {
    const Accuracy accuracy = AssessAccuracy(CountConfusion(*scene.reference, *scene.map));
    DrawErrorPicture(*scene.reference, *scene.map, kColors, picture);
    benchmark::DoNotOptimize(accuracy);
    benchmark::DoNotOptimize(picture.row(0));
  }
  state.SetItemsProcessed(state.iterations() * kBandWidth * kBandHeight);
}
BENCHMARK(BM_AssessCategoryMap)->Unit(benchmark::kMicrosecond);

void BM_CountConfusion(benchmark::State& state) {
  const Scene scene;
  for (auto _ : state) benchmark::DoNotOptimize(CountConfusion(*scene.reference, *scene.map));
  state.SetItemsProcessed(state.iterations() * kBandWidth * kBandHeight);
}
BENCHMARK(BM_CountConfusion)->Unit(benchmark::kMicrosecond);

void BM_AccuracyTableCsv(benchmark::State& state) {
  const Scene scene;
  const Accuracy accuracy = AssessAccuracy(CountConfusion(*scene.reference, *scene.map));
  const std::array<std::string, 7> names = {"", "深い水", "浅い水", "森林", "畑", "裸地", "市街地"};
  for (auto _ : state) benchmark::DoNotOptimize(AccuracyTableCsv(accuracy, names));
}
BENCHMARK(BM_AccuracyTableCsv)->Unit(benchmark::kMicrosecond);

// The colour matching over the whole scene's table: the 720 matchings of
// the six categories, once per map the dialog or quelvo-assess scores.
void BM_BestMatching(benchmark::State& state) {
  const Scene scene;
  const ConfusionMatrix matrix = CountConfusion(*scene.reference, *scene.map);
  for (auto _ : state) benchmark::DoNotOptimize(BestMatching(matrix));
}
BENCHMARK(BM_BestMatching)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelvo
