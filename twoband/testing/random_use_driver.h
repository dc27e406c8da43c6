// Random but legal student actions on a two-band program's window (Tavisk or
// Pelundra), with the invariants every state of the window keeps, checked
// after every step. Each program's random-use test runs it on its TMainForm.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quelvo {
class TwoBandMainForm;
namespace testing {
class ScriptedModal;
}

struct TwoBandRandomUse {
  std::uint64_t seed = 1;
  int steps = 500;
  // Checks of the program's own state after each step (use ASSERT_*).
  std::function<void()> programCheck;
};

void RunTwoBandRandomUse(TwoBandMainForm& form, testing::ScriptedModal& modal,
                         const TwoBandRandomUse& run);

}  // namespace quelvo
