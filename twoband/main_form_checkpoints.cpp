// The check points of the evaluation menu: "検証点の作成(&P)..." draws them
// from the painted category map, "検証点の判読(&I)..." has them labelled by
// eye over the composite, and "検証点で精度評価(&V)..." assesses the painted
// map with the labelled points. The dialogs and the arithmetic are the
// checkpoints folder's; this file hands them the window's map, composite and
// categories.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <memory>

#include "assess/assess_points.h"
#include "checkpoints/dialog_support.h"
#include "checkpoints/label_points_dialog.h"
#include "checkpoints/make_points_dialog.h"
#include "checkpoints/point_estimates_dialog.h"
#include "checkpoints/points_file.h"
#include "scene/command.h"
#include "scene/file_read.h"
#include "scene/picture_widget.h"
#include "scene/pixel_size_record.h"
#include "scene/sample_scene_dir.h"
#include "scene/ui.h"
#include "twoband/category_map.h"
#include "twoband/main_form.h"
#include "twoband/save_folder.h"
#include "twoband/statistics_dialog.h"

namespace quelvo {

namespace {

QAction* AddCheckPointItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  item->setEnabled(false);
  return item;
}

const QString kCsvFilter = QStringLiteral("CSVﾌｧｲﾙ (*.csv)|*.csv");

}  // namespace

void TwoBandMainForm::CreateCheckPointItems() {
  N3 = EvaluateMenu->addSeparator();
  N3->setObjectName(QStringLiteral("N3"));
  MakePointsItem =
      AddCheckPointItem(EvaluateMenu, "MakePointsItem", QStringLiteral("検証点の作成(&P)..."));
  LabelPointsItem =
      AddCheckPointItem(EvaluateMenu, "LabelPointsItem", QStringLiteral("検証点の判読(&I)..."));
  PointEstimatesItem = AddCheckPointItem(EvaluateMenu, "PointEstimatesItem",
                                         QStringLiteral("検証点で精度評価(&V)..."));
  PointsSaveDialog.filter = kCsvFilter;
  PointsSaveDialog.defaultExt = QStringLiteral("csv");
  PointsOpenDialog.filter = kCsvFilter;
  PointsReferenceDialog.filter = QStringLiteral("すべてのﾌｧｲﾙ (*.*)|*.*");
  PointEstimatesCsvDialog.filter = kCsvFilter;
  PointEstimatesCsvDialog.defaultExt = QStringLiteral("csv");
}

void TwoBandMainForm::UpdateCheckPointItems(bool mapOffered) {
  MakePointsItem->setEnabled(mapOffered);
  PointEstimatesItem->setEnabled(mapOffered);
  LabelPointsItem->setEnabled(ViewMenu->menuAction()->isEnabled() && !onlyStatistics_);
}

namespace {

// The window's categories as the dialogs show them.
checkpoints::CategoryLook LookOf(const CategoryColorTable& table,
                                 const std::array<QLineEdit*, 7>& edits) {
  checkpoints::CategoryLook look;
  look.colors[0] = kBlack;
  for (int k = 1; k < checkpoints::kCodes; ++k) {
    look.colors[static_cast<std::size_t>(k)] = table[k];
    look.names[static_cast<std::size_t>(k)] =
        CategoryName(k, edits[static_cast<std::size_t>(k)]->text());
  }
  return look;
}

}  // namespace

void TwoBandMainForm::MakePointsItemClick() {
  const TwoBandData& d = *data_;
  PrepareSaveDialog(PointsSaveDialog, CategoryMapDialog.fileName, BandFolder());
  checkpoints::TfrmMakePoints dialog(modal_, kanaWidth(), PointsSaveDialog, this);
  dialog.Start(d.CategoryMapCodes, d.FirstBandHeader, LookOf(CategoryColorsOfTable(), edits));
  if (MakePointsTyped) dialog.Restore(*MakePointsTyped);
  const int result = modal_.exec(dialog);
  MakePointsTyped = std::make_shared<checkpoints::MakePointsEntries>(dialog.Entries());
  if (result == QDialog::Accepted) {
    // The labelling and the assessment start with the file just written.
    PointsOpenDialog.fileName = PointsSaveDialog.fileName;
  }
}

namespace {

// The points file chosen in the open dialog, read; none (with the message
// shown) when it cannot be read, or when it names another scene than the
// bands' and the student does not go on.
std::optional<checkpoints::PointsFile> OpenPoints(Modal& modal, QWidget* parent, KanaWidth width,
                                                  FileDialogState& dialog,
                                                  const HeaderBytes& firstHeader) {
  if (!modal.openFile(parent, dialog)) return std::nullopt;
  SetBusyCursor(true);
  checkpoints::PointsFile file;
  try {
    file = checkpoints::ReadPointsFile(OpenedFileBytes(dialog.fileName));
  } catch (const checkpoints::PointsFileError& error) {
    SetBusyCursor(false);
    modal.error(parent, checkpoints::PointsFileMessage(error, width));
    return std::nullopt;
  }
  SetBusyCursor(false);
  if (file.scene) {
    const std::vector<std::string> differ =
        checkpoints::SceneFieldsThatDiffer(*file.scene, firstHeader);
    if (!differ.empty()) {
      QStringList fields;
      for (const std::string& f : differ) fields << QString::fromStdString(f);
      if (!modal.question(parent,
                          checkpoints::Kana(
                              width, QStringLiteral("この検証点ファイルは、開いているバンドとは別の"
                                                    "シーンのものです（違う項目: %1）。\n"
                                                    "それでも続けますか？"))
                              .arg(fields.join(QStringLiteral(", ")))))
        return std::nullopt;
    }
  }
  return file;
}

}  // namespace

void TwoBandMainForm::LabelPointsItemClick() {
  const TwoBandData& d = *data_;
  if (PointsOpenDialog.fileName.isEmpty()) PointsOpenDialog.initialDir = BandFolder();
  std::optional<checkpoints::PointsFile> file =
      OpenPoints(modal_, this, kanaWidth(), PointsOpenDialog, d.FirstBandHeader);
  if (!file) return;
  // The teacher's filling starts at the sample scene's ground truth where
  // it is there.
  if (PointsReferenceDialog.fileName.isEmpty()) {
    const QString truth = QDir(BandFolder()).filePath(QString::fromLatin1(kSampleTruthFileName));
    if (QFileInfo(truth).isFile())
      PointsReferenceDialog.fileName = truth;
    else
      PointsReferenceDialog.initialDir = BandFolder();
  }
  checkpoints::TfrmLabelPoints dialog(modal_, kanaWidth(), PointsReferenceDialog, this);
  dialog.Start(imgColorImage->picture(), LookOf(CategoryColorsOfTable(), edits),
               PointsOpenDialog.fileName, std::move(*file));
  modal_.exec(dialog);
}

void TwoBandMainForm::PointEstimatesItemClick() {
  const TwoBandData& d = *data_;
  if (PointsOpenDialog.fileName.isEmpty()) PointsOpenDialog.initialDir = BandFolder();
  const std::optional<checkpoints::PointsFile> file =
      OpenPoints(modal_, this, kanaWidth(), PointsOpenDialog, d.FirstBandHeader);
  if (!file) return;
  SetBusyCursor(true);
  checkpoints::TfrmPointEstimates dialog(kanaWidth(), this);
  const QString source =
      checkpoints::Kana(kanaWidth(), QStringLiteral("検証点: %1（%2 点、判読済み %3 点）\n"
                                                    "カテゴリーマップ: %4"))
          .arg(QFileInfo(PointsOpenDialog.fileName).fileName(),
               QString::number(file->points.size()), QString::number(file->Labelled()),
               SceneFilesText(d.PaintedScene));
  dialog.Show(*file, d.CategoryMapCodes, d.FirstBandHeader, LookOf(CategoryColorsOfTable(), edits),
              source);
  // The CSV file quelvo-assess --points writes for the map: named by the
  // category map file saved in this run when it holds the painted map, else
  // by the bands it was painted from.
  PrepareSaveDialog(PointEstimatesCsvDialog, CategoryMapDialog.fileName, BandFolder());
  dialog.OfferCsv(
      modal_, PointEstimatesCsvDialog, [this](const checkpoints::PointEstimates& estimates) {
        const TwoBandData& data = *data_;
        std::string map = SceneFilesText(data.PaintedScene).toStdString();
        if (!CategoryMapDialog.fileName.isEmpty()) {
          const std::string saved = QFile::encodeName(CategoryMapDialog.fileName).toStdString();
          const std::string painted =
              CategoryMapFileBytes(data.FirstBandHeader, data.CategoryMapCodes);
          try {
            if (ReadWholeFile(saved, painted.size() + 1) == painted) map = saved;
          } catch (const FileReadError&) {
            // Moved or changed since: the bands name the map.
          }
        }
        // The hectare columns where the map's header says its pixel size, as the tool has them.
        return PointsCsv(map, estimates, RecordedCellHectares(data.FirstBandHeader).has_value());
      });
  SetBusyCursor(false);
  modal_.exec(dialog);
}

}  // namespace quelvo
