#include "scene/guide_dialog.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "scene/command.h"
#include "scene/modal.h"
#include "scene/ui.h"

namespace quelvo {

namespace {
// Well inside a 1024 x 768 screen with its title bar and a panel.
constexpr int kWidth = 600;
constexpr int kHeight = 520;
}  // namespace

TfrmGuide::TfrmGuide(const QString& text, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GuideDialog"));
  setWindowTitle(QStringLiteral("使い方"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);

  memGuide = new QPlainTextEdit(this);
  memGuide->setObjectName(QStringLiteral("memGuide"));
  memGuide->setReadOnly(true);
  memGuide->setFont(PixelFont(QStringLiteral("ＭＳ ゴシック"), 14));
  memGuide->setPlainText(text);  // plain text, never markup

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memGuide);
  layout->addWidget(btnOk, 0, Qt::AlignHCenter);
  setMinimumSize(320, 200);
  resize(kWidth, kHeight);
}

void TfrmGuide::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Never larger than the screen it opens on.
  if (const QScreen* s = screen()) {
    const QSize room = s->availableGeometry().size();
    if (width() > room.width() || height() > room.height())
      resize(std::min(width(), room.width()), std::min(height(), room.height()));
  }
  CentreOnScreen(this);
  btnOk->setFocus();
}

QAction* AddGuideItem(QMenu* helpMenu, Modal& modal, QWidget* window, KanaWidth width,
                      std::function<QString()> text) {
  QAction* item = helpMenu->addAction(QStringLiteral("使い方(&U)..."));
  item->setObjectName(QStringLiteral("GuideItem"));
  ConnectItem(item, modal, window, width, [&modal, window, text = std::move(text)] {
    TfrmGuide dialog(text(), window);
    modal.exec(dialog);
  });
  return item;
}

}  // namespace quelvo
