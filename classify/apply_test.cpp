// The classification applied without a window, checked against the rules
// worked out directly: the last box holding a pair of levels gives its code,
// and the maximum-likelihood map gives each pair its nearest category.
#include "classify/apply.h"

#include <gtest/gtest.h>

#include "levelslice/category_box.h"
#include "scene/testing/band_fixture.h"
#include "twoband/classification_drag.h"

namespace quelvo::classify {

using classfile::Program;
namespace {

using classfile::Box;
using classfile::Classification;

TEST(Apply, TaviskBoxesFillInDragOrderLimitedToTheMap) {
  Classification c;
  c.program = Program::Tavisk;
  const std::vector<Box> boxes = {
      {1, 0, 99, 0, 99},        // blue
      {5, 50, 150, 50, 150},    // red over part of it
      {3, 200, 9999, -40, 20},  // off the diagram to the right and below: limited
      {6, 120, 110, 0, 256},    // reversed: fills nothing
  };
  for (bool reversed : {false, true}) {
    c.boxes = boxes;
    if (reversed) std::swap(c.boxes[0], c.boxes[1]);
    FeatureSpaceMap map;
    map.at(255, 255) = 4;  // the window starts the setting from a cleared map
    FillFeatureSpace(c, map);
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) {
        int expected = 0;
        for (const Box& box : c.boxes)
          if (a >= box.Low1 && a <= box.High1 && b >= box.Low2 && b <= box.High2)
            expected = box.code;
        ASSERT_EQ(map.at(a, b), expected) << a << "," << b << (reversed ? " reversed" : "");
      }
    EXPECT_EQ(map.at(60, 60), reversed ? 1 : 5);
  }
}

TEST(Apply, PelundraGivesEachPairItsNearestCategoryAndNamesAFailingOne) {
  Classification c;
  c.program = Program::Pelundra;
  // Equal round spreads: the nearer mean wins; the tie line a + b = 250 is
  // left out of the comparison.
  c.categories = {{2, std::nullopt, 50, 50, 100, 100, 0}, {4, std::nullopt, 200, 200, 100, 100, 0}};
  FeatureSpaceMap map;
  FillFeatureSpace(c, map);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      if (std::abs(a + b - 250) <= 1) continue;
      ASSERT_EQ(map.at(a, b), a + b < 250 ? 2 : 4) << a << "," << b;
    }
  EXPECT_FALSE(ExplainDiscriminantFailure(c));
  // A one-pixel area (all spreads 0) stops the map at the first pair.
  c.categories.push_back({5, classfile::TrainingRectangle{{7, 7}, {7, 7}}, 30, 40, 0, 0, 0});
  EXPECT_THROW(FillFeatureSpace(c, map), QuelvoError);
  const auto trouble = ExplainDiscriminantFailure(c);
  ASSERT_TRUE(trouble);
  EXPECT_EQ(trouble->code, 5);
  EXPECT_NE(trouble->reason.find("1画素だけ"), std::string::npos) << trouble->reason;
}

TEST(Apply, TheDragOfABoxGivesTheBoxAgain) {
  for (const Box& box : std::vector<Box>{{1, 0, 0, 0, 256},
                                         {2, 255, 255, 255, 1},
                                         {3, 17, -5, -9, 40},
                                         {4, 100, 32767, -32767, 200},
                                         {5, 3, -32767, 32767, 7}}) {
    tavisk::TCategory record;
    const classfile::DragPoints drag = classfile::DragOfBox(box);
    tavisk::SetCategoryBox(record, drag.start, drag.end);
    EXPECT_EQ((Box{box.code, record.Low1, record.High1, record.Low2, record.High2}), box);
    EXPECT_TRUE(drag.start.x >= 0 && drag.start.x < 512 && drag.start.y >= 0 && drag.start.y < 512);
    if (box.High1 >= 0 && box.High1 <= 255 && box.Low2 >= 0 && box.Low2 <= 255) {
      EXPECT_TRUE(drag.end.x < 512 && drag.end.y >= 0 && drag.end.y < 512);
    }
  }
}

TEST(Apply, TheMapFileIsTheFirstBandsHeaderThenTheCodes) {
  classfile::OpenedClassification opened;
  opened.classification.program = Program::Tavisk;
  opened.classification.boxes = {{2, 10, 10, 20, 20}};
  opened.bands[0].header.fill('1');
  opened.bands[1].header.fill('2');
  opened.bands[0].plane->at(3, 4) = 10;
  opened.bands[1].plane->at(3, 4) = 20;
  const std::string bytes = CategoryMapOf(opened);
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kBandFileSize));
  EXPECT_EQ(bytes.substr(0, kHeaderSize), std::string(kHeaderSize, '1'));
  std::string codes(kBandWidth * kBandHeight, '\0');
  codes[3 * kBandWidth + 2] = 2;
  EXPECT_EQ(bytes.substr(kHeaderSize), codes);
}

}  // namespace
}  // namespace quelvo::classify
