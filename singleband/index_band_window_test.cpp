// Making an index band in Ulvin, end to end: the dialog, the file (the same
// bytes as quelvo-bands writes), the band opened at once, its value in the
// readout and its formula in the scene information.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <sstream>

#include "bands/bands_tool.h"
#include "bands/index_band.h"
#include "scene/command.h"
#include "scene/info_dialog.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/hover.h"
#include "scene/testing/scripted_modal.h"
#include "singleband/index_band_dialog.h"
#include "singleband/main_form.h"

namespace quelvo {
namespace {

using testing::Choose;
using testing::Contents;
using testing::Hover;

// A band of a Landsat 5 TM scene whose level is level(x, y).
std::string TmBand(const std::string& path, const char* band, int (*level)(int, int),
                   const char* pathRow = "224/063  ") {
  HeaderBytes h;
  h.fill(' ');
  const auto put = [&](int offset, const std::string& text) {
    std::copy(text.begin(), text.end(), h.begin() + offset);
  };
  put(40, band);
  put(113, pathRow);
  put(180, "LANDSAT5");
  put(208, "TM");
  BandPlane plane;
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) plane.line(y)[x] = static_cast<std::uint8_t>(level(x, y));
  return testing::WriteBytes(path, testing::BandFileBytes(h, plane));
}

int Red(int x, int) {
  return x < 256 ? 16 : 29;  // forest, then cleared land
}
int Nir(int x, int y) {
  return x < 256 ? 76 : 77 - y % 3;
}

// The dialog answered: NDVI of nir and red, OK.
testing::ScriptedModal::DialogAction Ndvi(const std::string& nir, const std::string& red) {
  return [nir, red](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmIndexBand&>(d);
    dialog.rbNdvi->setChecked(true);
    dialog.edtFirst->setText(QString::fromStdString(nir));
    dialog.edtSecond->setText(QString::fromStdString(red));
    dialog.OKBtn->click();
  };
}

TEST(UlvinIndexBand, TheWindowsFileIsTheToolsAndOpensWithItsValues) {
  testing::TempDir dir;
  const auto red = TmBand(dir.file("b3.dat"), "3", Red);
  const auto nir = TmBand(dir.file("b4.dat"), "4", Nir);
  std::ostringstream out, err;
  ASSERT_EQ(bands::RunBands({"ndvi", "--red", red, "--nir", nir, "--out", dir.file("tool.dat")},
                            out, err),
            0)
      << err.str();

  testing::ScriptedModal modal;
  TMainForm form(modal);
  form.show();
  EXPECT_EQ(form.IndexBandItem->text(), QStringLiteral("指標ﾊﾞﾝﾄﾞの作成(&N)..."));
  EXPECT_TRUE(form.IndexBandItem->isEnabled());  // no band needs to be open
  QString satellite, formula;
  modal.then([&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmIndexBand&>(d);
    // The browse buttons run the open dialog.
    modal.open(QString::fromStdString(nir));
    dialog.btnFirst->click();
    EXPECT_EQ(dialog.edtFirst->text().toStdString(), nir);
    Ndvi(nir, red)(d);
    satellite = dialog.lblSatellite->text();
    formula = dialog.lblFormula->text();
  });
  modal.save(QString::fromStdString(dir.file("window.dat")));
  ASSERT_TRUE(Choose(form.IndexBandItem));
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join("\n").toStdString();
  EXPECT_EQ(satellite, QStringLiteral("LANDSAT5/TM: 赤はﾊﾞﾝﾄﾞ3、近赤外はﾊﾞﾝﾄﾞ4"));
  EXPECT_EQ(formula, QStringLiteral("NDVI = (B4 - B3) / (B4 + B3)"));
  // The save dialog started beside the bands, named after the index.
  ASSERT_EQ(modal.saveDialogs.size(), 1u);
  EXPECT_EQ(modal.saveDialogs[0].fileName.toStdString(), dir.file("ndvi.dat"));
  EXPECT_EQ(Contents(dir.file("window.dat")), Contents(dir.file("tool.dat")));

  // Opened at once, in grey over the range its levels take.
  EXPECT_EQ(form.data().Range, bands::IndexDisplayRange(form.data().BandPlane));
  EXPECT_TRUE(form.GrayScaleItem->isChecked());
  EXPECT_TRUE(form.ViewMenu->isEnabled());
  // Forest: 255 x 76 / 92 = 210.65, level 211, NDVI (422 - 255) / 255 = 0.65.
  EXPECT_EQ(Hover(form.imgGrayImage, {10, 0}).section('\n', 1, 1),
            QStringLiteral("NDVI 0.65 (ﾚﾍﾞﾙ 211)"));

  // The scene information shows the formula below the fields.
  modal.ok();
  ASSERT_TRUE(Choose(form.InfoItem));
  EXPECT_EQ(form.frmInfo().lblBand->text(), QStringLiteral("NDVI"));
  EXPECT_TRUE(form.frmInfo().lblIndex->isVisibleTo(&form.frmInfo()));
  EXPECT_EQ(form.frmInfo().lblIndex->text(),
            QStringLiteral("NDVI = (B4 - B3) / (B4 + B3)\nNDVI = (2 x ﾚﾍﾞﾙ - 255) / 255"));
  EXPECT_LE(form.frmInfo().height(), 768);

  // A plain band afterwards reads as ever: the level alone, the dialog as it was.
  modal.open(QString::fromStdString(red));
  ASSERT_TRUE(Choose(form.OpenItem));
  EXPECT_EQ(Hover(form.imgGrayImage, {10, 0}).section('\n', 1, 1), QStringLiteral("ﾚﾍﾞﾙ 16"));
  modal.ok();
  ASSERT_TRUE(Choose(form.InfoItem));
  EXPECT_FALSE(form.frmInfo().lblIndex->isVisibleTo(&form.frmInfo()));
  EXPECT_EQ(form.frmInfo().size(), QSize(308, 263));
  EXPECT_TRUE(modal.allAnswered());
  SetBusyCursor(false);
}

TEST(UlvinIndexBand, RefusalsAreShownAndNothingIsWritten) {
  testing::TempDir dir;
  const auto red = TmBand(dir.file("b3.dat"), "3", Red);
  const auto nir = TmBand(dir.file("b4.dat"), "4", Nir);
  const auto other = TmBand(dir.file("o3.dat"), "3", Red, "225/063  ");
  testing::ScriptedModal modal;
  TMainForm form(modal);
  struct Case {
    std::string first, second;
    QString error;
  };
  const Case cases[] = {
      {nir, other,
       QStringLiteral("2つのﾊﾞﾝﾄﾞは別のｼｰﾝのものです (ﾊﾟｽ/ﾛｳが違います):\n") +
           QString::fromStdString(nir + "\n" + other)},
      {nir, nir, QStringLiteral("同じﾌｧｲﾙが2度選ばれています: ") + QString::fromStdString(nir)},
      {nir, dir.file("none.dat"),
       QStringLiteral("ﾌｧｲﾙが見つかりません: ") + QString::fromStdString(dir.file("none.dat"))},
  };
  for (const Case& c : cases) {
    modal.errors.clear();
    modal.then(Ndvi(c.first, c.second));
    ASSERT_TRUE(Choose(form.IndexBandItem));
    ASSERT_EQ(modal.errors.size(), 1);
    EXPECT_EQ(modal.errors[0], c.error);
  }
  // Saving over a band is refused; cancelling the dialog does nothing.
  modal.errors.clear();
  const std::string before = Contents(red);
  modal.then(Ndvi(nir, red)).save(QString::fromStdString(red)).yes();
  ASSERT_TRUE(Choose(form.IndexBandItem));
  ASSERT_EQ(modal.errors.size(), 1);
  EXPECT_TRUE(modal.errors[0].startsWith(QStringLiteral("ﾊﾞﾝﾄﾞのﾌｧｲﾙには保存できません")));
  EXPECT_EQ(Contents(red), before);
  modal.closeBox();
  ASSERT_TRUE(Choose(form.IndexBandItem));
  EXPECT_TRUE(modal.allAnswered());
  EXPECT_EQ(testing::FolderListing(dir.path()),
            (std::vector<std::string>{"b3.dat", "b4.dat", "o3.dat"}));
  EXPECT_TRUE(form.imgGrayImage->picture().empty());
  SetBusyCursor(false);
}

}  // namespace
}  // namespace quelvo
