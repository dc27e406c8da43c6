// The commands every program has alike, in Pelundra: the scene information of the
// opened file, Exit and Alt+X, and where the first Open starts.
#include <gtest/gtest.h>

#include <QAction>

#include "mlclass/pelundra_main_form.h"
#include "scene/sample_scene_dir.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/program_checks.h"
#include "scene/testing/scripted_modal.h"

namespace quelvo::pelundra {
namespace {

using testing::ScriptedModal;

class PelundraCommands : public ::testing::Test {
 protected:
  // Queues the answers of one Open of the band files written in the test.
  void QueueOpen() {
    modal.open(QString::fromStdString(testing::WriteBandWithHeader(dir.file("b4.dat"), "4")))
        .range("0", "255");
    modal.open(QString::fromStdString(testing::WriteBandWithHeader(dir.file("b3.dat"), "3")))
        .range("0", "255");
  }

  testing::TempDir dir;
  ScriptedModal modal;
  TMainForm form{modal};
};

TEST_F(PelundraCommands, SceneInformationShowsTheOpenedFilesHeader) {
  form.show();
  QueueOpen();
  ASSERT_TRUE(testing::Choose(form.OpenItem));
  EXPECT_EQ(testing::ChooseSceneInfo(form.InfoItem, modal),
            testing::ExpectedSceneInfo(QStringLiteral("4   /3   ")));
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
  EXPECT_TRUE(modal.allAnswered());
}

TEST_F(PelundraCommands, ExitAndAltXCloseTheWindow) {
  testing::ExpectExitAndAltXClose(form, form.ExitItem);
}

TEST_F(PelundraCommands, FirstOpenStartsInTheSampleSceneThenAtTheLastFile) {
  form.show();
  QueueOpen();
  ASSERT_TRUE(testing::Choose(form.OpenItem));
  QueueOpen();
  ASSERT_TRUE(testing::Choose(form.OpenItem));
  ASSERT_GE(modal.openDialogs.size(), 2u);
  EXPECT_EQ(modal.openDialogs.front().initialDir, QString::fromStdString(SampleSceneDir()));
  EXPECT_TRUE(modal.openDialogs.front().fileName.isEmpty());
  EXPECT_EQ(modal.openDialogs.back().fileName, QString::fromStdString(dir.file("b4.dat")));
  EXPECT_TRUE(modal.allAnswered());
}

}  // namespace
}  // namespace quelvo::pelundra
