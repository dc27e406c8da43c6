// The shared two-band window completed as a program would, with a plain
// category table, for the tests of the shared window: it records the swatch
// clicks and training mouse-ups that each program would handle itself.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "twoband/main_form.h"

namespace quelvo::testing {

struct TestCategory {
  std::int32_t Code = 0;
  quelvo::Color Color = 0;
};

class TestForm : public CategoryTableForm<std::array<TestCategory, kCategoryCount + 1>> {
 public:
  TestForm(Program program, Modal& modal) : CategoryTableForm(program, modal) {}
  std::vector<int> swatchClicks;
  std::vector<Point> trainingMouseUps;

  using TwoBandMainForm::DrawFeatureSpaceMap;
  void SetTrainingMode() {
    data().ScatterMode = false;
    data().TrainingMode = true;
  }

 protected:
  void CategorySwatchClicked(int code) override { swatchClicks.push_back(code); }
  void TrainingAreaMouseUp(int X, int Y) override { trainingMouseUps.push_back({X, Y}); }
};

}  // namespace quelvo::testing
