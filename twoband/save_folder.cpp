/*
 * Picks a save dialog's starting folder by running candidates in order through a replaceable
 * writability check, kept in one process-wide slot.
 */
#include "twoband/save_folder.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "scene/modal.h"

namespace quelvo {

namespace {

// Holds an empty function until one is set; PrepareSaveDialog takes empty to mean FolderWritable.
FolderCheck& CheckInUse() {
  static FolderCheck check;
  return check;
}

}  // namespace

bool FolderWritable(const QString& folder) {
  // The directory test matters because access() also grants W_OK on a writable plain file.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

QString SaveStartFolder(const QString& lastSave, const QString& bandFolder,
                        const FolderCheck& writable) {
  QStringList candidates;
  if (!lastSave.isEmpty()) candidates << QFileInfo(lastSave).absolutePath();
  candidates << bandFolder << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  for (const QString& folder : candidates)
    if (!folder.isEmpty() && writable(folder)) return folder;
  // Returned unchecked, so it may not be writable either.
  return QDir::homePath();
}

void PrepareSaveDialog(FileDialogState& state, const QString& otherLastSave,
                       const QString& bandFolder) {
  // A dialog with a file name keeps its initialDir untouched.
  if (!state.fileName.isEmpty()) return;
  const FolderCheck& check = CheckInUse();
  state.initialDir = SaveStartFolder(otherLastSave, bandFolder, check ? check : FolderWritable);
}

void SetFolderCheckForTests(FolderCheck check) {
  CheckInUse() = std::move(check);
}

}  // namespace quelvo
