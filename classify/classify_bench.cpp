// quelvo-classify and the opening of a classification file on the sample
// scene: a class of 40 files (20 of each program) classified in one run must
// take well under a second; opening a file (read and every check, both band
// files read) and painting its map cost little more than reading the bands.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "classfile/reader.h"
#include "classify/apply.h"
#include "classify/classify_tool.h"
#include "samplescene/worked_examples.h"
#include "scene/testing/band_fixture.h"

namespace {

using namespace quelvo;

// The sample scene with its worked examples, once for every benchmark.
struct Class {
  Class() {
    const auto scene = sample::MakeSampleScene(1);
    sample::WriteSampleScene(*scene, dir.file("sample"));
    for (int k = 0; k < 40; ++k) {
      const std::string name = dir.file("sample/student" + std::to_string(k) + ".qcls");
      std::filesystem::copy_file(
          dir.file(k % 2 ? "sample/sample_pelundra.qcls" : "sample/sample_tavisk.qcls"), name);
      files.push_back(name);
    }
  }
  quelvo::testing::TempDir dir;
  std::vector<std::string> files;
};

Class& TheClass() {
  static Class c;
  return c;
}

void BM_ClassifyFortyFiles(benchmark::State& state) {
  Class& c = TheClass();
  std::vector<std::string> args = c.files;
  args.insert(args.end(), {"--out", c.dir.file("maps")});
  for (auto _ : state) {
    std::ostringstream out, err;
    if (classify::RunClassify(args, out, err) != 0) state.SkipWithError(err.str().c_str());
  }
}
BENCHMARK(BM_ClassifyFortyFiles)->Unit(benchmark::kMillisecond);

// The same class marked in one line against the sample scene's truth.
void BM_MarkFortyFiles(benchmark::State& state) {
  Class& c = TheClass();
  std::vector<std::string> args = c.files;
  args.insert(args.end(),
              {"--out", c.dir.file("marked"), "--assess", c.dir.file("sample/sample_truth.dat"),
               "--csv", c.dir.file("marks.csv")});
  for (auto _ : state) {
    std::ostringstream out, err;
    if (classify::RunClassify(args, out, err) != 0) state.SkipWithError(err.str().c_str());
  }
}
BENCHMARK(BM_MarkFortyFiles)->Unit(benchmark::kMillisecond);

void BM_ReadTwoBands(benchmark::State& state) {
  Class& c = TheClass();
  HeaderBytes header;
  auto plane = std::make_unique<BandPlane>();
  for (auto _ : state) {
    ReadBandFile(c.dir.file("sample/sample_band4.dat"), header, *plane);
    ReadBandFile(c.dir.file("sample/sample_band5.dat"), header, *plane);
    benchmark::DoNotOptimize(plane->cells.data());
  }
}
BENCHMARK(BM_ReadTwoBands)->Unit(benchmark::kMicrosecond);

void BM_OpenClassification(benchmark::State& state) {
  const std::string file = TheClass().dir.file(state.range(0) ? "sample/sample_pelundra.qcls"
                                                              : "sample/sample_tavisk.qcls");
  for (auto _ : state) benchmark::DoNotOptimize(classfile::ReadClassificationFile(file));
  state.SetLabel(state.range(0) ? "pelundra" : "tavisk");
}
BENCHMARK(BM_OpenClassification)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OpenAndPaintItsMap(benchmark::State& state) {
  const std::string file = TheClass().dir.file(state.range(0) ? "sample/sample_pelundra.qcls"
                                                              : "sample/sample_tavisk.qcls");
  for (auto _ : state)
    benchmark::DoNotOptimize(classify::CategoryMapOf(classfile::ReadClassificationFile(file)));
  state.SetLabel(state.range(0) ? "pelundra" : "tavisk");
}
BENCHMARK(BM_OpenAndPaintItsMap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
