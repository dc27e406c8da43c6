// The shared window under random use, with a plain category table (each
// program's own random-use test adds its commands).
#include "scene/testing/random_use.h"

#include <gtest/gtest.h>

#include "scene/testing/scripted_modal.h"
#include "twoband/main_form.h"
#include "twoband/testing/random_use_driver.h"

namespace quelvo {
namespace {

struct PlainCategory {
  std::int32_t Code = 0;
  quelvo::Color Color = 0;
};

class PlainForm : public TwoBandMainForm {
 public:
  PlainForm(Program program, Modal& modal) : TwoBandMainForm(program, modal) {}
  std::array<PlainCategory, 7> Categories{};

 protected:
  void ResetCategoryCodesAndColors() override { SetCategoryCodesAndColors(Categories); }
  CategoryColorTable CategoryColorsOfTable() const override {
    return ColorsOfCategories(Categories);
  }
};

TEST(TwoBandRandomUse, SharedWindowKeepsItsInvariants) {
  for (const Program program : {Program::Tavisk, Program::Pelundra}) {
    testing::ScriptedModal modal;
    PlainForm form(program, modal);
    form.show();
    RunTwoBandRandomUse(form, modal, {testing::RandomUseSeed(7), testing::RandomUseSteps(300), {}});
  }
}

}  // namespace
}  // namespace quelvo
