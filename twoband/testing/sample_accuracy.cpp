#include "twoband/testing/sample_accuracy.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "assess/accuracy_dialog.h"
#include "scene/sample_scene_dir.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/main_form.h"

namespace quelvo::testing {

std::string SampleSceneWithTruth() {
  const std::string dir = SampleSceneDir();
  if (dir.empty() || !std::filesystem::exists(dir + "/sample_truth.dat")) return {};
  return dir;
}

// Rows of the result are truth codes and columns are map codes. The map code of a pixel is looked
// up in the feature-space map by its pair of band values, so the count does not depend on a
// painted category map.
ConfusionMatrix DirectCount(const TwoBandMainForm& form, const BandPlane& truth) {
  const TwoBandData& d = form.data();
  ConfusionMatrix m;
  for (int y = 1; y <= kBandHeight; ++y)
    for (int x = 1; x <= kBandWidth; ++x) {
      const int r = truth.at(x, y);
      const int code = d.FeatureSpaceMap.at(d.FirstBandPlane.at(x, y), d.SecondBandPlane.at(x, y));
      // A truth value outside 1..6 goes to row 0, which keeps the row index in range: a 9 at a
      // pixel mapped to 2 adds one to count[0][2].
      ++m.count[r >= 1 && r <= 6 ? r : 0][code];
    }
  return m;
}

ConfusionMatrix CheckAccuracyOfSampleScene(TwoBandMainForm& form, ScriptedModal& modal,
                                           const std::string& sampleDir) {
  const std::string path = sampleDir + "/sample_truth.dat";
  auto truth = std::make_unique<BandPlane>();
  HeaderBytes header{};
  ReadBandFile(path, header, *truth);
  const ConfusionMatrix direct = DirectCount(form, *truth);
  bool shown = false;
  // Queued before the item is chosen. The callback holds locals by reference, so it has to run
  // before this function returns.
  modal.open(QString::fromStdString(path)).then([&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmAccuracy&>(d);
    shown = true;
    for (int r = 1; r <= 6; ++r) {
      // The dialog counts from 0 and puts map code 0 after the six categories: count[2][3] is
      // expected in Cell(1, 2), count[2][0] in Cell(1, 6).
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
  // The cell checks sit inside the callback, so this flag fails the test if it never ran.
  EXPECT_TRUE(shown);
  return direct;
}

}  // namespace quelvo::testing
