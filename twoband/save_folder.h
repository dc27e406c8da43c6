// Where the save dialogs of the evaluation menu start: somewhere the student
// can write. The sample scene may lie in a folder only the administrator can
// write (a package puts it under /usr/share), so its folder is the start only
// when it is writable.
#pragma once

#include <QString>
#include <functional>

namespace quelvo {

struct FileDialogState;

// Whether files can be made in a folder: it exists and access() grants W_OK.
using FolderCheck = std::function<bool(const QString& folder)>;
bool FolderWritable(const QString& folder);

// The first writable of: the folder of the last saved file (lastSave, ""
// when none), the band's folder, the student's documents folder; else their
// home folder.
QString SaveStartFolder(const QString& lastSave, const QString& bandFolder,
                        const FolderCheck& writable);

// Sets a save dialog up before it is shown: one that has saved before starts
// at its file; else it starts in SaveStartFolder, with the other save of the
// menu (otherLastSave) as the last save. The writability check is the
// program's (FolderWritable unless a test replaced it).
void PrepareSaveDialog(FileDialogState& state, const QString& otherLastSave,
                       const QString& bandFolder);

// Replaces the writability check PrepareSaveDialog uses (nullptr: the real
// one): the tests' seam, as the superuser may write everywhere.
void SetFolderCheckForTests(FolderCheck check);

}  // namespace quelvo
