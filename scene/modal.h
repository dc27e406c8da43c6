// Everything modal a command does goes through this interface, owned by the
// main window: message and error boxes, the open and save file dialogs, and
// the modal showing of the program's dialogs. The programs use QtModal; tests
// use a scripted implementation (scene/testing/scripted_modal.h).
#pragma once

#include <QString>
#include <string>

#include "scene/errors.h"

class QDialog;
class QFileDialog;
class QWidget;

namespace quelvo {

// One file dialog of a window (open or save). Each keeps the file chosen last
// as its starting selection.
struct FileDialogState {
  QString filter;      // "text|pattern": the text is shown as written (see SetUpFileDialog)
  QString defaultExt;  // appended to a name typed without extension ("" for none)
  QString fileName;    // the file chosen last
  QString initialDir;  // where the first use starts when no file was chosen yet
};

// The answer to the question on closing a window with unsaved work.
enum class SaveAnswer { Save, DontSave, Cancel };

class Modal {
 public:
  virtual ~Modal() = default;
  // An information box with an OK button.
  virtual void message(QWidget* parent, const QString& text) = 0;
  // The standard error box of the program.
  virtual void error(QWidget* parent, const QString& text) = 0;
  // A question with Yes and No buttons, No the default; true for Yes.
  virtual bool question(QWidget* parent, const QString& text) = 0;
  // A question with three buttons, 保存 / 保存しない / キャンセル (the last in
  // the program's katakana width), 保存 the default; Escape or the close box
  // answers Cancel.
  virtual SaveAnswer askToSave(QWidget* parent, const QString& text, KanaWidth width) = 0;
  // Runs the open dialog; false when cancelled. On OK state.fileName is the
  // chosen path (a typed name of a file that does not exist is accepted).
  virtual bool openFile(QWidget* parent, FileDialogState& state) = 0;
  // Runs the save dialog; false when cancelled. Adds the default extension to
  // a name without one. Never asks before replacing.
  virtual bool saveFile(QWidget* parent, FileDialogState& state) = 0;
  // Shows the dialog modally until it closes; returns its result
  // (QDialog::Accepted when its OK button closed it).
  virtual int exec(QDialog& dialog) = 0;
};

class QtModal : public Modal {
 public:
  void message(QWidget* parent, const QString& text) override;
  void error(QWidget* parent, const QString& text) override;
  bool question(QWidget* parent, const QString& text) override;
  SaveAnswer askToSave(QWidget* parent, const QString& text, KanaWidth width) override;
  bool openFile(QWidget* parent, FileDialogState& state) override;
  bool saveFile(QWidget* parent, FileDialogState& state) override;
  int exec(QDialog& dialog) override;
};

// The file dialog QtModal runs, set up but not shown: its filter text shown as
// written, the starting selection or folder, no question before replacing a
// file. The open dialog lists every file (on this system "*.*" would hide the
// names without a dot); the save dialog lists the folders and the files its
// filter's patterns match, in any case, so that the export does not offer a
// band file for replacing.
void SetUpFileDialog(QFileDialog& dialog, const FileDialogState& state, bool save);

// The bytes of a path chosen in the open dialog, for reading. Qt decodes a
// file name that is not valid UTF-8 lossily, with U+FFFD in place of its bad
// bytes, and cannot give the bytes back: when such a name names no file,
// raises QuelvoError(NameNotOpenable) ("this name cannot be opened; rename
// it") instead of letting the read report a missing file.
std::string OpenedFileBytes(const QString& path);

// Runs the save dialog for a file of the suite's own (not the picture export,
// which never asks) and, when the chosen file exists, asks before it is
// replaced. False when the student cancels either.
bool SaveFileAskingToReplace(Modal& modal, QWidget* parent, FileDialogState& state);

// The path with the default extension appended when its file name has none.
QString WithDefaultExtension(const QString& path, const QString& defaultExt);

}  // namespace quelvo
