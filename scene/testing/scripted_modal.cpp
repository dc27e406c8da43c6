/*
 * Stands in for the user on two sides. The modal overrides record each request, then take the
 * front answer of the matching queue; a request with no answer queued fails the test but still
 * returns, so the command under test can finish. The free functions act on menu items and
 * controls, sending mouse events directly to the widget. Nothing here starts an event loop: a
 * dialog is shown, its queued action runs at once, and its result is read.
 */
#include "scene/testing/scripted_modal.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "scene/picture_widget.h"

namespace quelvo::testing {

namespace {
// Returns nullptr when no button of the dialog is marked as default.
QPushButton* DefaultButton(QDialog& dialog) {
  for (auto* button : dialog.findChildren<QPushButton*>())
    if (button->isDefault()) return button;
  return nullptr;
}
}  // namespace

ScriptedModal& ScriptedModal::range(const QString& lower, const QString& upper) {
  // The texts are captured by value because the action runs later, when exec takes it from the
  // queue.
  return then([lower, upper](QDialog& dialog) {
    auto* low = dialog.findChild<QLineEdit*>(QStringLiteral("edtLower"));
    auto* up = dialog.findChild<QLineEdit*>(QStringLiteral("edtUpper"));
    // A failed assertion leaves only this action; exec then closes the dialog.
    ASSERT_TRUE(low && up) << "not the display-range dialog: " << dialog.objectName().toStdString();
    low->setText(lower);
    up->setText(upper);
    DefaultButton(dialog)->click();
  });
}

ScriptedModal& ScriptedModal::ok() {
  return then([](QDialog& dialog) {
    auto* button = DefaultButton(dialog);
    ASSERT_TRUE(button) << "no default button";
    button->click();
  });
}

ScriptedModal& ScriptedModal::closeBox() {
  return then([](QDialog& dialog) { dialog.close(); });
}

void ScriptedModal::message(QWidget*, const QString& text) {
  messages << text;
}

void ScriptedModal::error(QWidget*, const QString& text) {
  errors << text;
}

bool ScriptedModal::question(QWidget*, const QString& text) {
  questions << text;
  // With nothing queued the question counts as answered No.
  if (questionAnswers.empty()) {
    ADD_FAILURE() << "unexpected question: " << text.toStdString();
    return false;
  }
  const bool yes = questionAnswers.front();
  questionAnswers.pop_front();
  return yes;
}

SaveAnswer ScriptedModal::askToSave(QWidget*, const QString& text, KanaWidth) {
  saveQuestions << text;
  if (saveQuestionAnswers.empty()) {
    ADD_FAILURE() << "unexpected question on closing: " << text.toStdString();
    // Cancel is the answer when none is queued.
    return SaveAnswer::Cancel;
  }
  const SaveAnswer answer = saveQuestionAnswers.front();
  saveQuestionAnswers.pop_front();
  return answer;
}

bool ScriptedModal::openFile(QWidget*, FileDialogState& state) {
  // Copied before the answer is written into state, so the record shows what the dialog started
  // with.
  openDialogs.push_back(state);
  if (openAnswers.empty()) {
    ADD_FAILURE() << "unexpected open dialog";
    return false;
  }
  const auto answer = openAnswers.front();
  openAnswers.pop_front();
  // A queued nullopt is used up like any other answer and leaves state unchanged.
  if (!answer) return false;
  state.fileName = *answer;
  return true;
}

bool ScriptedModal::saveFile(QWidget*, FileDialogState& state) {
  saveDialogs.push_back(state);
  if (saveAnswers.empty()) {
    ADD_FAILURE() << "unexpected save dialog";
    return false;
  }
  const auto answer = saveAnswers.front();
  saveAnswers.pop_front();
  if (!answer) return false;
  // Unlike in openFile, the answer passes through WithDefaultExtension with the dialog's
  // defaultExt before the command sees it.
  state.fileName = WithDefaultExtension(*answer, state.defaultExt);
  return true;
}

int ScriptedModal::exec(QDialog& dialog) {
  dialogs << dialog.objectName();
  // Clears a result left by an earlier showing of the same dialog, so an action that never
  // finishes it yields Rejected.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  if (dialogActions.empty()) {
    ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
  } else {
    // Taken off the queue before it runs, so a dialog opened from within the action gets the next
    // one, and the action may queue more.
    auto action = std::move(dialogActions.front());
    dialogActions.pop_front();
    action(dialog);
  }
  // Covers actions that leave the dialog open, and the case where none was queued.
  if (dialog.isVisible()) dialog.close();
  return dialog.result();
}

bool Choose(QAction* item) {
  if (!item || !item->isEnabled()) return false;
  // The menu the item sits in must be enabled too.
  for (QObject* o : item->associatedObjects()) {
    // Associated objects that are not menus are passed over. The menu and its own action have
    // separate enabled flags, and either one being off blocks the choice.
    if (auto* menu = qobject_cast<QMenu*>(o)) {
      if (!menu->isEnabled() || !menu->menuAction()->isEnabled()) return false;
    }
  }
  item->trigger();
  return true;
}

namespace {
void Send(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
  // button is the one that changed and buttons those held after the event: a press has left in
  // both, a move only in buttons, a release only in button.
  QMouseEvent event(type, QPointF(local), target->mapToGlobal(QPointF(local)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}
}  // namespace

QWidget* Drag(PictureWidget* picture, QPoint from, const std::vector<QPoint>& moves, QPoint to) {
  QWidget* client = picture->parentWidget();
  const QPoint clientFrom = picture->pos() + from;
  QWidget* target = client->childAt(clientFrom);
  // Events are sent directly to the widget, so a disabled control is turned away here, before any
  // press.
  if (!target || !target->isEnabled()) return nullptr;
  // Converts from picture to target coordinates by way of the client area. A point outside the
  // target comes out negative or beyond its size, as in a drag that leaves the control.
  const auto local = [&](QPoint p) { return target->mapFrom(client, picture->pos() + p); };
  Send(target, QEvent::MouseButtonPress, local(from), Qt::LeftButton, Qt::LeftButton);
  for (const QPoint& p : moves)
    Send(target, QEvent::MouseMove, local(p), Qt::NoButton, Qt::LeftButton);
  Send(target, QEvent::MouseButtonRelease, local(to), Qt::LeftButton, Qt::NoButton);
  return target;
}

QWidget* Click(PictureWidget* picture, QPoint at) {
  // A press and a release at the same point, with no move between them.
  return Drag(picture, at, {}, at);
}

bool MouseUpOn(QWidget* control) {
  // isVisible is also false when a parent is hidden, so the window must have been shown first.
  if (!control->isEnabled() || !control->isVisible()) return false;
  const QPoint centre = control->rect().center();
  Send(control, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
  Send(control, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
  return true;
}

}  // namespace quelvo::testing
