/*
 * Checks that a training area cut down from a drag ending far outside the picture survives being
 * written as classification text and parsed back.
 */
#include "twoband/classification_drag.h"

#include <gtest/gtest.h>

#include "classfile/reader.h"
#include "classfile/writer.h"

namespace quelvo::classfile {
namespace {

// A Pelundra classification with one trained category, enough to carry an area.
Classification SomePelundra() {
  Classification c;
  c.program = Program::Pelundra;
  for (BandReference& band : c.bands)
    band = {"b.dat", "QUELVO-1/MSS-6 108-036 2026-04 1000,1200 1", "4", 205312, "0123456789abcdef",
            {0, 200}};
  c.categories = {{1, TrainingRectangle{{1, 1}, {512, 400}}, 12.5f, 0.1f, 1.0f, 2.0f, 0.5f}};
  return c;
}

TEST(ClassificationFile, ADragReleasedFarOffThePictureIsKeptWithinRange) {
  // The end corner keeps its sign when limited: -3000 stops at -512 and 9000 at 400, while (10,
  // 20) is in range and passes unchanged.
  const TrainingRectangle area = AreaOfDrag({10, 20}, {-3000, 9000});
  EXPECT_EQ(area, (TrainingRectangle{{10, 20}, {-512, 400}}));
  Classification c = SomePelundra();
  c.categories[0].area = area;
  EXPECT_EQ(ParseClassification(ClassificationText(c)), c);
}

}  // namespace
}  // namespace quelvo::classfile
