// The commands every program has alike, in Tavisk: the scene information of the
// opened file, Exit and Alt+X, and where the first Open starts.
#include <gtest/gtest.h>

#include "levelslice/tavisk_main_form.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/program_checks.h"
#include "scene/testing/scripted_modal.h"

namespace quelvo::tavisk {
namespace {

class TaviskCommands : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form{modal};
  testing::CommonCommands commands{
      form, {form.OpenItem, form.InfoItem, form.ExitItem}, modal, dir, /*twoBands=*/true};
};

TEST_F(TaviskCommands, SceneInformationShowsTheOpenedFilesHeader) {
  commands.ExpectSceneInfoOfTheOpenedFile();
}

TEST_F(TaviskCommands, ExitAndAltXCloseTheWindow) {
  commands.ExpectExitAndAltXClose();
}

TEST_F(TaviskCommands, FirstOpenStartsInTheSampleSceneThenAtTheLastFile) {
  commands.ExpectFirstOpenInTheSampleSceneThenAtTheLastFile();
}

}  // namespace
}  // namespace quelvo::tavisk
