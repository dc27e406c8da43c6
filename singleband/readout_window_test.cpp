// The readout under the mouse on Ulvin's picture, end to end: the band is
// opened and shown through the menus, and the text under the pointer follows
// the view that carries the check mark.
#include "singleband/readout_window.h"

#include <gtest/gtest.h>

#include <QAction>

#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/hover.h"
#include "scene/testing/scripted_modal.h"
#include "singleband/main_form.h"

namespace quelvo {
namespace {

using testing::Choose;
using testing::Hover;

// Level x mod 256, with a dot of 255 at (300, 200) on a band of 0.
int Level(int x, int y) {
  if (y >= 190 && y <= 210) return x == 300 && y == 200 ? 255 : 0;
  return x % 256;
}

TEST(UlvinReadoutWindow, FollowsTheViewShownAndItsRange) {
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  EXPECT_EQ(Hover(form.imgGrayImage, {100, 50}), "");  // no band yet

  modal.open(QString::fromStdString(testing::WriteBand(dir.file("band.dat"), Level)));
  ASSERT_TRUE(Choose(form.OpenItem));
  EXPECT_EQ(Hover(form.imgGrayImage, {100, 50}), "列 101  行 51\nﾚﾍﾞﾙ 100\n表示ﾚﾍﾞﾙ 100");

  modal.range("50", "150");
  ASSERT_TRUE(Choose(form.GrayScaleItem));
  EXPECT_EQ(Hover(form.imgGrayImage, {100, 50}), "列 101  行 51\nﾚﾍﾞﾙ 100\n表示ﾚﾍﾞﾙ 128");

  ASSERT_TRUE(Choose(form.LaplacianItem));
  EXPECT_EQ(Hover(form.imgGrayImage, {300, 200}),
            "列 301  行 201\nﾚﾍﾞﾙ 255\nﾌｨﾙﾀｰ値 1020 (表示は 127)");
  // A view that fails on equal limits leaves the Laplacian on the screen.
  modal.range("9", "9");
  ASSERT_TRUE(Choose(form.PseudoColorItem));
  ASSERT_EQ(modal.errors.size(), 1);
  EXPECT_EQ(Hover(form.imgGrayImage, {299, 200}),
            "列 300  行 201\nﾚﾍﾞﾙ 0\nﾌｨﾙﾀｰ値 -255 (表示は -128)");

  modal.range("0", "255");
  ASSERT_TRUE(Choose(form.PseudoColorItem));
  EXPECT_EQ(Hover(form.imgGrayImage, {100, 50}), "列 101  行 51\nﾚﾍﾞﾙ 100\n表示 緑色 (6段階の3)");
  EXPECT_TRUE(modal.allAnswered());
  SetBusyCursor(false);
}

}  // namespace
}  // namespace quelvo
