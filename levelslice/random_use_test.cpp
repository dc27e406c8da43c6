// Tavisk under thousands of random student actions (the two-band driver),
// with the category records checked after every step.
#include "scene/testing/random_use.h"

#include <gtest/gtest.h>

#include "levelslice/tavisk_main_form.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/testing/random_use_driver.h"

namespace quelvo::tavisk {
namespace {

TEST(TaviskRandomUse, InvariantsHoldAfterEveryStep) {
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  TwoBandRandomUse run;
  run.seed = testing::RandomUseSeed(20261215);
  run.steps = testing::RandomUseSteps(800);
  run.programCheck = [&] {
    ASSERT_GE(form.CurrentCategory, 0);
    ASSERT_LE(form.CurrentCategory, 6);
    // The statistics are offered once a category has a box.
    bool boxed = false;
    for (int k = 1; k <= 6; ++k) boxed = boxed || form.Boxes[k].set;
    ASSERT_EQ(form.CategoryStatisticsItem->isEnabled(), boxed);
    for (int k = 1; k <= 6; ++k) {
      const TCategory& c = form.Categories[k];
      ASSERT_TRUE(c.Code == 0 || (c.Code == k && c.Color == CategoryColors[k])) << k;
    }
  };
  RunTwoBandRandomUse(form, modal, run);
}

}  // namespace
}  // namespace quelvo::tavisk
