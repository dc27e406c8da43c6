// End to end on the sample scene: Tavisk's boxes set round each cover's mean
// levels, the category map painted and checked against the ground truth in
// the accuracy dialog, against a direct count.
#include <gtest/gtest.h>

#include <QAction>

#include "levelslice/tavisk_main_form.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"
#include "twoband/testing/sample_scene.h"

namespace quelvo::tavisk {
namespace {

using testing::Choose;
using testing::Drag;
using testing::MouseUpOn;

TEST(TaviskAccuracy, TheSampleSceneClassifiedAndCheckedAgainstItsTruth) {
  const std::string dir = testing::SampleSceneWithTruth();
  if (dir.empty()) GTEST_SKIP() << "no sample scene";
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  ASSERT_TRUE(testing::OpenSampleBands(form, modal, dir, 4, 5));
  const auto truth = testing::ReadSampleTruth(dir);

  // A box of 2 x 8 levels each way round the mean levels of each cover, as a
  // student reading them off the diagram would set it.
  ASSERT_TRUE(Choose(form.WholeScatterItem));
  ASSERT_TRUE(Choose(form.MakeCategoryItem));
  const TwoBandData& d = form.data();
  for (int k = 1; k <= 6; ++k) {
    long long sum1 = 0, sum2 = 0, n = 0;
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x)
        if (truth->at(x, y) == k)
          sum1 += d.FirstBandPlane.at(x, y), sum2 += d.SecondBandPlane.at(x, y), ++n;
    ASSERT_GT(n, 0);
    const int a = static_cast<int>(sum1 / n), b = static_cast<int>(sum2 / n);
    const int low1 = std::max(a - 8, 0), high1 = std::min(a + 8, 255);
    const int low2 = std::max(b - 8, 0), high2 = std::min(b + 8, 255);
    ASSERT_TRUE(MouseUpOn(form.swatches[k]));
    const QPoint from(2 * low1, 512 - 2 * high2), to(2 * high1 + 1, 511 - 2 * low2);
    ASSERT_EQ(Drag(form.imgSetCategory, from, {(from + to) / 2}, to), form.imgSetCategory);
  }
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));

  const ConfusionMatrix m = testing::CheckAccuracyOfSampleScene(form, modal, dir);
  // Boxes leave pixels without a category, and the diagonal holds the rest.
  EXPECT_GT(m.ColumnTotal(0), 0);
  EXPECT_GT(m.Correct(), m.Assessed() / 2);
  EXPECT_TRUE(modal.allAnswered());
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
  SetBusyCursor(false);
}

}  // namespace
}  // namespace quelvo::tavisk
