// Pelundra's guide in the help menu.
#include "mlclass/pelundra_guide.h"

#include <gtest/gtest.h>

#include "mlclass/pelundra_main_form.h"
#include "scene/command.h"
#include "scene/sample_scene_dir.h"
#include "scene/testing/guide_checks.h"
#include "scene/testing/scripted_modal.h"

namespace quelvo::pelundra {
namespace {

// Checks the guide by two routes: through the window's help menu, against the text for the
// directory SampleSceneDir returns, and by calling GuideText directly, since its wording depends
// on the directory passed in.
TEST(PelundraGuide, InTheHelpMenuInHalfWidthKatakana) {
  testing::ScriptedModal modal;
  TMainForm form(modal);
  testing::ExpectGuide(form, form.HelpMenu, modal, KanaWidth::Half,
                       Text(GuideText(SampleSceneDir())));
  // A fixed path keeps these expectations independent of what SampleSceneDir returns on the
  // machine running the test.
  const std::string there = GuideText("/srv/quelvo/sample");
  EXPECT_NE(there.find("/srv/quelvo/sample"), std::string::npos);
  EXPECT_NE(there.find("sample_pelundra.qcls"), std::string::npos);
  // An empty directory has to produce the not-found wording.
  EXPECT_NE(GuideText("").find("見つかりません"), std::string::npos);
  // Keeping work, the threshold's road, what the separability numbers mean.
  for (const char* part : {"「分類ﾌｧｲﾙ保存(&S)...」", "「分類ﾌｧｲﾙを開く(&L)...」",
                           "新しいしきい値で計算し直されます", "JM(ｼﾞｪﾌﾘｰｽﾞ･ﾏﾂｼﾀ距離)"})
    EXPECT_NE(there.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace quelvo::pelundra
