// The short guide of each program: the help menu's "使い方(&U)..." opens a
// modal window with the program's road in a few steps, as plain read-only
// text that the student may scroll and enlarge.
#pragma once

#include <QDialog>
#include <functional>

#include "scene/errors.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace quelvo {

class Modal;

class TfrmGuide : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGuide(const QString& text, QWidget* parent = nullptr);

  QPlainTextEdit* memGuide = nullptr;  // the text, read-only
  QPushButton* btnOk = nullptr;        // closes the window

 protected:
  void showEvent(QShowEvent* event) override;
};

// Adds "使い方(&U)..." (object name "GuideItem") at the end of the help menu;
// choosing it shows a new TfrmGuide with text() modally through the modal
// interface, as a command of the window.
QAction* AddGuideItem(QMenu* helpMenu, Modal& modal, QWidget* window, KanaWidth width,
                      std::function<QString()> text);

}  // namespace quelvo
