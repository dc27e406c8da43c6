// quelvo-import on a full Landsat band: about 7,600 x 7,700 pixels, 16-bit,
// DEFLATE-compressed GeoTIFF, no data outside a tilted footprint. The raster
// is made here once (a few seconds) and removed at the end.
#include <benchmark/benchmark.h>
#include <gdal.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "importer/importer.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

constexpr int kWidth = 7621;
constexpr int kHeight = 7791;

// A scene's band as the Landsat archive delivers it: a footprint tilted by
// about 12 degrees inside the frame, surface-reflectance-like values with
// fields, gradients and noise (so that it compresses like a real band).
std::uint16_t SceneValue(int x, int y) {
  const double cx = x - kWidth / 2.0, cy = y - kHeight / 2.0;
  const double c = std::cos(0.21), s = std::sin(0.21);
  const double u = cx * c + cy * s, v = -cx * s + cy * c;
  if (std::abs(u) > 3000 || std::abs(v) > 3400) return 0;  // no data
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  const int field = ((x / 37) * 7 + (y / 29) * 13) % 23;
  return static_cast<std::uint16_t>(7500 + field * 300 + (x + y) / 8 + (h >> 24) % 200);
}

std::string WriteScene(const std::string& path, bool tiled) {
  GDALAllRegister();
  std::vector<std::string> texts = {"COMPRESS=DEFLATE", "PREDICTOR=2"};
  if (tiled) {
    texts.push_back("TILED=YES");
    texts.push_back("BLOCKXSIZE=256");
    texts.push_back("BLOCKYSIZE=256");
  }
  std::vector<char*> options;
  for (auto& t : texts) options.push_back(t.data());
  options.push_back(nullptr);
  GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), kWidth, kHeight, 1,
                               GDT_UInt16, options.data());
  GDALRasterBandH band = GDALGetRasterBand(ds, 1);
  GDALSetRasterNoDataValue(band, 0);
  std::vector<std::uint16_t> rows(static_cast<std::size_t>(kWidth) * 256);
  for (int y0 = 0; y0 < kHeight; y0 += 256) {
    const int lines = std::min(256, kHeight - y0);
    for (int y = 0; y < lines; ++y)
      for (int x = 0; x < kWidth; ++x)
        rows[static_cast<std::size_t>(y) * kWidth + x] = SceneValue(x, y0 + y);
    if (GDALRasterIO(band, GF_Write, 0, y0, kWidth, lines, rows.data(), kWidth, lines, GDT_UInt16,
                     0, 0) != CE_None)
      return {};
  }
  GDALClose(ds);
  return path;
}

// One raster of each layout for the whole run.
const std::string& Scene(bool tiled) {
  static testing::TempDir dir;
  static std::map<bool, std::string> paths;
  auto& path = paths[tiled];
  if (path.empty())
    path = WriteScene(dir.file(tiled ? "LC09_tiled_SR_B5.TIF" : "LC09_striped_SR_B5.TIF"), tiled);
  return path;
}

void RunOnScene(benchmark::State& state, std::vector<std::string> extra) {
  const bool tiled = state.range(0) != 0;
  const std::string& scene = Scene(tiled);
  if (scene.empty()) {
    state.SkipWithError("cannot write the scene");
    return;
  }
  testing::TempDir out;
  std::vector<std::string> args = {scene, "-o", out.path().string(), "--force"};
  args.insert(args.end(), extra.begin(), extra.end());
  for (auto _ : state) {
    std::ostringstream stdout_text, stderr_text;
    if (RunImport(args, stdout_text, stderr_text, false) != 0) {
      state.SkipWithError(stderr_text.str().c_str());
      return;
    }
  }
  state.SetLabel(tiled ? "tiled 256 x 256" : "striped");
}

// The whole scene as an overview: every 20th line and column.
void BM_ImportFitWholeLandsatBand(benchmark::State& state) {
  RunOnScene(state, {"--fit"});
}
BENCHMARK(BM_ImportFitWholeLandsatBand)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A 512 x 400 cut-out at full resolution in the middle of the scene.
void BM_ImportCutOutOfLandsatBand(benchmark::State& state) {
  RunOnScene(state, {});
}
BENCHMARK(BM_ImportCutOutOfLandsatBand)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quelvo

BENCHMARK_MAIN();
