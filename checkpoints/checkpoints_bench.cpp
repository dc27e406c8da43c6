// Drawing check points and estimating from them, as the windows do while a
// student waits: each well within a frame.
#include <benchmark/benchmark.h>

#include "checkpoints/estimates.h"
#include "checkpoints/parts.h"
#include "checkpoints/points_file.h"
#include "checkpoints/reference.h"
#include "checkpoints/sampling.h"

namespace quelvo::checkpoints {
namespace {

// A map of patches of all seven codes, as a painted map of a scene.
BandPlane PatchMap() {
  BandPlane map;
  for (int y = 1; y <= kBandHeight; ++y)
    for (int x = 1; x <= kBandWidth; ++x)
      map.at(x, y) = static_cast<std::uint8_t>((x / 37 + y / 23 * 3) % kCodes);
  return map;
}

void BM_DrawThousandPoints(benchmark::State& state) {
  const BandPlane map = PatchMap();
  HeaderBytes header;
  header.fill(' ');
  SampleSettings settings;
  settings.total = 1000;
  std::uint64_t seed = 0;
  for (auto _ : state) {
    const SamplePlan plan = PlanSample(CountStrata(map), settings);
    benchmark::DoNotOptimize(DrawPoints(map, header, plan, ++seed));
  }
}
BENCHMARK(BM_DrawThousandPoints)->Unit(benchmark::kMillisecond);

void BM_EstimateThousandPoints(benchmark::State& state) {
  const BandPlane map = PatchMap();
  HeaderBytes header;
  header.fill(' ');
  SampleSettings settings;
  settings.total = 1000;
  PointsFile points = DrawPoints(map, header, PlanSample(CountStrata(map), settings), 1);
  // Labels agreeing with the map four times in five.
  for (CheckPoint& p : points.points)
    p.reference = p.number % 5 == 0 ? (p.stratum + 1) % kCodes : p.stratum;
  BandPlane other = map;  // another student's map: the strata are not its classes
  for (auto& v : other.cells)
    v = static_cast<std::uint8_t>((v + (&v - other.cells.data()) % 3 / 2) % kCodes);
  for (auto _ : state) benchmark::DoNotOptimize(EstimateFromPoints(points, other, 0.09));
}
BENCHMARK(BM_EstimateThousandPoints)->Unit(benchmark::kMillisecond);

// Reading a points file: a class's 1,000 labelled points with a note each,
// and 16 MiB of blank lines after the header (passed over, not kept).
void BM_ReadThousandPoints(benchmark::State& state) {
  const BandPlane map = PatchMap();
  HeaderBytes header;
  header.fill(' ');
  SampleSettings settings;
  settings.total = 1000;
  PointsFile points = DrawPoints(map, header, PlanSample(CountStrata(map), settings), 1);
  points.furtherColumns = {"note"};
  for (CheckPoint& p : points.points) {
    p.reference = p.stratum;
    p.further = "\"rice, young\"";
  }
  const std::string text = PointsCsv(points);
  for (auto _ : state) benchmark::DoNotOptimize(ParsePointsCsv(text, "points.csv"));
}
BENCHMARK(BM_ReadThousandPoints)->Unit(benchmark::kMillisecond);

void BM_ReadSixteenMiBOfBlankLines(benchmark::State& state) {
  const std::string text =
      "point,column,line,stratum,stratum_pixels,reference\n" + std::string(16 << 20, '\n');
  for (auto _ : state) benchmark::DoNotOptimize(ParsePointsCsv(text, "blank.csv"));
}
BENCHMARK(BM_ReadSixteenMiBOfBlankLines)->Unit(benchmark::kMillisecond);

// A class of 30 sharing 1,000 points: the split, and the merge of the
// labelled parts back (the reference check of a full scene beside it).
void BM_SplitAndMergeThousandPoints(benchmark::State& state) {
  const BandPlane map = PatchMap();
  HeaderBytes header;
  header.fill(' ');
  SampleSettings settings;
  settings.total = 1000;
  const PointsFile points = DrawPoints(map, header, PlanSample(CountStrata(map), settings), 1);
  std::vector<std::string> names;
  for (int k = 1; k <= 30; ++k) names.push_back("P-" + std::to_string(k) + ".csv");
  for (auto _ : state) {
    std::vector<PointsFile> parts = SplitPoints(points, 30);
    for (PointsFile& part : parts)
      for (CheckPoint& p : part.points) p.reference = p.stratum;
    PointsFile merged = points;
    benchmark::DoNotOptimize(MergeParts(merged, parts, names, "P.csv"));
  }
}
BENCHMARK(BM_SplitAndMergeThousandPoints)->Unit(benchmark::kMillisecond);

void BM_ReferenceCheckOfAScene(benchmark::State& state) {
  const BandPlane map = PatchMap();
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceFaultOf(map));
}
BENCHMARK(BM_ReferenceCheckOfAScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelvo::checkpoints
