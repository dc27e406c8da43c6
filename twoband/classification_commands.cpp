// Classification files in the two-band window: opening one sets what the
// student's steps left on the bands it names, saving one keeps what reproduces the
// classification the window holds. The reading, checking and writing are the
// Qt-free library (classfile/).
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <optional>

#include "classfile/band_reference.h"
#include "classfile/reader.h"
#include "classfile/writer.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "twoband/main_form.h"
#include "twoband/save_folder.h"

namespace quelvo {

namespace {

// The classification file's path as the core takes it (the bytes of the name).
std::string FileBytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace

classfile::Program TwoBandMainForm::ClassificationProgram() const {
  return classfile::Program::Tavisk;
}

void TwoBandMainForm::UpdateClassificationItems() {
  const SceneSource& scene = data_->Scene;
  SaveClassificationItem->setEnabled(scene.first.whole && scene.second.whole &&
                                     HasClassification());
}

void TwoBandMainForm::OpenClassificationItemClick() {
  if (!modal_.openFile(this, ClassificationOpenDialog)) return;
  OpenClassificationFile(ClassificationOpenDialog.fileName);
}

void TwoBandMainForm::OpenClassificationFile(const QString& path) {
  const std::string file = OpenedFileBytes(path);
  SetBusyCursor(true);
  // Everything is read and checked before the window changes.
  std::optional<classfile::OpenedClassification> opened;
  try {
    opened = classfile::ReadClassificationFile(file, ClassificationProgram());
    CheckApplicable(opened->classification);
  } catch (classfile::ClassFileError& error) {
    if (error.file().empty()) error.setFile(file);
    SetBusyCursor(false);
    modal_.error(this, Text(classfile::ClassFileErrorMessage(error, kanaWidth())));
    return;
  }
  OpenClassification(*opened, path);
}

void TwoBandMainForm::OpenClassification(const classfile::OpenedClassification& opened,
                                         const QString& path) {
  TwoBandData& d = *data_;
  const classfile::Classification& c = opened.classification;
  // Open, with the bands as the reader read them and the file's ranges.
  StartOpen();
  for (int b = 0; b < 2; ++b) {
    const classfile::OpenedBand& band = opened.bands[static_cast<std::size_t>(b)];
    const QString bandPath = QFile::decodeName(QByteArray::fromStdString(band.path));
    d.HeaderBytes = band.header;
    (b == 0 ? d.FirstBandPlane : d.SecondBandPlane) = *band.plane;
    TakeBandHeader(bandPath, b == 0);
    d.BandRanges[static_cast<std::size_t>(b)] = c.bands[static_cast<std::size_t>(b)].range;
    OpenDialog.fileName = bandPath;  // the next Open starts beside the bands
  }
  d.Range = d.BandRanges[1];  // as the second band's range dialog leaves it
  ShowComposite(d.BandRanges[0], d.BandRanges[1]);
  FinishOpen();
  // What the student's steps left, then what the file names beside them.
  ApplyClassification(c);
  if (opened.reference)
    ReferenceDialog.fileName = QFile::decodeName(QByteArray::fromStdString(*opened.reference));
  ClassificationOpenDialog.fileName = path;
  // Saving starts at the file opened where the student may write it again.
  if (FolderWritable(QFileInfo(path).absolutePath())) ClassificationSaveDialog.fileName = path;
  UpdateClassificationItems();
  KeepClassificationAsIs(FileBytes(path));
  SetBusyCursor(false);
}

void TwoBandMainForm::TypeNames(const classfile::Classification& classification) {
  for (int k = 1; k <= kCategoryCount; ++k)
    edits[k]->setText(Text(classification.names[static_cast<std::size_t>(k - 1)]));
}

void TwoBandMainForm::SaveClassificationItemClick() {
  // The first save starts where the student can write: beside the category
  // map saved last, beside the bands, or in the documents folder.
  PrepareSaveDialog(ClassificationSaveDialog, CategoryMapDialog.fileName, BandFolder());
  const FileDialogState before = ClassificationSaveDialog;
  if (!SaveFileAskingToReplace(modal_, this, ClassificationSaveDialog)) return;
  try {
    SaveClassificationFile(ClassificationSaveDialog.fileName);
  } catch (const QuelvoError&) {
    // The next save starts again where the last one went well.
    ClassificationSaveDialog = before;
    throw;
  }
}

void TwoBandMainForm::SaveClassificationFile(const QString& path) {
  const std::string file = FileBytes(path);
  SetBusyCursor(true);
  try {
    classfile::WriteClassificationFile(file, CurrentClassification(file));
  } catch (const QuelvoError& failure) {
    throw SaveFailure(failure, file);  // names the file and the reason
  } catch (classfile::ClassFileError& error) {
    if (error.file().empty()) error.setFile(file);
    SetBusyCursor(false);
    modal_.error(this, Text(classfile::ClassFileErrorMessage(error, kanaWidth())));
    return;
  }
  KeepClassificationAsIs(file);
  SetBusyCursor(false);
}

classfile::Classification TwoBandMainForm::CurrentClassification(
    const std::string& classFile) const {
  const TwoBandData& d = *data_;
  classfile::Classification c;
  c.program = ClassificationProgram();
  const PlaneSource* sources[] = {&d.Scene.first, &d.Scene.second};
  const HeaderBytes* headers[] = {&d.FirstBandHeader, &d.SecondBandHeader};
  for (std::size_t b = 0; b < 2; ++b)
    c.bands[b] = classfile::DescribeBand(sources[b]->path, classFile, *headers[b], d.BandRanges[b]);
  for (int k = 1; k <= kCategoryCount; ++k)
    c.names[static_cast<std::size_t>(k - 1)] = edits[k]->text().toStdString();
  if (!ReferenceDialog.fileName.isEmpty())
    c.reference = classfile::PathAsWritten(FileBytes(ReferenceDialog.fileName), classFile);
  AddClassification(c);
  return c;
}

void TwoBandMainForm::OpenBandFiles(const QString& first, const QString& second) {
  TwoBandData& d = *data_;
  StartOpen();
  const DisplayRange firstRange = AskRange(ReadBand(first, d.FirstBandPlane, true));
  d.BandRanges[0] = firstRange;
  OpenDialog.fileName = first;
  const DisplayRange secondRange = AskRange(ReadBand(second, d.SecondBandPlane, false));
  d.BandRanges[1] = secondRange;
  OpenDialog.fileName = second;
  ShowComposite(firstRange, secondRange);
  FinishOpen();
}

void TwoBandMainForm::OpenFromCommandLine(const QStringList& files) {
  if (files.size() == 1) Run([&] { OpenClassificationFile(files[0]); });
  if (files.size() == 2) Run([&] { OpenBandFiles(files[0], files[1]); });
}

}  // namespace quelvo
