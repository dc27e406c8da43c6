// The evaluation menu of the two-band window: what it offers, keeping a
// painted category map as a band file, and checking it against reference data.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <array>
#include <memory>

#include "assess/accuracy.h"
#include "assess/accuracy_dialog.h"
#include "assess/error_picture.h"
#include "assess/reference_names.h"
#include "checkpoints/dialog_support.h"
#include "checkpoints/reference.h"
#include "scene/command.h"
#include "scene/file_write.h"
#include "scene/sample_scene_dir.h"
#include "scene/ui.h"
#include "twoband/category_report.h"
#include "twoband/main_form.h"
#include "twoband/save_folder.h"
#include "twoband/statistics_dialog.h"

namespace quelvo {

void TwoBandMainForm::UpdateEvaluateMenu() {
  const TwoBandData& d = *data_;
  SetMenuEnabled(EvaluateMenu, ViewMenu->menuAction()->isEnabled() || onlyStatistics_);
  const bool mapOffered = d.MapPaintedSinceOpen && !onlyStatistics_;
  AccuracyItem->setEnabled(mapOffered);
  SaveCategoryMapItem->setEnabled(mapOffered);
  UpdateCheckPointItems(mapOffered);
}

void TwoBandMainForm::OfferOnlyStatistics(bool only) {
  onlyStatistics_ = only;
  UpdateEvaluateMenu();
}

void TwoBandMainForm::KeepCategoryMap() {
  data_->MapPaintedSinceOpen = true;
  UpdateEvaluateMenu();
}

void TwoBandMainForm::ForgetCategoryMap() {
  data_->MapPaintedSinceOpen = false;
  UpdateEvaluateMenu();
}

QString TwoBandMainForm::BandFolder() const {
  if (OpenDialog.fileName.isEmpty()) return OpenDialog.initialDir;
  return QFileInfo(OpenDialog.fileName).absolutePath();
}

void TwoBandMainForm::AccuracyItemClick() {
  const TwoBandData& d = *data_;
  // 1. The reference: the first time from the scene's folder, with the
  // sample scene's ground truth chosen when it is there.
  if (ReferenceDialog.fileName.isEmpty()) {
    const QString folder = BandFolder();
    const QString truth = QDir(folder).filePath(QString::fromLatin1(kSampleTruthFileName));
    if (QFileInfo(truth).isFile()) {
      ReferenceDialog.fileName = truth;
    } else {
      ReferenceDialog.initialDir = folder;
    }
  }
  if (!modal_.openFile(this, ReferenceDialog)) return;
  // 2. Read by the suite's reader: a failure is the usual message, and
  // nothing of the window changes.
  SetBusyCursor(true);
  auto reference = std::make_unique<BandPlane>();
  HeaderBytes header{};
  ReadBandFile(OpenedFileBytes(ReferenceDialog.fileName), header, *reference);
  // A file without a single code 1..6 holds nothing to assess, and one of
  // more than 16 values is no map of codes: most likely a band of levels
  // chosen by mistake, whose table would list every level.
  if (const auto fault = checkpoints::ReferenceFaultOf(*reference)) {
    SetBusyCursor(false);
    modal_.error(this,
                 checkpoints::ReferenceFaultMessage(kanaWidth(), *fault, ReferenceDialog.fileName));
    return;
  }
  // 3. The assessment of the map painted last, and its error picture, both
  // with the reference codes outside 1..6 not assessed and assessed as no
  // category, for the dialog's check box.
  // What the reference's codes are, where it says (the sample truth, a
  // teacher's legend file beside the reference).
  const ReferenceNames names =
      FindReferenceNames(OpenedFileBytes(ReferenceDialog.fileName), header);
  std::array<AccuracyView, 2> views;
  for (const bool otherAsNone : {false, true}) {
    AccuracyView& view = views[otherAsNone ? 1 : 0];
    view.accuracy = AssessAccuracy(CountConfusion(*reference, d.CategoryMapCodes, otherAsNone));
    view.notAssessed = CountNotAssessed(*reference, d.CategoryMapCodes);
    const CategoryColorTable table = CategoryColorsOfTable();
    view.colors[0] = kBlack;
    for (int k = 1; k <= kCategoryCount; ++k) {
      view.colors[k] = table[k];
      view.typedNames[k] = edits[k]->text().toStdString();
      view.headers[k] = CategoryName(k, edits[k]->text());
    }
    DrawErrorPicture(*reference, d.CategoryMapCodes, view.colors, view.errorPicture, otherAsNone);
    view.reference = QFileInfo(ReferenceDialog.fileName).fileName();
    view.map = SceneFilesText(d.PaintedScene);
    view.referenceNames = names;
  }
  // 4. The dialog, modal; its CSV file starts where the student can write.
  PrepareSaveDialog(AccuracyCsvDialog, CategoryMapDialog.fileName, BandFolder());
  TfrmAccuracy dialog(modal_, kanaWidth(), AccuracyCsvDialog, this);
  dialog.Show(views[0], views[1], AccuracyOtherAsNone);
  SetBusyCursor(false);
  modal_.exec(dialog);
  AccuracyOtherAsNone = dialog.OtherAsNone();
}

void TwoBandMainForm::SaveCategoryMapItemClick() {
  const TwoBandData& d = *data_;
  PrepareSaveDialog(CategoryMapDialog, AccuracyCsvDialog.fileName, BandFolder());
  const FileDialogState before = CategoryMapDialog;
  if (!SaveFileAskingToReplace(modal_, this, CategoryMapDialog)) return;
  SetBusyCursor(true);
  // The header of the scene's first band, so that the scene-information
  // dialog tells where the map comes from; then the codes 0..6.
  const std::string path = QFile::encodeName(CategoryMapDialog.fileName).toStdString();
  try {
    ReplaceFile(path, CategoryMapFileBytes(d.FirstBandHeader, d.CategoryMapCodes));
  } catch (const QuelvoError& failure) {
    // The next save starts again where the last one went well.
    CategoryMapDialog = before;
    throw SaveFailure(failure, path);
  }
  SetBusyCursor(false);
}

}  // namespace quelvo
