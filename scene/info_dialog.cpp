/*
 * Builds a fixed-size dialog that shows header fields of the open band and, for an index band,
 * extra lines below the frame. The constructor lays out captions and empty value labels once;
 * InfoItemClick then refills them and sets the index lines before each modal run, so nothing from
 * an earlier opening remains. The dialog's size depends on those lines, which is why they are set
 * before it is shown and centred.
 */
#include "scene/info_dialog.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "scene/modal.h"
#include "scene/ui.h"

namespace quelvo {

namespace {

constexpr int kValueLeft = 168;

// A value label: header text shown as plain characters, as wide as its text
// and as high as the font's lines, so that underscores and descenders show
// (12 pixels would cut them off in the Japanese font).
void SetValue(QLabel* label, const std::string& bytes) {
  label->setText(HeaderText(bytes));
  label->resize(label->sizeHint().width(), QFontMetrics(label->font()).height());
}

QLabel* MakeValueLabel(QWidget* parent, const char* name, int top) {
  QLabel* label = MakeLabel(parent, QString::fromLatin1(name), kValueLeft, top, QString());
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetValue(label, {});
  return label;
}

}  // namespace

TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInfo"));
  setWindowTitle(QStringLiteral("ｼｰﾝ情報"));
  MakeFixedDialog(this, 308, 263);
  // Set before the labels are made: SetValue measures with the label's font, and a Qt child takes
  // its parent's font unless given its own.
  setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
  QPalette black = palette();
  black.setColor(QPalette::WindowText, Qt::black);
  setPalette(black);

  // Made before the labels, because Qt stacks later siblings on top and the frame would otherwise
  // lie over them.
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Bevel1->setLineWidth(1);
  Bevel1->setGeometry(8, 8, 292, 201);

  Label3 = MakeLabel(this, QStringLiteral("Label3"), 64, 24, QStringLiteral("衛星／センサー"));
  lblSensor = MakeValueLabel(this, "lblSensor", 24);
  Label5 = MakeLabel(this, QStringLiteral("Label5"), 112, 56, QStringLiteral("バンド"));
  lblBand = MakeValueLabel(this, "lblBand", 56);
  Label1 = MakeLabel(this, QStringLiteral("Label1"), 88, 88, QStringLiteral("観測年月日"));
  lblCaptureDate = MakeValueLabel(this, "lblCaptureDate", 88);
  Label2 = MakeLabel(this, QStringLiteral("Label2"), 88, 120, QStringLiteral("パス／ロウ"));
  lblPathRow = MakeValueLabel(this, "lblPathRow", 120);
  Label4 = MakeLabel(this, QStringLiteral("Label4"), 24, 152,
                     QStringLiteral("画像切り出し位置（左上）"));
  lblBegin = MakeValueLabel(this, "lblBegin", 152);
  Label6 = MakeLabel(this, QStringLiteral("Label6"), 104, 184, QStringLiteral("間引き率"));
  lblWeed = MakeValueLabel(this, "lblWeed", 184);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(118, 226, 74, 24);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &TfrmInfo::OKBtnClick);

  lblIndex = new QLabel(this);
  lblIndex->setObjectName(QStringLiteral("lblIndex"));
  // The index name comes from header bytes and may hold characters such as "<", which must not be
  // taken for markup.
  lblIndex->setTextFormat(Qt::PlainText);
  lblIndex->hide();
}

void TfrmInfo::SetIndexLines(const std::vector<std::string>& lines) {
  // These repeat the constructor's numbers and must change with them. Positions are worked out
  // from them and not from the current geometry, so repeated calls do not push the button further
  // down.
  constexpr int kWidth = 308, kHeight = 263, kOkTop = 226, kLeft = 24, kTop = 216;
  if (lines.empty()) {
    lblIndex->hide();
    lblIndex->clear();
    // The constructor's own x; the centring formula below would give (308 - 74) / 2 = 117.
    OKBtn->move(118, kOkTop);
    setFixedSize(kWidth, kHeight);
    return;
  }
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
  lblIndex->setText(QString::fromStdString(text));
  lblIndex->adjustSize();
  lblIndex->move(kLeft, kTop);
  lblIndex->show();
  // Needs the height adjustSize has just set. A label 24 high gives 32: the button moves from 226
  // to 258 and the dialog grows from 263 to 295.
  const int extra = lblIndex->height() + 8;
  // Grows only for long lines, with the left margin repeated on the right: a label 300 wide gives
  // 348.
  const int width = std::max(kWidth, kLeft + lblIndex->width() + kLeft);
  OKBtn->move((width - 74) / 2, kOkTop + extra);
  setFixedSize(width, kHeight + extra);
}

void TfrmInfo::SetFields(const SceneHeader& h, bool twoBand) {
  // Plain concatenations of the fields, trailing blanks and all; each label
  // shows its text up to the first NUL.
  SetValue(lblSensor, h.Satellite + "/" + h.Sensor);
  SetValue(lblBand, twoBand ? h.Band + "/" + h.SecondBand : h.Band);
  SetValue(lblCaptureDate, h.CaptureDate);
  SetValue(lblPathRow, h.PathRow);
  SetValue(lblBegin, h.BeginFirst + ", " + h.BeginSecond);
  SetValue(lblWeed, h.Weed);
}

void TfrmInfo::OKBtnClick() {
  accept();
}

void TfrmInfo::reject() {
  // Ends in accept(), so the caller gets the same result whichever way the dialog is closed.
  OKBtnClick();
}

void TfrmInfo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

void InfoItemClick(Modal& modal, TfrmInfo& dialog, const SceneHeader& header, bool twoBand,
                   const std::vector<std::string>& indexLines) {
  dialog.SetFields(header, twoBand);
  // Called even with no lines, since that restores the plain size after an index band was shown.
  dialog.SetIndexLines(indexLines);
  modal.exec(dialog);
}

}  // namespace quelvo
