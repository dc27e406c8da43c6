// The shared window under random use, with the tests' plain category table
// (each program's own random-use test adds its commands).
#include "scene/testing/random_use.h"

#include <gtest/gtest.h>

#include "scene/testing/scripted_modal.h"
#include "twoband/main_form.h"
#include "twoband/testing/random_use_driver.h"
#include "twoband/testing/test_form.h"

namespace quelvo {
namespace {

TEST(TwoBandRandomUse, SharedWindowKeepsItsInvariants) {
  for (const Program program : {Program::Tavisk, Program::Pelundra}) {
    testing::ScriptedModal modal;
    testing::TestForm form(program, modal);
    form.show();
    RunTwoBandRandomUse(form, modal, {testing::RandomUseSeed(7), testing::RandomUseSteps(300), {}});
  }
}

}  // namespace
}  // namespace quelvo
