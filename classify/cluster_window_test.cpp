// quelvo-cluster against Pelundra: "ｸﾗｽﾀﾘﾝｸﾞ(&K)..." on the sample scene,
// saved with nothing typed, is the very file the tool writes; and the tool's
// file (clusters, no training area) opens in Pelundra and in quelvo-classify
// and gives the same category map in both.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <sstream>

#include "classify/classify_tool.h"
#include "classify/cluster_tool.h"
#include "mlclass/cluster_dialog.h"
#include "mlclass/pelundra_main_form.h"
#include "samplescene/worked_examples.h"
#include "scene/command.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/testing/sample_scene.h"

namespace quelvo {
namespace {

using testing::Choose;
using testing::Contents;

TEST(ClusterAsPelundra, TheWindowsFileIsTheToolsAndOpensAnywhere) {
  testing::TempDir dir;
  const std::string sampleDir = dir.file("sample");
  sample::WriteSampleScene(*sample::MakeSampleScene(1), sampleDir);
  const std::string band4 = sampleDir + "/sample_band4.dat";
  const std::string band5 = sampleDir + "/sample_band5.dat";
  const std::string toolFile = sampleDir + "/tool.qcls";
  std::ostringstream out, err;
  ASSERT_EQ(
      classify::RunCluster(
          {band4, band5, "--clusters", "5", "--separation", "12", "--out", toolFile}, out, err),
      0)
      << err.str();

  testing::ScriptedModal modal;
  {
    pelundra::TMainForm form(modal);
    form.show();
    ASSERT_TRUE(testing::OpenSampleBands(form, modal, sampleDir, 4, 5));
    modal.then([](QDialog& d) {
      auto& dialog = dynamic_cast<pelundra::TfrmClustering&>(d);
      dialog.spnClusters->setValue(5);
      dialog.spnSeparation->setValue(12);
      dialog.btnOk->click();
    });
    ASSERT_TRUE(Choose(form.ClusterItem));
    form.SaveClassificationFile(QString::fromStdString(sampleDir + "/window.qcls"));
    EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
    EXPECT_EQ(Contents(sampleDir + "/window.qcls"), Contents(toolFile));
  }

  // Opened in Pelundra: the clusters' categories, their discriminant map and
  // the category map, as quelvo-classify paints it from the file.
  pelundra::TMainForm form(modal);
  form.show();
  form.OpenClassificationFile(QString::fromStdString(toolFile));
  ASSERT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
  ASSERT_TRUE(form.ClusteredWith);
  EXPECT_EQ(form.ClusteredWith->clusters, 5);
  EXPECT_EQ(form.Edit1->text(), "ｸﾗｽﾀｰ1");
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  modal.save(QString::fromStdString(dir.file("window.dat")));
  ASSERT_TRUE(Choose(form.SaveCategoryMapItem));
  EXPECT_TRUE(modal.allAnswered());
  SetBusyCursor(false);
  std::ostringstream classifyOut, classifyErr;
  ASSERT_EQ(classify::RunClassify({toolFile, "--out", dir.file("maps")}, classifyOut, classifyErr),
            0)
      << classifyErr.str();
  EXPECT_EQ(Contents(dir.file("window.dat")), Contents(dir.file("maps/tool.dat")));
}

}  // namespace
}  // namespace quelvo
