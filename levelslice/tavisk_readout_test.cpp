// The readout under the mouse while the student sets Tavisk's category boxes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "levelslice/tavisk_main_form.h"
#include "scene/command.h"
#include "scene/index_record.h"
#include "scene/info_dialog.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/hover.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"

namespace quelvo::tavisk {
namespace {

using testing::Choose;
using testing::Hover;

TEST(TaviskReadout, TheBoxesCategoryOnTheDiagramWhileTheyAreSet) {
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  // Level pairs (x / 2, y / 2) over the scene.
  modal
      .open(QString::fromStdString(
          testing::WriteBand(dir.file("a.dat"), [](int x, int) { return x / 2; })))
      .range("0", "255");
  modal
      .open(QString::fromStdString(
          testing::WriteBand(dir.file("b.dat"), [](int, int y) { return y / 2; })))
      .range("0", "255");
  ASSERT_TRUE(Choose(form.OpenItem));
  ASSERT_TRUE(Choose(form.WholeScatterItem));
  ASSERT_TRUE(Choose(form.MakeCategoryItem));
  // The pair (120, 80): columns 240..241, rows 351..352; 2 x 2 pixels have it.
  const QString pair = QStringLiteral("第１バンド 120  第２バンド 80\nシーンの画素数 4\n");
  EXPECT_EQ(Hover(form.imgSetCategory, {240, 351}), pair + "カテゴリー なし");
  ASSERT_TRUE(testing::MouseUpOn(form.shpGreen));
  testing::Drag(form.imgSetCategory, {200, 300}, {{260, 360}}, {260, 360});
  EXPECT_EQ(Hover(form.imgSetCategory, {240, 351}), pair + "カテゴリー 緑色");
  // A later box wins where they overlap; the name typed beside the swatch.
  ASSERT_TRUE(testing::MouseUpOn(form.shpRed));
  testing::Drag(form.imgSetCategory, {240, 340}, {}, {250, 352});
  form.Edit5->setText(QStringLiteral("市街"));
  EXPECT_EQ(Hover(form.imgSetCategory, {240, 351}), pair + "カテゴリー 市街 (赤色)");
  EXPECT_EQ(Hover(form.imgSetCategory, {230, 351}),
            QStringLiteral("第１バンド 115  第２バンド 80\nシーンの画素数 4\nカテゴリー 緑色"));
  EXPECT_TRUE(modal.allAnswered());
  SetBusyCursor(false);
}

// An index band opens as either band; the readout shows its value beside
// the level, and the scene information its formula.
TEST(TaviskReadout, AnIndexBandsValueBesideItsLevel) {
  testing::TempDir dir;
  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  HeaderBytes header;
  header.fill(' ');
  WriteIndexRecord({IndexKind::NormalizedDifference, "NDVI", "4", "3", 2, -255, 255}, header);
  BandPlane ndvi;
  ndvi.cells.fill(181);
  const auto index =
      testing::WriteBytes(dir.file("ndvi.dat"), testing::BandFileBytes(header, ndvi));
  const auto band = testing::WriteUniformBand(dir.file("b5.dat"), 50, "5   ");
  modal.open(QString::fromStdString(band)).range("0", "255");
  modal.open(QString::fromStdString(index)).range("0", "255");
  ASSERT_TRUE(Choose(form.OpenItem));
  EXPECT_EQ(Hover(form.imgColorImage, {0, 0}),
            QStringLiteral("列 1  行 1\n第１バンド 50 → シアン 50\n"
                           "第２バンド NDVI 0.42 (レベル 181) → 赤 181"));
  modal.ok();
  ASSERT_TRUE(Choose(form.InfoItem));
  EXPECT_EQ(
      form.frmInfo().lblIndex->text(),
      QStringLiteral("第２バンド: NDVI = (B4 - B3) / (B4 + B3)\nNDVI = (2 x レベル - 255) / 255"));
  EXPECT_TRUE(modal.allAnswered());
  SetBusyCursor(false);
}

}  // namespace
}  // namespace quelvo::tavisk
