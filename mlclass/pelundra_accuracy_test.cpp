// End to end on the sample scene: Pelundra trained on one pure area of each
// cover, the category map painted, checked against the ground truth in the
// accuracy dialog (against a direct count), then saved and scored again by
// quelvo-assess as a teacher would.
#include <gtest/gtest.h>

#include <QAction>
#include <sstream>

#include "assess/assess_tool.h"
#include "mlclass/pelundra_main_form.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"
#include "twoband/testing/sample_scene.h"

namespace quelvo::pelundra {
namespace {

using testing::Choose;
using testing::Drag;
using testing::MouseUpOn;

TEST(PelundraAccuracy, TheSampleSceneClassifiedAndCheckedAgainstItsTruth) {
  const std::string dir = testing::SampleSceneWithTruth();
  if (dir.empty()) GTEST_SKIP() << "no sample scene";
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  ASSERT_TRUE(testing::OpenSampleBands(form, modal, dir, 4, 5));
  const auto truth = testing::ReadSampleTruth(dir);

  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  for (int k = 1; k <= 6; ++k) {
    const QPoint at = testing::PureArea(*truth, k);
    ASSERT_TRUE(MouseUpOn(form.swatches[k]));
    ASSERT_EQ(Drag(form.imgMapOverlay, at, {at + QPoint(5, 5)}, at + QPoint(11, 11)),
              form.imgMapOverlay);
  }
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));

  const ConfusionMatrix m = testing::CheckAccuracyOfSampleScene(form, modal, dir);
  // Trained on the best pair, most of the scene comes out right.
  EXPECT_GT(m.Correct(), m.Assessed() / 2);
  EXPECT_EQ(m.Assessed() + m.NotAssessed(), kBandWidth * kBandHeight);

  // The teacher's side: the map saved as a band file, scored by the tool.
  testing::TempDir out;
  modal.save(QString::fromStdString(out.file("pupil.dat")));
  ASSERT_TRUE(Choose(form.SaveCategoryMapItem));
  std::ostringstream stdout_, stderr_;
  EXPECT_EQ(RunAssess({dir + "/sample_truth.dat", out.file("pupil.dat")}, stdout_, stderr_), 0);
  EXPECT_EQ(stderr_.str(), "");  // the map's header names the truth's scene
  std::ostringstream counts;
  counts << '(' << m.Correct() << '/' << m.Assessed() << ')';
  EXPECT_NE(stdout_.str().find(counts.str()), std::string::npos) << stdout_.str();
  EXPECT_TRUE(modal.allAnswered());
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
  SetBusyCursor(false);
}

}  // namespace
}  // namespace quelvo::pelundra
