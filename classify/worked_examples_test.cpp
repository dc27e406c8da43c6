// The worked examples of the sample scene, classified by quelvo-classify and
// scored against the scene's ground truth.
#include "samplescene/worked_examples.h"

#include <gtest/gtest.h>

#include <sstream>

#include "assess/accuracy.h"
#include "classfile/reader.h"
#include "classify/classify_tool.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {

using classfile::Program;
namespace {

TEST(WorkedExamples, BothScoreAtLeastNinetyPercentThroughQuelvoClassify) {
  testing::TempDir dir;
  const auto scene = sample::MakeSampleScene(1);  // the seed the build makes
  sample::WriteSampleScene(*scene, dir.file("sample"));
  std::ostringstream out, err;
  ASSERT_EQ(
      classify::RunClassify({dir.file("sample/sample_tavisk.qcls"),
                             dir.file("sample/sample_pelundra.qcls"), "--out", dir.file("maps")},
                            out, err),
      0)
      << err.str();
  HeaderBytes header;
  BandPlane truth, map;
  ReadBandFile(dir.file("sample/sample_truth.dat"), header, truth);
  for (const char* name : {"sample_tavisk.dat", "sample_pelundra.dat"}) {
    ReadBandFile(dir.file("maps/") + name, header, map);
    const Accuracy accuracy = AssessAccuracy(CountConfusion(truth, map));
    EXPECT_GE(accuracy.overall.value(), 0.90) << name;
    std::cout << name << ": overall accuracy " << accuracy.overall.value() << '\n';
  }
  // The files name the covers and the truth, and open as they are written.
  const classfile::OpenedClassification tavisk =
      classfile::ReadClassificationFile(dir.file("sample/sample_tavisk.qcls"), Program::Tavisk);
  EXPECT_EQ(tavisk.classification.names[2], "森林");
  EXPECT_EQ(tavisk.classification.bands[0].path, "sample_band4.dat");
  EXPECT_EQ(tavisk.reference, dir.file("sample/sample_truth.dat"));
  EXPECT_EQ(classfile::ReadClassificationFile(dir.file("sample/sample_pelundra.qcls"))
                .classification.categories.size(),
            6u);
}

}  // namespace
}  // namespace quelvo
