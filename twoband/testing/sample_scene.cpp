/*
 * Drives a two-band form through the sample scene by scripted dialogs and compares the accuracy
 * dialog with an independent count. Helpers that open a dialog queue its answers on the
 * ScriptedModal first and choose the menu item afterwards. The truth plane serves both the direct
 * count and the search for pure areas. An empty folder name from SampleSceneWithTruth means that
 * there is no truth file for the other helpers to read.
 */
#include "twoband/testing/sample_scene.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "assess/accuracy_dialog.h"
#include "scene/sample_scene_dir.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/main_form.h"
#include "twoband/statistics_dialog.h"

namespace quelvo::testing {

namespace {

// The reference code (row) and map code (column) of every pixel, counted
// directly from the truth and the feature-space map over the two planes.
ConfusionMatrix DirectCount(const TwoBandMainForm& form, const BandPlane& truth) {
  const TwoBandData& d = form.data();
  ConfusionMatrix m;
  for (int y = 1; y <= kBandHeight; ++y)
    for (int x = 1; x <= kBandWidth; ++x) {
      const int r = truth.at(x, y);
      const int code = d.FeatureSpaceMap.at(d.FirstBandPlane.at(x, y), d.SecondBandPlane.at(x, y));
      // Truth codes outside 1..6 share row 0, so an unexpected value cannot index past the rows.
      ++m.count[r >= 1 && r <= 6 ? r : 0][code];
    }
  return m;
}

}  // namespace

std::string SampleSceneWithTruth() {
  const std::string dir = SampleSceneDir();
  if (dir.empty() || !std::filesystem::exists(dir + "/sample_truth.dat")) return {};
  return dir;
}

bool OpenSampleBands(TwoBandMainForm& form, ScriptedModal& modal, const std::string& sampleDir,
                     int first, int second) {
  // One answer per file, queued in the order first, second: 3 and 4 give sample_band3.dat, then
  // sample_band4.dat.
  for (int band : {first, second})
    modal.open(QString::fromStdString(sampleDir + "/sample_band" + std::to_string(band) + ".dat"))
        .range("0", "255");
  return Choose(form.OpenItem);
}

std::unique_ptr<BandPlane> ReadSampleTruth(const std::string& sampleDir) {
  auto truth = std::make_unique<BandPlane>();
  HeaderBytes header{};
  ReadBandFile(sampleDir + "/sample_truth.dat", header, *truth);
  return truth;
}

QPoint PureArea(const BandPlane& truth, int code) {
  // Only corners at multiples of 4 are tried, so a pure block of exactly 12 x 12 can be passed
  // over, while one of 15 x 15 contains a tried corner.
  for (int y = 0; y + 12 <= kBandHeight; y += 4)
    for (int x = 0; x + 12 <= kBandWidth; x += 4) {
      bool pure = true;
      // Picture pixels count from 0 and plane cells from 1, hence the + 1: the corner (8, 4) tests
      // columns 9..20 and rows 5..16.
      for (int j = 0; j < 12 && pure; ++j)
        for (int i = 0; i < 12 && pure; ++i) pure = truth.at(x + i + 1, y + j + 1) == code;
      if (pure) return {x, y};
    }
  // The failure does not stop the caller, which goes on with the point (0, 0).
  ADD_FAILURE() << "no pure area of " << code;
  return {};
}

ConfusionMatrix CheckAccuracyOfSampleScene(TwoBandMainForm& form, ScriptedModal& modal,
                                           const std::string& sampleDir) {
  const ConfusionMatrix direct = DirectCount(form, *ReadSampleTruth(sampleDir));
  bool shown = false;
  modal.open(QString::fromStdString(sampleDir + "/sample_truth.dat")).then([&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmAccuracy&>(d);
    shown = true;
    for (int r = 1; r <= 6; ++r) {
      // Map code 0 is shown in column 6, after codes 1..6 in columns 0..5; column 7 and row 6 hold
      // the totals.
      for (int m = 0; m <= 6; ++m)
        EXPECT_EQ(dialog.Cell(r - 1, m == 0 ? 6 : m - 1), QString::number(direct.count[r][m]))
            << "reference " << r << ", map " << m;
      EXPECT_EQ(dialog.Cell(r - 1, 7), QString::number(direct.RowTotal(r)));
      EXPECT_EQ(dialog.Cell(6, r - 1), QString::number(direct.ColumnTotal(r)));
    }
    EXPECT_EQ(dialog.Cell(6, 7), QString::number(direct.Assessed()));
    EXPECT_TRUE(dialog.lblOverall->text().contains(
        QStringLiteral("= %1 / %2 = ").arg(direct.Correct()).arg(direct.Assessed())))
        << dialog.lblOverall->text().toStdString();
    EXPECT_TRUE(
        dialog.lblNotAssessed->text().endsWith(": " + QString::number(direct.NotAssessed())));
    dialog.btnOk->click();
  });
  EXPECT_TRUE(Choose(form.AccuracyItem));
  EXPECT_TRUE(shown);
  return direct;
}

void ShowCategoryStatistics(TwoBandMainForm& form, ScriptedModal& modal,
                            const std::function<void(TfrmCategoryStatistics&)>& check) {
  // Holds its own copy of check, so the queued action does not depend on the caller's function
  // object.
  modal.then([check](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmCategoryStatistics&>(d);
    check(dialog);
    dialog.btnOk->click();
  });
  // Returns at once when the item cannot be chosen, so the name of the last dialog is read only
  // after a successful choice.
  ASSERT_TRUE(Choose(form.CategoryStatisticsItem));
  EXPECT_EQ(modal.dialogs.back(), "frmCategoryStatistics");
}

}  // namespace quelvo::testing
