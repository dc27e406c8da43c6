// The shared two-band window completed as a program would, with a plain
// category table, for the tests of the shared window: configured as a program
// of each kind the suite has (boxes on the diagram, with full-width katakana;
// training areas on the image, with half-width katakana and the view's name
// in the message line), it records the swatch clicks and training drags that
// each program would handle itself.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "twoband/main_form.h"

namespace quelvo {

// The two configurations of the tests, named after the programs they stand for.
enum class Program { Tavisk, Pelundra };

}  // namespace quelvo

namespace quelvo::testing {

struct TestCategory {
  std::int32_t Code = 0;
  quelvo::Color Color = 0;
};

// The configuration of the tests' window standing for the given program.
const TwoBandProgram& TestProgram(Program program);

class TestForm : public CategoryTableForm<std::array<TestCategory, kCategoryCount + 1>> {
 public:
  TestForm(Program program, Modal& modal);
  std::vector<int> swatchClicks;
  std::vector<Point> trainingMouseUps;

  // The program's own operation items (nullptr where the other has them).
  QAction* MakeCategoryItem = nullptr;
  QAction* TrainingAreaItem = nullptr;
  QAction* DiscriminantItem = nullptr;
  // What a finished drag on the overlay means, where training areas exist.
  bool ScatterMode = false;
  bool TrainingMode = false;

  using TwoBandMainForm::DrawFeatureSpaceMap;
  void SetTrainingMode() {
    ScatterMode = false;
    TrainingMode = true;
  }
  void MakeScatterItemClick() override;

 protected:
  void CategorySwatchClicked(int code) override { swatchClicks.push_back(code); }
  void OverlayDragEnds(int X, int Y) override;

 private:
  bool training_;
};

}  // namespace quelvo::testing
