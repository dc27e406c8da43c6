// The short guide of each program: the help menu's "使い方(&U)..." opens a
// window with the program's road in a few steps, as plain read-only text
// that the student may scroll and enlarge. It is not modal and stays open
// beside the main window (above it, as the main window's own window), so a
// student reads a step and does it; while a command has the menus disabled
// the guide stays readable.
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
  // lessonSheet: the lesson sheet's file ("" where there is none: the button
  // is then disabled); texts in the program's katakana width.
  TfrmGuide(const QString& text, KanaWidth width, const QString& lessonSheet,
            QWidget* parent = nullptr);

  // The text again (the sample folder may have changed): the place read
  // stays where the text is the same.
  void SetText(const QString& text);

  QPlainTextEdit* memGuide = nullptr;  // the text, read-only
  QPushButton* btnOk = nullptr;        // closes the window
  // "学習シートを開く(&L)": the lesson sheet in the desktop's browser.
  QPushButton* btnLesson = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void btnLessonClick();
  QString lessonSheet_;
  bool placed_ = false;
};

// The guide's text as the window shows it: the captions it quotes as the
// menus show them, without the access-key mark ("ﾌｧｲﾙ(&F)" -> "ﾌｧｲﾙ(F)").
QString GuideShownText(const QString& text);

// The guide window of window, or nullptr before it was first opened.
TfrmGuide* GuideOf(QWidget* window);

// Adds "使い方(&U)..." (object name "GuideItem") at the end of the help menu;
// choosing it shows the window's one TfrmGuide with text(), not modal (made
// the first time, brought to the front after), as a command of the window.
QAction* AddGuideItem(QMenu* helpMenu, Modal& modal, QWidget* window, KanaWidth width,
                      std::function<QString()> text);

}  // namespace quelvo
