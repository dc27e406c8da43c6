// The evaluation menu of the two-band window: keeping a painted category map
// as a band file, and checking it against reference data.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "scene/bmp_file.h"
#include "scene/command.h"
#include "twoband/main_form.h"

namespace quelvo {

void TwoBandMainForm::KeepCategoryMap() {
  TwoBandData& d = *data_;
  ClassifyScene(d.FirstBandPlane, d.SecondBandPlane, d.FeatureSpaceMap, d.CategoryMapCodes);
  d.CategoryMapPainted = true;
  SaveCategoryMapItem->setEnabled(true);
}

void TwoBandMainForm::ForgetCategoryMap() {
  data_->CategoryMapPainted = false;
  SaveCategoryMapItem->setEnabled(false);
}

QString TwoBandMainForm::BandFolder() const {
  if (OpenDialog.fileName.isEmpty()) return OpenDialog.initialDir;
  return QFileInfo(OpenDialog.fileName).absolutePath();
}

namespace {

// Runs a save dialog and, when the chosen file exists, asks before it is
// replaced. False when the student cancels either.
bool ChooseFileToWrite(Modal& modal, QWidget* parent, FileDialogState& dialog) {
  if (!modal.saveFile(parent, dialog)) return false;
  if (!QFileInfo::exists(dialog.fileName)) return true;
  return modal.question(parent, QStringLiteral("%1 は既に存在します。\n上書きしますか?")
                                    .arg(QFileInfo(dialog.fileName).fileName()));
}

}  // namespace

void TwoBandMainForm::SaveCategoryMapItemClick() {
  const TwoBandData& d = *data_;
  if (CategoryMapDialog.fileName.isEmpty()) CategoryMapDialog.initialDir = BandFolder();
  if (!ChooseFileToWrite(modal_, this, CategoryMapDialog)) return;
  SetBusyCursor(true);
  // The header of the scene's first band, so that the scene-information
  // dialog tells where the map comes from; then the codes 0..6.
  ReplaceFile(QFile::encodeName(CategoryMapDialog.fileName).toStdString(),
              CategoryMapFileBytes(d.FirstBandHeader, d.CategoryMapCodes));
  SetBusyCursor(false);
}

}  // namespace quelvo
