// Tavisk's "ｶﾃｺﾞﾘｰ統計(&S)...": each category's box bounds as its record holds
// them, the boxes outlined on the whole-scene diagram, and, once a category
// map has been painted, each category's pixels and share of the scene; and
// which boxes of the current setting overlap, and which wins there.
#include <QLineEdit>
#include <QStringList>
#include <cstdio>

#include "levelslice/box_overlap.h"
#include "levelslice/tavisk_main_form.h"
#include "scene/modal.h"
#include "scene/picture_widget.h"
#include "scene/ui.h"
#include "twoband/statistics_dialog.h"

namespace quelvo::tavisk {

namespace {

constexpr std::int32_t kScenePixels = kBandWidth * kBandHeight;

QString Range(std::int32_t low, std::int32_t high) {
  return QString::number(low) + QStringLiteral("～") + QString::number(high);
}

QString Share(std::int32_t pixels) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %%", 100.0 * pixels / kScenePixels);
  return QString::fromLatin1(text);
}

}  // namespace

void TMainForm::CategoryStatisticsItemClick() {
  TfrmCategoryStatistics dialog(KanaWidth::Full, this);
  FillCategoryStatistics(dialog);
  modal().exec(dialog);
}

void TMainForm::FillCategoryStatistics(TfrmCategoryStatistics& dialog) {
  const TwoBandData& d = data();
  const QString band1 = HeaderText(d.Header.Band), band2 = HeaderText(d.Header.SecondBand);

  // 1. The scene and the two bands.
  dialog.SetScene(QStringLiteral("シーン: ") + SceneFilesText(d.Scene) +
                  QStringLiteral("\n第１バンド（シアン） ") + band1 +
                  QStringLiteral("\n第２バンド（赤） ") + band2);

  // 2. A row per category with a box, and one for the pixels of no category.
  dialog.SetColumns({QStringLiteral("色"), QStringLiteral("名前"), QStringLiteral("第１バンド"),
                     QStringLiteral("第２バンド"), QStringLiteral("ボックス数"),
                     QStringLiteral("画素数"), QStringLiteral("割合")},
                    {30, 110, 110, 110, 80, 90, 80});
  CategoryCounts counts{};
  if (d.MapEverPainted) counts = CountCategoryCodes(d.CategoryMapCodes);
  const auto pixels = [&](int k) {
    return d.MapEverPainted ? QString::number(counts[k]) : QStringLiteral("-");
  };
  const auto share = [&](int k) {
    return d.MapEverPainted ? Share(counts[k]) : QStringLiteral("-");
  };
  Bitmap diagram = WholeSceneDiagram(imgWholeScatter->picture());
  QStringList notes;
  bool otherScene = false;
  std::array<std::string, kCategoryCount + 1> names;
  for (int k = 1; k <= kCategoryCount; ++k) {
    names[k] = CategoryName(k, edits[k]->text()).toStdString();
    const BoxKeep& keep = Boxes[k];
    if (!keep.set) continue;
    const TCategory& c = Categories[k];
    const bool current = InSetting(keep, CategorySetting);
    const bool here = !FromOtherScene(keep, d.Scene);
    // The name the table shows, the same the notes begin with.
    const QString name = CategoryName(k, edits[k]->text());
    dialog.AddRow(c.Color, {name, Range(c.Low1, c.High1), Range(c.Low2, c.High2),
                            current ? QString::number(keep.boxes) : QStringLiteral("-"), pixels(k),
                            share(k)});
    const QString who = name + QStringLiteral(": ");
    if (const std::string note = BoxNote(c, keep, CategorySetting); !note.empty())
      notes << who + QString::fromStdString(note);
    if (current && !here)
      notes << who + QStringLiteral("このボックスは別のシーン（") + SceneFilesText(keep.scene) +
                   QStringLiteral("）の図で描いたものです。");
    // 3. The boxes of the map, outlined in their colours: dotted where the
    // box was chosen on another scene's diagram.
    if (!current) continue;
    otherScene = otherScene || !here;
    DrawLevelBoxOutline(diagram, c.Low1, c.High1, c.Low2, c.High2, c.Color,
                        here ? PenStyle::Solid : PenStyle::Dot);
  }
  dialog.AddRow(kBlack, {QStringLiteral("カテゴリーなし"), QString(), QString(), QString(),
                         pixels(0), share(0)});
  dialog.SetDiagram(diagram, band1, band2);

  // 4. The notes.
  if (!d.MapEverPainted) {
    notes << QStringLiteral("カテゴリーマップを描くと、各カテゴリーの画素数と割合が出ます。");
  } else if (!(d.PaintedScene == d.Scene)) {
    notes << QStringLiteral("画素数は前のシーン（") + SceneFilesText(d.PaintedScene) +
                 QStringLiteral("）で描いたカテゴリーマップのものです。");
  }
  // Where boxes of different categories overlap, the later one takes the
  // pairs of levels they share.
  if (const std::string overlaps = BoxOverlapsText(SettingBoxes, names); !overlaps.empty())
    notes << QString::fromStdString(overlaps);
  notes << QStringLiteral("図の枠は、いまのマップに入っている各カテゴリーの最後のボックスです。");
  if (otherScene)
    notes << QStringLiteral(
        "点線の枠は別のシーンの図で描いたボックスです。"
        "このシーンの点の広がりとは合わないことがあります。");
  dialog.SetNotes(notes.join(QStringLiteral("\n\n")));
}

}  // namespace quelvo::tavisk
