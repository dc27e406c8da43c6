// Pelundra under thousands of random student actions (the two-band driver),
// with the classifier's state checked after every step.
#include "scene/testing/random_use.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mlclass/pelundra_main_form.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/testing/random_use_driver.h"

namespace quelvo::pelundra {
namespace {

TEST(PelundraRandomUse, InvariantsHoldAfterEveryStep) {
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  TwoBandRandomUse run;
  run.seed = testing::RandomUseSeed(20261215);
  run.steps = testing::RandomUseSteps(800);
  run.programCheck = [&] {
    ASSERT_GE(form.CurrentCategory, 0);
    ASSERT_LE(form.CurrentCategory, 6);
    ASSERT_FALSE(form.ScatterMode && form.TrainingMode);
    // The statistics are offered once a category has a training area.
    bool trained = false;
    for (int k = 1; k <= 6; ++k) trained = trained || form.TrainingAreas[k].taken;
    ASSERT_EQ(form.CategoryStatisticsItem->isEnabled(), trained);
    for (int k = 0; k <= 6; ++k) {
      const TCategory& c = form.Categories[k];
      for (const float v : {c.Mean1, c.Mean2, c.Var1, c.Var2, c.Cov12})
        ASSERT_TRUE(std::isfinite(v));
      ASSERT_GE(c.Var1, 0.0f);
      ASSERT_GE(c.Var2, 0.0f);
      ASSERT_GE(c.Mean1, 0.0f);
      ASSERT_LE(c.Mean1, 255.0f);
      if (k > 0) {
        ASSERT_TRUE(c.Code == 0 || (c.Code == k && c.Color == CategoryColors[k])) << k;
      }
    }
  };
  RunTwoBandRandomUse(form, modal, run);
}

}  // namespace
}  // namespace quelvo::pelundra
