// Timings of the two-band work: the composite and the whole-scene diagram of
// every Open, one mouse move of a drag with its repaint, and the drawing and
// painting of the category maps.
#include <benchmark/benchmark.h>

#include <memory>

#include "scene/picture_widget.h"
#include "twoband/category_map.h"
#include "twoband/composite.h"
#include "twoband/rubber_band.h"
#include "twoband/scatter.h"

namespace quelvo {
namespace {

struct Scene {
  std::unique_ptr<BandPlane> first = std::make_unique<BandPlane>();
  std::unique_ptr<BandPlane> second = std::make_unique<BandPlane>();
  Scene() {
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x) {
        first->at(x, y) = (x * 7 + y * 3) % 256;
        second->at(x, y) = (x * y) % 256;
      }
  }
};

// The swatches' colours, no category black.
CategoryColorTable SwatchColors() {
  CategoryColorTable colors{};
  for (int k = 0; k <= kCategoryCount; ++k) colors[k] = CategoryColors[k];
  return colors;
}

// Every code 0..6 over the feature space, no category included.
FeatureSpaceMap MixedCodeMap() {
  FeatureSpaceMap map;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) map.at(a, b) = (a * b) % 7;
  return map;
}

void BM_PaintComposite(benchmark::State& state) {
  Scene scene;
  Bitmap picture;
  for (auto _ : state) {
    PaintComposite(*scene.first, *scene.second, {0, 255}, {10, 200}, picture);
    benchmark::DoNotOptimize(picture.row(0));
  }
}
BENCHMARK(BM_PaintComposite);

// "表示範囲の変更(&R)..." after its dialogs close: the composite painted
// through the new ranges and the overlay's outlines carried over to it.
void BM_RestretchRedraw(benchmark::State& state) {
  Scene scene;
  Bitmap composite, overlay;
  PaintComposite(*scene.first, *scene.second, {0, 255}, {10, 200}, composite);
  overlay = composite;
  RubberBand(overlay, {20, 30}, {200, 370});
  RubberBand(overlay, {300, 30}, {500, 370});
  bool flip = false;
  for (auto _ : state) {
    const Bitmap before = composite;
    PaintComposite(*scene.first, *scene.second, flip ? DisplayRange{0, 255} : DisplayRange{30, 220},
                   {10, 200}, composite);
    CarryOutlines(before, composite, overlay);
    flip = !flip;
    benchmark::DoNotOptimize(overlay.row(0));
  }
}
BENCHMARK(BM_RestretchRedraw)->Unit(benchmark::kMicrosecond);

void BM_DrawScatterWholeScene(benchmark::State& state) {
  Scene scene;
  auto histogram = std::make_unique<ScatterHistogram>();
  Bitmap picture;
  for (auto _ : state) {
    DrawScatter({1, 1}, {512, 400}, *scene.first, *scene.second, *histogram, picture);
    benchmark::DoNotOptimize(picture.row(0));
  }
}
BENCHMARK(BM_DrawScatterWholeScene)->Unit(benchmark::kMillisecond);

// One mouse move of a drag: erase the previous outline, draw the new one.
void BM_RubberBandMove(benchmark::State& state) {
  Bitmap picture(512, 400);
  const Point start{20, 30};
  Point previous{400, 300};
  RubberBand(picture, start, previous);
  int i = 0;
  for (auto _ : state) {
    const Point p{400 + (i & 63), 300 + (i & 31)};
    RubberBand(picture, start, previous);
    RubberBand(picture, start, p);
    previous = p;
    ++i;
    benchmark::DoNotOptimize(picture.row(0));
  }
}
BENCHMARK(BM_RubberBandMove)->Unit(benchmark::kMicrosecond);

// The same with the overlay's repaint on screen, as the mouse-move handler
// leaves it: what a student waits for between two moves.
void BM_RubberBandMoveAndRepaint(benchmark::State& state) {
  QWidget client;
  client.resize(721, 561);
  PictureWidget overlay(&client, "imgMapOverlay", 8, 8, 512, 400);
  overlay.ensurePicture(512, 400);
  client.show();
  Bitmap& picture = overlay.picture();
  const Point start{20, 30};
  Point previous{400, 300};
  RubberBand(picture, start, previous);
  int i = 0;
  for (auto _ : state) {
    const Point p{400 + (i & 63), 300 + (i & 31)};
    RubberBand(picture, start, previous);
    RubberBand(picture, start, p);
    previous = p;
    ++i;
    overlay.repaint();
  }
}
BENCHMARK(BM_RubberBandMoveAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_DrawFeatureSpaceMap(benchmark::State& state) {
  Bitmap diagram(512, 512);
  FeatureSpaceMap map;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) map.at(a, b) = 1 + (a + b) % 6;
  const CategoryColorTable colors = SwatchColors();
  Bitmap picture;
  for (auto _ : state) {
    DrawFeatureSpaceMap(diagram, map, colors, picture);
    benchmark::DoNotOptimize(picture.row(0));
  }
}
BENCHMARK(BM_DrawFeatureSpaceMap)->Unit(benchmark::kMillisecond);

void BM_PaintCategoryMap(benchmark::State& state) {
  Scene scene;
  const FeatureSpaceMap map = MixedCodeMap();
  const CategoryColorTable colors = SwatchColors();
  Bitmap picture;
  for (auto _ : state) {
    PaintCategoryMap(*scene.first, *scene.second, map, colors, picture);
    benchmark::DoNotOptimize(picture.row(0));
  }
}
BENCHMARK(BM_PaintCategoryMap);

// As the program paints: the codes kept as well, for the evaluation menu.
void BM_PaintCategoryMapKeepingCodes(benchmark::State& state) {
  Scene scene;
  const FeatureSpaceMap map = MixedCodeMap();
  const CategoryColorTable colors = SwatchColors();
  Bitmap picture;
  auto codes = std::make_unique<BandPlane>();
  for (auto _ : state) {
    PaintCategoryMap(*scene.first, *scene.second, map, colors, picture, *codes);
    benchmark::DoNotOptimize(picture.row(0));
    benchmark::DoNotOptimize(codes->cells.data());
  }
}
BENCHMARK(BM_PaintCategoryMapKeepingCodes);

}  // namespace
}  // namespace quelvo
