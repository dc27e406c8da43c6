// Flow tests of Pelundra's category statistics: trained on the sample scene
// as a student would, the dialog read through the scripted modal and its
// numbers checked against the records.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <cmath>
#include <cstdio>

#include "mlclass/category_report.h"
#include "mlclass/pelundra_main_form.h"
#include "mlclass/reject_dialog.h"
#include "mlclass/separability.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"
#include "twoband/statistics_dialog.h"
#include "twoband/testing/sample_scene.h"

namespace quelvo::pelundra {
namespace {

using testing::Choose;
using testing::Drag;
using testing::MouseUpOn;

// A rectangle of picture pixels.
struct Area {
  QPoint from, to;
};

class PelundraStatistics : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing::SampleSceneWithTruth();
    if (dir.empty()) GTEST_SKIP() << "no sample scene";
    truth = testing::ReadSampleTruth(dir);
    form.show();
  }
  void TearDown() override {
    EXPECT_TRUE(modal.allAnswered());
    SetBusyCursor(false);
  }
  void Open(int first, int second) {
    ASSERT_TRUE(testing::OpenSampleBands(form, modal, dir, first, second));
  }
  // The first 12 x 12 pixels wholly of the cover code, from the truth file.
  Area PureArea(int code) const {
    const QPoint at = testing::PureArea(*truth, code);
    return {at, at + QPoint(11, 11)};
  }
  void Train(ColorSwatch* swatch, Area a) {
    ASSERT_TRUE(MouseUpOn(swatch));
    ASSERT_EQ(Drag(form.imgMapOverlay, a.from, {(a.from + a.to) / 2}, a.to), form.imgMapOverlay);
  }
  // Opens the statistics; check runs while the dialog is shown, then OK.
  void ShowStatistics(const std::function<void(TfrmCategoryStatistics&)>& check) {
    testing::ShowCategoryStatistics(form, modal, check);
  }
  // The row of the dialog whose colour chip is the category's.
  static int RowOf(const TfrmCategoryStatistics& d, int code) {
    for (int r = 0; r < d.RowCount(); ++r)
      if (d.grdCategories->item(r, 0)->background().color() == QColor(RedOf(CategoryColors[code]),
                                                                      GreenOf(CategoryColors[code]),
                                                                      BlueOf(CategoryColors[code])))
        return r;
    return -1;
  }
  static QString Text(float v) { return QString::fromStdString(FloatText(v)); }
  // The pixels of a colour no scatter diagram has (its points are grey).
  static int PixelsOf(const Bitmap& picture, Color color) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) n += picture.pixel(x, y) == color;
    return n;
  }

  std::string dir;
  std::unique_ptr<BandPlane> truth;
  testing::ScriptedModal modal;
  TMainForm form{modal};
};

TEST_F(PelundraStatistics, ShowsWhatEachCategoryLearnedAndWhyOneFailed) {
  Open(4, 5);
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  const Area water = PureArea(1), forest = PureArea(3), crops = PureArea(4);
  Train(form.shpBlue, water);
  Train(form.shpGreen, forest);
  form.Edit3->setText("森 <b>");  // shown as typed
  Train(form.shpYellow, crops);
  Train(form.shpRed, {{300, 200}, {300, 200}});  // a click: one pixel
  ASSERT_TRUE(MouseUpOn(form.shpMagenta));       // never trained: all zeros
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  // The error box keeps its fixed text, naming no category.
  EXPECT_EQ(modal.errors, QStringList({"不正な浮動小数点数演算命令"}));

  // Recovery without red and magenta; the statistics show after the painting.
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  form.Edit3->setText("森 <b>");
  for (ColorSwatch* s : {form.shpBlue, form.shpGreen, form.shpYellow}) ASSERT_TRUE(MouseUpOn(s));
  Train(form.shpYellow, crops);
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  EXPECT_EQ(modal.errors.size(), 1);

  ShowStatistics([&](TfrmCategoryStatistics& d) {
    EXPECT_EQ(d.windowTitle(), "ｶﾃｺﾞﾘｰ統計");
    EXPECT_TRUE(d.isVisible());
    // Trained or taking part: blue, green, yellow, red; magenta took part
    // in the failed computation only, and a new phase cleared that.
    EXPECT_EQ(d.RowCount(), 4);
    EXPECT_EQ(RowOf(d, 6), -1);
    const Area areas[] = {{}, water, {}, forest, crops, {{300, 200}, {300, 200}}};
    for (int k : {1, 3, 4, 5}) {
      SCOPED_TRACE(k);
      const int row = RowOf(d, k);
      ASSERT_GE(row, 0);
      const TCategory& c = form.Categories[k];
      const Area a = areas[k];
      const int n = (a.to.x() - a.from.x() + 1) * (a.to.y() - a.from.y() + 1);
      EXPECT_EQ(d.Cell(row, 2), QString::number(n));
      EXPECT_EQ(d.Cell(row, 3), Text(c.Mean1));
      EXPECT_EQ(d.Cell(row, 4), Text(c.Mean2));
      EXPECT_EQ(d.Cell(row, 5), Text(c.Var1));
      EXPECT_EQ(d.Cell(row, 6), Text(c.Var2));
      EXPECT_EQ(d.Cell(row, 7), Text(c.Cov12));
      EXPECT_EQ(d.Cell(row, 8), Text(DiscriminantDeterminant(c)));
      // The shown numbers read back as the stored floats.
      EXPECT_EQ(d.Cell(row, 5).toFloat(), c.Var1);
      EXPECT_EQ(d.Cell(row, 10), k == 5 ? "×" : "○");
    }
    EXPECT_EQ(d.Cell(RowOf(d, 3), 1), "森 <b>");
    // The sample's near-infrared and short-wave clusters: water is dark.
    EXPECT_LT(form.Categories[1].Mean1, 30.0f);
    // Forest's correlation as the stored numbers give it.
    const TCategory& g = form.Categories[3];
    char r[32];
    std::snprintf(r, sizeof r, "%.4Lf",
                  g.Cov12 / std::sqrt(static_cast<long double>(g.Var1) * g.Var2));
    EXPECT_EQ(d.Cell(RowOf(d, 3), 9), QString::fromLatin1(r));
    EXPECT_EQ(d.Cell(RowOf(d, 5), 9), "-");

    // Red's reason, in the discriminant's own words.
    const TCategory& red = form.Categories[5];
    const QString why = QString::fromStdString(
        TroubleText(red, ExamineCategory(red, form.TrainingAreas[5]), "赤色"));
    EXPECT_TRUE(why.startsWith("赤色: ﾄﾚｰﾆﾝｸﾞｴﾘｱが1画素だけで"));
    EXPECT_TRUE(d.memNotes->toPlainText().contains(why));
    EXPECT_FALSE(d.memNotes->toPlainText().contains("青色:"));

    // The diagram: the whole-scene one, the mean of each category taking
    // part a cross and the working categories' ellipses in their colours, the
    // band names on the axes. Red, left out of the last phase, is not drawn.
    const Bitmap& picture = d.imgDiagram->picture();
    EXPECT_EQ(d.lblAxes[0]->text(), "4   ");
    EXPECT_EQ(d.lblAxes[1]->text(), "5   ");
    EXPECT_EQ(d.lblAxes[0]->x() + d.lblAxes[0]->width(), 513);
    for (int k : {1, 3, 4, 5}) {
      const TCategory& c = form.Categories[k];
      const Point centre = PixelOfLevels({c.Mean1, c.Mean2});
      EXPECT_EQ(picture.pixel(centre.x, centre.y) == c.Color, k != 5) << k;
    }
    const Ellipse e = *EqualProbabilityEllipse(form.Categories[4], 2);
    const Point tip = PixelOfLevels(
        {e.centre.a + e.major * std::cos(e.angle), e.centre.b + e.major * std::sin(e.angle)});
    EXPECT_EQ(picture.pixel(tip.x, tip.y), CategoryColors[4]);
    int unchanged = 0;
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x)
        unchanged += picture.pixel(x, y) == form.imgWholeScatter->picture().pixel(x, y);
    EXPECT_GT(unchanged, 512 * 512 * 9 / 10);
  });
}

TEST_F(PelundraStatistics, TellsWhichCategoriesTheNextComputationUses) {
  Open(4, 5);
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  Train(form.shpBlue, PureArea(1));
  Train(form.shpRed, {{300, 200}, {300, 200}});  // a click: one pixel, cannot be used
  // A new phase that trains green only: blue and red keep their statistics
  // but take no part.
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  form.Edit1->setText("深水");
  form.Edit5->setText("道路");
  Train(form.shpGreen, PureArea(3));
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  EXPECT_TRUE(modal.errors.isEmpty());
  ShowStatistics([&](TfrmCategoryStatistics& d) {
    ASSERT_EQ(d.RowCount(), 3);
    const struct {
      int code;
      const char* name;
      const char* works;
      const char* used;
    } rows[] = {{1, "深水", "○", "しない（前の訓練）"},
                {3, "緑色", "○", "する"},
                {5, "道路", "×", "しない（前の訓練）"}};
    for (const auto& r : rows) {
      SCOPED_TRACE(r.code);
      const int row = RowOf(d, r.code);
      ASSERT_GE(row, 0);
      EXPECT_EQ(d.Cell(row, 1), r.name);
      EXPECT_EQ(d.Cell(row, 10), r.works);
      EXPECT_EQ(d.Cell(row, 11), r.used);
    }
    // The notes name each category as the table does.
    const QString notes = d.memNotes->toPlainText();
    const TCategory& red = form.Categories[5];
    const QString why = QString::fromStdString(
        TroubleText(red, ExamineCategory(red, form.TrainingAreas[5]), "道路"));
    EXPECT_TRUE(notes.startsWith("次の計算に使うｶﾃｺﾞﾘｰは、どれも判別関数を計算できます。"));
    EXPECT_TRUE(notes.contains(why));
    EXPECT_TRUE(why.startsWith("道路: "));
    EXPECT_TRUE(notes.contains("深水: 前の訓練で取った統計です。次の判別ﾏｯﾌﾟ計算には使いません"));
    EXPECT_FALSE(notes.contains("赤色:"));
    EXPECT_FALSE(notes.contains("青色:"));
    // Only green, which takes part, is drawn.
    const Bitmap& picture = d.imgDiagram->picture();
    EXPECT_GT(PixelsOf(picture, CategoryColors[3]), 0);
    EXPECT_EQ(PixelsOf(picture, CategoryColors[1]), 0);
    EXPECT_EQ(PixelsOf(picture, CategoryColors[5]), 0);
  });
}

TEST_F(PelundraStatistics, NamesTheSceneTheStatisticsCameFromAfterANewOpen) {
  Open(4, 5);
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  Train(form.shpGreen, PureArea(3));
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  const TCategory trained = form.Categories[3];
  int solid = 0;
  ShowStatistics([&](TfrmCategoryStatistics& d) {
    EXPECT_TRUE(d.lblScene->text().startsWith("ｼｰﾝ: sample_band4.dat / sample_band5.dat"));
    EXPECT_FALSE(d.memNotes->toPlainText().contains("前のｼｰﾝ"));
    EXPECT_FALSE(d.memNotes->toPlainText().contains("点線"));
    EXPECT_TRUE(d.memNotes->toPlainText().startsWith("どのｶﾃｺﾞﾘｰも判別関数を計算できます。"));
    solid = PixelsOf(d.imgDiagram->picture(), CategoryColors[3]);
  });
  // The records keep their values after a new Open; the dialog says where
  // they came from. Reading the same files again is the same scene.
  Open(3, 4);
  ShowStatistics([&](TfrmCategoryStatistics& d) {
    EXPECT_TRUE(d.lblScene->text().startsWith("ｼｰﾝ: sample_band3.dat / sample_band4.dat"));
    EXPECT_EQ(d.Cell(0, 3), Text(trained.Mean1));
    EXPECT_TRUE(d.memNotes->toPlainText().contains(
        "緑色: この統計は前のｼｰﾝ（sample_band4.dat / sample_band5.dat）で取ったものです。"));
    // Its ellipses, still those of the discriminant, are dashed: they do not
    // belong to this scene's points.
    EXPECT_TRUE(d.memNotes->toPlainText().contains("点線の楕円は別のｼｰﾝで取った統計です。"));
    const int dashed = PixelsOf(d.imgDiagram->picture(), CategoryColors[3]);
    EXPECT_GT(dashed, 0);
    EXPECT_LT(dashed, solid * 3 / 4);
  });
  Open(4, 5);
  ShowStatistics(
      [&](TfrmCategoryStatistics& d) { EXPECT_FALSE(d.memNotes->toPlainText().contains("前の")); });
}

TEST_F(PelundraStatistics, SeparabilityMixedAreasAndTheThresholdsEllipses) {
  Open(4, 5);
  // 99 % chosen before the training.
  modal.then([](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmRejectThreshold&>(d);
    dialog.rbLevels[static_cast<std::size_t>(RejectLevel::P99)]->click();
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form.RejectThresholdItem));
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  Train(form.shpBlue, PureArea(1));
  Train(form.shpCyan, PureArea(2));
  Train(form.shpGreen, PureArea(3));
  form.Edit5->setText("まざり");
  Train(form.shpRed, {{0, 0}, {511, 399}});  // the whole scene: every cover at once
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  ASSERT_TRUE(modal.errors.isEmpty());

  std::array<std::string, kCategoryCount + 1> names;
  CategoryFlags listed{};
  std::array<std::optional<AreaHistograms>, kCategoryCount + 1> histograms;
  for (int k : {1, 2, 3, 5}) {
    names[k] = CategoryName(k, form.edits[k]->text()).toStdString();
    listed[k] = true;
    histograms[k] =
        TrainingAreaHistograms(form.data().FirstBandPlane, form.data().SecondBandPlane,
                               form.TrainingAreas[k].corner1, form.TrainingAreas[k].corner2);
  }
  const std::vector<MixedAreaWarning> warnings =
      CheckTrainingAreas(form.Categories, listed, histograms);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].code, 5);
  const std::vector<PairSeparability> pairs = Separabilities(form.Categories, form.CategoryUsed);
  ASSERT_EQ(pairs.size(), 6u);

  ShowStatistics([&](TfrmCategoryStatistics& d) {
    // Every pair taking part with its distance to two decimals.
    ASSERT_EQ(d.PairRowCount(), 6);
    EXPECT_TRUE(d.grdPairs->isVisibleTo(&d));
    for (int row = 0; row < 6; ++row) {
      const PairSeparability& p = pairs[static_cast<std::size_t>(row)];
      EXPECT_EQ(d.PairCell(row, 2).toStdString(), names[p.first] + " と " + names[p.second]);
      const QString jm = d.PairCell(row, 3);
      EXPECT_EQ(jm.toStdString(),
                JmText(JeffriesMatusita(form.Categories[p.first], form.Categories[p.second])));
      EXPECT_TRUE(QRegularExpression("^[012]\\.\\d\\d$").match(jm).hasMatch()) << jm.toStdString();
    }
    const QString notes = d.memNotes->toPlainText();
    for (const std::string& text : {MixedAreaText(warnings[0], names[5]),
                                    SeparabilityText(pairs, names), RejectNote(RejectLevel::P99)})
      EXPECT_TRUE(notes.contains(QString::fromStdString(text))) << text;
    // Each category's 99 % contour, dashed, in its colour.
    const Bitmap& diagram = d.imgDiagram->picture();
    for (int k : {2, 3}) {
      SCOPED_TRACE(k);
      const auto ellipse = ThresholdEllipse(form.Categories[k], RejectLevel::P99);
      ASSERT_TRUE(ellipse);
      Bitmap alone(512, 512);
      alone.fill(kWhite);
      DrawDashedEllipse(alone, *ellipse, CategoryColors[k]);
      int drawn = 0, shown = 0;
      for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
          if (alone.pixel(x, y) == CategoryColors[k]) {
            ++drawn;
            shown += diagram.pixel(x, y) == CategoryColors[k];
          }
      EXPECT_GT(drawn, 20);
      EXPECT_GE(shown * 10, drawn * 8);
    }
  });
}

}  // namespace
}  // namespace quelvo::pelundra
