/*
 * Builds the guide window and finds it again by its object name, so no pointer to it is stored.
 * Each choice of the menu item fetches the text anew, then creates the dialog or refreshes the one
 * already there, and brings it forward. The first show fits the dialog to the screen and picks its
 * place; later shows leave both alone.
 */
#include "scene/guide_dialog.h"

#include <QAction>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "scene/command.h"
#include "scene/modal.h"
#include "scene/sample_scene_dir.h"
#include "scene/ui.h"
#include "scene/window_fit.h"

namespace quelvo {

namespace {
// Well inside a 1024 x 768 screen with its title bar and a panel.
constexpr int kWidth = 600;
constexpr int kHeight = 520;
}  // namespace

TfrmGuide::TfrmGuide(const QString& text, KanaWidth width, const QString& lessonSheet,
                     QWidget* parent)
    : QDialog(parent), lessonSheet_(lessonSheet) {
  // GuideOf searches for this exact name; with another one, each choice of the menu item would
  // create a further dialog.
  setObjectName(QStringLiteral("GuideDialog"));
  setWindowTitle(QStringLiteral("使い方"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);

  memGuide = new QPlainTextEdit(this);
  memGuide->setObjectName(QStringLiteral("memGuide"));
  memGuide->setReadOnly(true);
  memGuide->setFont(PixelFont(QStringLiteral("ＭＳ ゴシック"), 14));
  memGuide->setPlainText(GuideShownText(text));  // plain text, never markup

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  setModal(false);

  btnLesson = new QPushButton(width == KanaWidth::Full ? QStringLiteral("学習シートを開く(&L)")
                                                       : QStringLiteral("学習ｼｰﾄを開く(&L)"),
                              this);
  btnLesson->setObjectName(QStringLiteral("btnLesson"));
  // An auto-default button takes over as default when focused; without that, Enter keeps meaning
  // OK.
  btnLesson->setAutoDefault(false);
  btnLesson->setEnabled(!lessonSheet_.isEmpty());
  btnLesson->setToolTip(lessonSheet_);
  connect(btnLesson, &QPushButton::clicked, this, &TfrmGuide::btnLessonClick);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnLesson);
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memGuide);
  layout->addLayout(buttons);
  // This minimum also bounds the shrinking in showEvent.
  setMinimumSize(320, 200);
  resize(kWidth, kHeight);
}

// Setting the text would reset the cursor and scroll position, so equal text is left alone. The
// comparison uses the converted text, because that is what memGuide holds.
void TfrmGuide::SetText(const QString& text) {
  const QString shown = GuideShownText(text);
  if (memGuide->toPlainText() != shown) memGuide->setPlainText(shown);
}

void TfrmGuide::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (placed_) return;
  placed_ = true;
  // Never larger than the screen it opens on; beside the main window where
  // the screen has room, else against the screen's right edge, so that the
  // middle of the main window, where the work is, stays in sight.
  const QScreen* s = screen();
  if (!s) return;
  const QRect room = s->availableGeometry();
  if (width() > room.width() || height() > room.height())
    resize(std::min(width(), room.width()), std::min(height(), room.height()));
  // width() leaves out the window frame, so an allowance stands in for it.
  const int frameWidth = width() + kFrameAllowanceWidth;
  const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
  // QRect::right() is the last column inside, hence the + 1: on columns 0..1919, a frame 620 wide
  // starts at 1300.
  int x = room.right() + 1 - frameWidth;
  int y = room.top();
  if (main) {
    const QRect frame = main->frameGeometry();
    if (frame.right() + 1 + frameWidth <= room.right() + 1)
      x = frame.right() + 1;
    else if (frame.left() - frameWidth >= room.left())
      x = frame.left() - frameWidth;
    // The inner max keeps the upper bound from falling below room.top() when the dialog is too
    // tall; std::clamp requires ordered bounds.
    y = std::clamp(frame.top(), room.top(),
                   std::max(room.top(), room.bottom() + 1 - height() - kFrameAllowanceHeight));
  }
  move(std::max(x, room.left()), y);
  btnOk->setFocus();
}

void TfrmGuide::btnLessonClick() {
  QDesktopServices::openUrl(QUrl::fromLocalFile(lessonSheet_));
}

QString GuideShownText(const QString& text) {
  // Only one character after & inside parentheses matches, so "(&F)" becomes "(F)" while a bare &
  // stays.
  static const QRegularExpression accessKey(QStringLiteral("\\(&(.)\\)"));
  QString shown = text;
  return shown.replace(accessKey, QStringLiteral("(\\1)"));
}

// Only direct children count, so a guide belonging to a nested window is not taken for this one's.
TfrmGuide* GuideOf(QWidget* window) {
  return window->findChild<TfrmGuide*>(QStringLiteral("GuideDialog"), Qt::FindDirectChildrenOnly);
}

QAction* AddGuideItem(QMenu* helpMenu, Modal& modal, QWidget* window, KanaWidth width,
                      std::function<QString()> text) {
  QAction* item = helpMenu->addAction(QStringLiteral("使い方(&U)..."));
  item->setObjectName(QStringLiteral("GuideItem"));
  ConnectItem(item, modal, window, width, [window, width, text = std::move(text)] {
    TfrmGuide* guide = GuideOf(window);
    if (!guide) {
      // The window's own, for the run.
      guide = new TfrmGuide(text(), width, QString::fromStdString(LessonSheetPath()), window);
    } else {
      guide->SetText(text());
    }
    // show() does nothing to a guide already open, so raising and activating bring it forward.
    guide->show();
    guide->raise();
    guide->activateWindow();
  });
  return item;
}

}  // namespace quelvo
