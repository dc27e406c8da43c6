// The commands every program has alike, in Pelundra: the scene information of the
// opened file, Exit and Alt+X, and where the first Open starts.
#include <gtest/gtest.h>

#include "mlclass/pelundra_main_form.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/program_checks.h"
#include "scene/testing/scripted_modal.h"

namespace quelvo::pelundra {
namespace {

class PelundraCommands : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form{modal};
  testing::CommonCommands commands{
      form, {form.OpenItem, form.InfoItem, form.ExitItem}, modal, dir, /*twoBands=*/true};
};

TEST_F(PelundraCommands, SceneInformationShowsTheOpenedFilesHeader) {
  commands.ExpectSceneInfoOfTheOpenedFile();
}

TEST_F(PelundraCommands, ExitAndAltXCloseTheWindow) {
  commands.ExpectExitAndAltXClose();
}

TEST_F(PelundraCommands, FirstOpenStartsInTheSampleSceneThenAtTheLastFile) {
  commands.ExpectFirstOpenInTheSampleSceneThenAtTheLastFile();
}

}  // namespace
}  // namespace quelvo::pelundra
