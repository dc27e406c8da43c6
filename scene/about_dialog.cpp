/*
 * Builds the version dialog that the programs share. The constructor lays out fixed controls and
 * fills them from the VersionInfo it is given, which also supplies the few positions that differ.
 * However the user closes the dialog, it ends through accept().
 */
#include "scene/about_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "scene/modal.h"
#include "scene/picture_widget.h"
#include "scene/ui.h"

namespace quelvo {

TAboutBox::TAboutBox(const VersionInfo& texts, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
  MakeFixedDialog(this, 294, 214);
  setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
  QPalette black = palette();
  // Child widgets that set no palette of their own inherit this text colour from the dialog.
  black.setColor(QPalette::WindowText, Qt::black);
  setPalette(black);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(1);
  // The panel starts at y 8 and the button at y 184, so a panelHeight above 176 would run under
  // the button.
  Panel1->setGeometry(8, 8, 277, texts.panelHeight);

  ProgramIcon = new PictureWidget(Panel1, QStringLiteral("ProgramIcon"), 24, 16, 33, 33);
  ProgramIcon->assign(texts.icon());
  ProductName = MakeLabel(Panel1, QStringLiteral("ProductName"), 86, 16,
                          QString::fromUtf8(texts.productName));
  Version = MakeLabel(Panel1, QStringLiteral("Version"), 86, 39, QStringLiteral("Version 1.0"));
  Notice = MakeLabel(Panel1, QStringLiteral("Notice"), texts.noticeLeft, 70,
                     QString::fromUtf8(texts.notice));
  Comment = MakeLabel(Panel1, QStringLiteral("Comment"), 16, 96, QString());
  Comment->setWordWrap(true);
  Comment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Comment->setText(
      QStringLiteral("データ配布機関が提供する、MS-DOSフロッピーディスクにバンド順次（BSQ）"
                     "形式で格納された衛星画像データを利用できます。"));
  // The label wraps within commentWidth but is always 48 pixels high, so a text needing more lines
  // would be cut off.
  Comment->setGeometry(16, 96, texts.commentWidth, 48);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(118, 184, 64, 24);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// QDialog routes Esc and the title-bar close here, so exec() returns Accepted for them too.
void TAboutBox::reject() {
  accept();
}

void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
  OKButton->setFocus();
}

void About1Click(Modal& modal, TAboutBox& dialog) {
  modal.exec(dialog);
}

}  // namespace quelvo
