// Pelundra's "ｶﾃｺﾞﾘｰ統計(&S)...": the statistics each category's record holds,
// with the determinant and correlation, a plain sentence for any category
// whose discriminant cannot be computed, and the whole-scene diagram with each
// category's mean and its 1- and 2-sd ellipses.
#include <QLineEdit>
#include <QStringList>
#include <cstdio>

#include "mlclass/pelundra_main_form.h"
#include "scene/modal.h"
#include "scene/picture_widget.h"
#include "scene/ui.h"
#include "twoband/statistics_dialog.h"

namespace quelvo::pelundra {

namespace {

constexpr int kCrossArm = 5;

QString Number(float value) {
  return QString::fromStdString(FloatText(value));
}

QString CorrelationText(const std::optional<long double>& r) {
  if (!r) return QStringLiteral("-");
  char text[32];
  std::snprintf(text, sizeof text, "%.4Lf", *r);
  return QString::fromLatin1(text);
}

QString Utf8(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

void TMainForm::CategoryStatisticsItemClick() {
  TfrmCategoryStatistics dialog(KanaWidth::Half, this);
  FillCategoryStatistics(dialog);
  modal().exec(dialog);
}

void TMainForm::FillCategoryStatistics(TfrmCategoryStatistics& dialog) {
  const TwoBandData& d = data();
  const QString band1 = HeaderText(d.Header.Band), band2 = HeaderText(d.Header.SecondBand);

  // 1. The scene and what the columns' 1 and 2 stand for.
  dialog.SetScene(QStringLiteral("ｼｰﾝ: ") + SceneFilesText(d.Scene) +
                  QStringLiteral("\n1 = 第1ﾊﾞﾝﾄﾞ（ｼｱﾝ） ") + band1 +
                  QStringLiteral("\n2 = 第2ﾊﾞﾝﾄﾞ（赤） ") + band2);

  // 2. A row per category trained or taking part; the numbers as stored.
  dialog.SetColumns({QStringLiteral("色"), QStringLiteral("名前"), QStringLiteral("画素数"),
                     QStringLiteral("平均1"), QStringLiteral("平均2"), QStringLiteral("分散1"),
                     QStringLiteral("分散2"), QStringLiteral("共分散"), QStringLiteral("行列式"),
                     QStringLiteral("相関係数"), QStringLiteral("判別")},
                    {30, 76, 48, 92, 92, 92, 92, 92, 92, 62, 40});
  Bitmap diagram = WholeSceneDiagram(imgWholeScatter->picture());
  QStringList notes;
  bool trouble = false;
  std::vector<int> listed;
  for (int k = 1; k <= kCategoryCount; ++k) {
    const TrainingArea& area = TrainingAreas[k];
    if (!area.taken && !CategoryUsed[k]) continue;
    listed.push_back(k);
    const TCategory& c = Categories[k];
    const CategoryFigures f = ExamineCategory(c, area);
    dialog.AddRow(
        c.Color,
        {edits[k]->text(), area.taken ? QString::number(area.pixels) : QStringLiteral("-"),
         Number(c.Mean1), Number(c.Mean2), Number(c.Var1), Number(c.Var2), Number(c.Cov12),
         f.determinant ? Number(*f.determinant) : QStringLiteral("-"),
         CorrelationText(f.correlation), f.failure ? QStringLiteral("×") : QStringLiteral("○")});
    const std::string name = CategoryName(edits[k]->text().toStdString(), k);
    const QString who = Utf8(name) + QStringLiteral(": ");
    if (f.failure) {
      trouble = true;
      notes << Utf8(TroubleText(c, f, name));
    }
    if (const std::string remark = AreaRemark(area, f, name); !remark.empty())
      notes << Utf8(remark);
    if (area.taken && !(area.scene == d.Scene))
      notes << who + QStringLiteral("この統計は前のｼｰﾝ（") + SceneFilesText(area.scene) +
                   QStringLiteral("）で取ったものです。");
    // 3. The equal-probability contours of the discriminant's Gaussian.
    if (f.twoSd) DrawEllipse(diagram, *f.twoSd, c.Color);
    if (f.oneSd) DrawEllipse(diagram, *f.oneSd, c.Color);
  }
  // The means last, over every ellipse.
  for (int k : listed)
    if (TrainingAreas[k].taken)
      DrawLevelCross(diagram, {Categories[k].Mean1, Categories[k].Mean2}, kCrossArm,
                     Categories[k].Color);
  dialog.SetDiagram(diagram, band1, band2);

  // 4. The notes.
  if (!trouble) notes.prepend(QStringLiteral("どのｶﾃｺﾞﾘｰも判別関数を計算できます。"));
  notes << QStringLiteral(
      "図の十字は各ｶﾃｺﾞﾘｰの平均、内側の楕円は1標準偏差、外側の楕円は2標準偏差の"
      "等確率線です（判別関数と同じ正規分布）。");
  dialog.SetNotes(notes.join(QStringLiteral("\n\n")));
}

}  // namespace quelvo::pelundra
