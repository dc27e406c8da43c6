// The readout under the mouse on Pelundra's discriminant map: the category
// each pair of levels takes, and none while a failed computation leaves only
// part of the map.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "mlclass/pelundra_main_form.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/hover.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"

namespace quelvo::pelundra {
namespace {

using testing::Choose;
using testing::Hover;

// Two clusters: columns 0..255 around levels (60, 180), the rest around
// (200, 90), each with a small spread.
int FirstLevel(int x, int y) {
  return (x < 256 ? 60 : 200) + (x * 7 + y * 13) % 9 - 4;
}
int SecondLevel(int x, int y) {
  return (x < 256 ? 180 : 90) + (x * 11 + y * 5 + x * y) % 7 - 3;
}
int CountOf(int a, int b) {
  int n = 0;
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) n += FirstLevel(x, y) == a && SecondLevel(x, y) == b;
  return n;
}

TEST(PelundraReadout, TheDiscriminantMapsCategoryOnlyOnceComputed) {
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  modal.open(QString::fromStdString(testing::WriteBand(dir.file("a.dat"), FirstLevel)))
      .range("0", "255");
  modal.open(QString::fromStdString(testing::WriteBand(dir.file("b.dat"), SecondLevel)))
      .range("0", "255");
  ASSERT_TRUE(Choose(form.OpenItem));
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  ASSERT_TRUE(testing::MouseUpOn(form.shpBlue));
  testing::Drag(form.imgMapOverlay, {20, 30}, {}, {200, 370});
  ASSERT_TRUE(testing::MouseUpOn(form.shpRed));
  testing::Drag(form.imgMapOverlay, {300, 30}, {}, {500, 370});
  form.Edit1->setText(QStringLiteral("水域"));
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  ASSERT_TRUE(form.imgSetCategory->isVisible());

  const int a = FirstLevel(100, 50), b = SecondLevel(100, 50);
  const QString pair =
      QStringLiteral("第１ﾊﾞﾝﾄﾞ %1  第２ﾊﾞﾝﾄﾞ %2\nｼｰﾝの画素数 %3").arg(a).arg(b).arg(CountOf(a, b));
  const QPoint cell(2 * a, 511 - 2 * b);
  EXPECT_EQ(Hover(form.imgSetCategory, cell), pair + "\nｶﾃｺﾞﾘｰ 水域 (青色)");

  // A new phase whose computation fails: the map is only begun, so the
  // diagram tells no category.
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  ASSERT_TRUE(Choose(form.ImageItem));
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  ASSERT_TRUE(testing::MouseUpOn(form.shpGreen));
  testing::Drag(form.imgMapOverlay, {40, 40}, {}, {40, 40});  // one pixel: no discriminant
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  ASSERT_EQ(modal.errors.size(), 1);
  ASSERT_TRUE(form.imgSetCategory->isVisible());
  EXPECT_EQ(Hover(form.imgSetCategory, cell), pair);
  EXPECT_TRUE(modal.allAnswered());
  SetBusyCursor(false);
}

}  // namespace
}  // namespace quelvo::pelundra
