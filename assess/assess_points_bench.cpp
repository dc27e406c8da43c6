// quelvo-assess --points over a class's 40 maps: well under a second.
#include <benchmark/benchmark.h>

#include <sstream>

#include "assess/assess_tool.h"
#include "checkpoints/points_file.h"
#include "checkpoints/sampling.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

// Times the tool from its arguments to its CSV, file reading included; the points and maps are
// made before the timed loop.
void BM_AssessPointsFortyMaps(benchmark::State& state) {
  testing::TempDir dir;
  HeaderBytes header;
  header.fill(' ');
  BandPlane map;
  for (int y = 1; y <= kBandHeight; ++y)
    for (int x = 1; x <= kBandWidth; ++x)
      map.at(x, y) = static_cast<std::uint8_t>((x / 37 + y / 23 * 3) % 7);
  checkpoints::SampleSettings settings;
  settings.total = 150;
  checkpoints::PointsFile points = checkpoints::DrawPoints(
      map, header, checkpoints::PlanSample(checkpoints::CountStrata(map), settings), 1);
  // Every sixth point is labelled 0 and the others with their own stratum's code, so no point is
  // left blank and the maps meet some disagreement.
  for (auto& p : points.points) p.reference = p.number % 6 == 0 ? 0 : p.stratum;
  const std::string pointsPath = dir.file("points.csv");
  checkpoints::WritePointsFile(pointsPath, points);
  std::vector<std::string> args{"--points", pointsPath, "--csv", dir.file("marks.csv")};
  for (int k = 0; k < 40; ++k) {
    BandPlane student = map;
    for (int x = 1; x <= kBandWidth; ++x)
      student.at(x, 1 + k * 9) = static_cast<std::uint8_t>(k % 7);
    args.push_back(testing::WriteBytes(dir.file("map" + std::to_string(k) + ".dat"),
                                       testing::BandFileBytes(header, student)));
  }
  for (auto _ : state) {
    std::ostringstream out, err;
    if (RunAssess(args, out, err) != 0) state.SkipWithError(err.str().c_str());
  }
}
BENCHMARK(BM_AssessPointsFortyMaps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quelvo
