// The commands every program has alike, in Ulvin: the scene information of the
// opened file, Exit and Alt+X, and where the first Open starts.
#include <gtest/gtest.h>

#include "scene/testing/band_fixture.h"
#include "scene/testing/program_checks.h"
#include "scene/testing/scripted_modal.h"
#include "singleband/main_form.h"

namespace quelvo {
namespace {

class UlvinCommands : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form{modal};
  testing::CommonCommands commands{
      form, {form.OpenItem, form.InfoItem, form.ExitItem}, modal, dir, /*twoBands=*/false};
};

TEST_F(UlvinCommands, SceneInformationShowsTheOpenedFilesHeader) {
  commands.ExpectSceneInfoOfTheOpenedFile();
}

TEST_F(UlvinCommands, ExitAndAltXCloseTheWindow) {
  commands.ExpectExitAndAltXClose();
}

TEST_F(UlvinCommands, FirstOpenStartsInTheSampleSceneThenAtTheLastFile) {
  commands.ExpectFirstOpenInTheSampleSceneThenAtTheLastFile();
}

}  // namespace
}  // namespace quelvo
