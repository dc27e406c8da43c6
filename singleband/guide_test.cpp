// Ulvin's guide in the help menu.
#include <gtest/gtest.h>

#include "scene/command.h"
#include "scene/sample_scene_dir.h"
#include "scene/testing/guide_checks.h"
#include "scene/testing/scripted_modal.h"
#include "singleband/main_form.h"
#include "singleband/ulvin_guide.h"

namespace quelvo {
namespace {

// The expected text is built from the same SampleSceneDir() as the menu's guide. The last two
// checks call UlvinGuideText directly: it must quote the folder it is given, and be able to say
// that the sample was not found.
TEST(UlvinGuide, InTheHelpMenuInHalfWidthKatakana) {
  testing::ScriptedModal modal;
  TMainForm form(modal);
  testing::ExpectGuide(form, form.Help1, modal, KanaWidth::Half,
                       Text(UlvinGuideText(SampleSceneDir())));
  EXPECT_NE(UlvinGuideText("/srv/quelvo/sample").find("/srv/quelvo/sample"), std::string::npos);
  EXPECT_NE(UlvinGuideText("").find("見つかりません"), std::string::npos);
}

}  // namespace
}  // namespace quelvo
