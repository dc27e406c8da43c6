// A scripted stand-in for the modal interface: tests queue the answers of the
// message boxes, file dialogs and dialogs in the order the command asks for
// them, and read back what was shown.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "scene/modal.h"

class QAction;
class QWidget;

namespace quelvo {
class PictureWidget;
}

namespace quelvo::testing {

class ScriptedModal : public Modal {
 public:
  using DialogAction = std::function<void(QDialog&)>;

  // What was shown, in order.
  QStringList messages;                      // information boxes
  QStringList errors;                        // error boxes
  QStringList questions;                     // Yes/No questions
  QStringList saveQuestions;                 // the questions on closing with unsaved work
  QStringList dialogs;                       // object names of the dialogs shown
  std::vector<FileDialogState> openDialogs;  // state of each open dialog as it started
  std::vector<FileDialogState> saveDialogs;

  // Answers, consumed in order. A file answer of nullopt cancels the dialog.
  std::deque<std::optional<QString>> openAnswers;
  std::deque<std::optional<QString>> saveAnswers;
  std::deque<bool> questionAnswers;  // true for Yes
  std::deque<SaveAnswer> saveQuestionAnswers;
  std::deque<DialogAction> dialogActions;

  ScriptedModal& open(const QString& path) { return openAnswers.push_back(path), *this; }
  ScriptedModal& cancelOpen() { return openAnswers.push_back(std::nullopt), *this; }
  ScriptedModal& save(const QString& path) { return saveAnswers.push_back(path), *this; }
  ScriptedModal& cancelSave() { return saveAnswers.push_back(std::nullopt), *this; }
  ScriptedModal& yes() { return questionAnswers.push_back(true), *this; }
  ScriptedModal& no() { return questionAnswers.push_back(false), *this; }
  // The question on closing with unsaved work: 保存, 保存しない, キャンセル.
  ScriptedModal& answerSave() { return saveQuestionAnswers.push_back(SaveAnswer::Save), *this; }
  ScriptedModal& answerDontSave() {
    return saveQuestionAnswers.push_back(SaveAnswer::DontSave), *this;
  }
  ScriptedModal& answerCancel() { return saveQuestionAnswers.push_back(SaveAnswer::Cancel), *this; }
  ScriptedModal& then(DialogAction action) {
    return dialogActions.push_back(std::move(action)), *this;
  }
  // The display-range dialog answered with two texts and OK.
  ScriptedModal& range(const QString& lower, const QString& upper);
  // Any dialog closed by its OK (default) button.
  ScriptedModal& ok();
  // Any dialog closed by its title-bar button.
  ScriptedModal& closeBox();

  bool allAnswered() const {
    return openAnswers.empty() && saveAnswers.empty() && dialogActions.empty() &&
           questionAnswers.empty() && saveQuestionAnswers.empty();
  }

  void message(QWidget* parent, const QString& text) override;
  void error(QWidget* parent, const QString& text) override;
  bool question(QWidget* parent, const QString& text) override;
  SaveAnswer askToSave(QWidget* parent, const QString& text, KanaWidth width) override;
  bool openFile(QWidget* parent, FileDialogState& state) override;
  bool saveFile(QWidget* parent, FileDialogState& state) override;
  int exec(QDialog& dialog) override;
};

// Chooses a menu item as a student would: only when the item and the menu it
// sits in are enabled. Returns whether it was chosen.
bool Choose(QAction* item);

// Mouse on the main window's client area at picture coordinates of picture:
// the events go to whatever control lies topmost at that point (as on screen),
// and, while the button is held, on to that control whatever the position.
// Returns the control that took the press (nullptr when none).
QWidget* Drag(PictureWidget* picture, QPoint from, const std::vector<QPoint>& moves, QPoint to);
QWidget* Click(PictureWidget* picture, QPoint at);
// Releases a mouse button over a control (a colour swatch, say), when enabled.
bool MouseUpOn(QWidget* control);

}  // namespace quelvo::testing
