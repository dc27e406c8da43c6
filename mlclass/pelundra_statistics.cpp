// Pelundra's "ｶﾃｺﾞﾘｰ統計(&S)...": the statistics each category's record holds,
// with the determinant and correlation, a plain sentence for any category
// whose discriminant cannot be computed, and the whole-scene diagram with each
// category's mean and its 1- and 2-sd ellipses; the reject threshold's
// ellipses dashed, how well each pair of categories separates, and a warning
// for a training area that likely mixes covers.
#include <QLineEdit>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "mlclass/pelundra_main_form.h"
#include "mlclass/separability.h"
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

QString LevelText(RejectLevel level) {
  return QString::fromUtf8(RejectLevelText(level));
}

// Which threshold the last map used and which one the dashed ellipses show:
// the level chosen now, which the next computation applies.
QStringList ThresholdNotes(RejectLevel chosen, std::optional<RejectLevel> lastMap) {
  QStringList notes;
  const QString next = QStringLiteral("破線の楕円は、いま選んでいる棄却しきい値 ") +
                       LevelText(chosen) +
                       QStringLiteral(
                           " の境界です。次の判別ﾏｯﾌﾟ計算から、その外の組は"
                           "どのｶﾃｺﾞﾘｰにも入りません（黒）。");
  if (!lastMap) {
    if (chosen != RejectLevel::None) notes << next;
    return notes;
  }
  if (*lastMap == chosen || *lastMap == RejectLevel::None) {
    notes << Utf8(RejectNote(*lastMap));
    if (*lastMap != chosen) notes << next;
    return notes;
  }
  notes << QStringLiteral("最後の判別ﾏｯﾌﾟは棄却しきい値 ") + LevelText(*lastMap) +
               QStringLiteral(" で計算しました。");
  notes << (chosen == RejectLevel::None
                ? QStringLiteral("いまは棄却しきい値「なし」を選んでいます（次の判別ﾏｯﾌﾟ計算から"
                                 "すべての組がどれかのｶﾃｺﾞﾘｰに入ります）。")
                : next);
  return notes;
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

  // 2. A row per category trained or taking part; the numbers as stored, and
  // whether the discriminant uses the category (only the swatches clicked in
  // the last training phase take part; the others keep an earlier phase's
  // statistics).
  dialog.SetColumns(
      {QStringLiteral("色"), QStringLiteral("名前"), QStringLiteral("画素数"),
       QStringLiteral("平均1"), QStringLiteral("平均2"), QStringLiteral("分散1"),
       QStringLiteral("分散2"), QStringLiteral("共分散"), QStringLiteral("行列式"),
       QStringLiteral("相関係数"), QStringLiteral("判別"), QStringLiteral("判別に使用")},
      {30, 76, 48, 92, 92, 92, 92, 92, 92, 62, 40, 120});
  Bitmap diagram = WholeSceneDiagram(imgWholeScatter->picture());
  QStringList notes;
  bool troubleInUse = false, troubleKept = false, keptListed = false, otherScene = false;
  std::vector<int> crossed;
  // For the separability and the mixed areas: the names as the table shows
  // them, the categories listed, and each listed area's histograms where the
  // planes still hold its scene.
  std::array<std::string, kCategoryCount + 1> names;
  CategoryFlags listed{};
  std::array<std::optional<AreaHistograms>, kCategoryCount + 1> histograms;
  for (int k = 1; k <= kCategoryCount; ++k) {
    const TrainingArea& area = TrainingAreas[k];
    if (!area.taken && !CategoryUsed[k]) continue;
    const TCategory& c = Categories[k];
    const CategoryFigures f = ExamineCategory(c, area, RejectThreshold);
    const bool used = CategoryUsed[k];
    const bool here = !area.taken || area.scene == d.Scene;
    // The name the table shows, the same the notes and the failure's
    // explanation begin with.
    const QString name = CategoryName(k, edits[k]->text());
    dialog.AddRow(
        c.Color,
        {name,
         area.taken                              ? QString::number(area.pixels)
         : ClusteredWith && ClusterPixels[k] > 0 ? QString::number(ClusterPixels[k])
                                                 : QStringLiteral("-"),
         Number(c.Mean1), Number(c.Mean2), Number(c.Var1), Number(c.Var2), Number(c.Cov12),
         f.determinant ? Number(*f.determinant) : QStringLiteral("-"),
         CorrelationText(f.correlation), f.failure ? QStringLiteral("×") : QStringLiteral("○"),
         used ? QStringLiteral("する") : QStringLiteral("しない（前の訓練）")});
    const std::string plainName = name.toStdString();
    names[k] = plainName;
    listed[k] = true;
    if (area.taken && area.complete && here)
      histograms[k] =
          TrainingAreaHistograms(d.FirstBandPlane, d.SecondBandPlane, area.corner1, area.corner2);
    const QString who = name + QStringLiteral(": ");
    if (!used) {
      keptListed = true;
      notes << who + QStringLiteral(
                         "前の訓練で取った統計です。次の判別ﾏｯﾌﾟ計算には使いません"
                         "（使うには、新しい訓練でこの色をｸﾘｯｸしてください）。");
    }
    if (f.failure) {
      (used ? troubleInUse : troubleKept) = true;
      notes << Utf8(TroubleText(c, f, plainName));
    }
    if (const std::string remark = AreaRemark(area, f, plainName); !remark.empty())
      notes << Utf8(remark);
    if (!here)
      notes << who + QStringLiteral("この統計は前のｼｰﾝ（") + SceneFilesText(area.scene) +
                   QStringLiteral("）で取ったものです。");
    // 3. The equal-probability contours of the discriminant's Gaussian, for
    // the categories it uses: dashed where the statistics came from another
    // scene, whose points this diagram does not show.
    if (!used) continue;
    if (area.taken) crossed.push_back(k);
    if (!here) otherScene = otherScene || f.oneSd || f.twoSd;
    for (const auto& e : {f.twoSd, f.oneSd}) {
      if (!e) continue;
      if (here) {
        DrawEllipse(diagram, *e, c.Color);
      } else {
        DrawDashedEllipse(diagram, *e, c.Color);
      }
    }
    // The chosen threshold's contour: pairs outside it get no category.
    if (f.threshold) DrawDashedEllipse(diagram, *f.threshold, c.Color);
  }
  // The means last, over every ellipse.
  for (int k : crossed)
    DrawLevelCross(diagram, {Categories[k].Mean1, Categories[k].Mean2}, kCrossArm,
                   Categories[k].Color);
  dialog.SetDiagram(diagram, band1, band2);

  // 4. The Jeffries-Matusita distance of every pair taking part.
  const std::vector<PairSeparability> pairs = Separabilities(Categories, CategoryUsed);
  if (!pairs.empty()) {
    dialog.SetPairColumns({QStringLiteral("色"), QStringLiteral("色"), QStringLiteral("ｶﾃｺﾞﾘｰの組"),
                           QStringLiteral("JM")},
                          {24, 24, 200, 44});
    for (const PairSeparability& p : pairs)
      dialog.AddPairRow(Categories[p.first].Color, Categories[p.second].Color,
                        {Utf8(names[p.first] + " と " + names[p.second]), Utf8(JmText(p.jm))});
  }

  // 5. The notes.
  if (!troubleInUse && !troubleKept) {
    notes.prepend(QStringLiteral("どのｶﾃｺﾞﾘｰも判別関数を計算できます。"));
  } else if (!troubleInUse) {
    notes.prepend(QStringLiteral("次の計算に使うｶﾃｺﾞﾘｰは、どれも判別関数を計算できます。"));
  }
  for (const MixedAreaWarning& w : CheckTrainingAreas(Categories, listed, histograms))
    notes << Utf8(MixedAreaText(w, names[static_cast<std::size_t>(w.code)]));
  if (const std::string text = SeparabilityText(pairs, names); !text.empty()) notes << Utf8(text);
  notes << ThresholdNotes(RejectThreshold, LastMapReject);
  notes << QStringLiteral(
      "図の十字は各ｶﾃｺﾞﾘｰの平均、内側の楕円は1標準偏差、外側の楕円は2標準偏差の"
      "等確率線です（判別関数と同じ正規分布）。");
  if (keptListed) notes << QStringLiteral("図には、次の計算に使うｶﾃｺﾞﾘｰだけを描いています。");
  if (otherScene)
    notes << QStringLiteral(
        "点線の楕円は別のｼｰﾝで取った統計です。このｼｰﾝの点の広がりとは"
        "合わないことがあります。");
  dialog.SetNotes(notes.join(QStringLiteral("\n\n")));
}

}  // namespace quelvo::pelundra
