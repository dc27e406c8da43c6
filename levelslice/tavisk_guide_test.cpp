// Tavisk's guide in the help menu.
#include "levelslice/tavisk_guide.h"

#include <gtest/gtest.h>

#include "levelslice/tavisk_main_form.h"
#include "scene/command.h"
#include "scene/sample_scene_dir.h"
#include "scene/testing/guide_checks.h"
#include "scene/testing/scripted_modal.h"

namespace quelvo::tavisk {
namespace {

TEST(TaviskGuide, InTheHelpMenuInFullWidthKatakana) {
  testing::ScriptedModal modal;
  TMainForm form(modal);
  // The expected text is built from SampleSceneDir() just as the form's help item builds it, so
  // the comparison holds whether or not this machine has a sample scene.
  testing::ExpectGuide(form, form.HelpMenu, modal, KanaWidth::Full,
                       Text(GuideText(SampleSceneDir())));
  // A fixed folder passed straight in keeps these checks independent of what SampleSceneDir()
  // finds.
  const std::string there = GuideText("/srv/quelvo/sample");
  EXPECT_NE(there.find("/srv/quelvo/sample"), std::string::npos);
  EXPECT_NE(there.find("sample_tavisk.qcls"), std::string::npos);
  // With no folder, the text must say the sample was not found.
  EXPECT_NE(GuideText("").find("見つかりません"), std::string::npos);
  // Keeping and opening work.
  for (const char* part : {"「分類ﾌｧｲﾙ保存(&S)...」", "「分類ﾌｧｲﾙを開く(&L)...」"})
    EXPECT_NE(there.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace quelvo::tavisk
