#include "scene/info_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "scene/modal.h"
#include "scene/ui.h"

namespace quelvo {

// Placeholder layout; the full dialog is built in its own change.
TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInfo"));
  setWindowTitle(QStringLiteral("ｼｰﾝ情報"));
  MakeFixedDialog(this, 308, 263);
  lblSensor = MakeLabel(this, QStringLiteral("lblSensor"), 168, 24, QString());
  lblBand = MakeLabel(this, QStringLiteral("lblBand"), 168, 56, QString());
  lblCaptureDate = MakeLabel(this, QStringLiteral("lblCaptureDate"), 168, 88, QString());
  lblPathRow = MakeLabel(this, QStringLiteral("lblPathRow"), 168, 120, QString());
  lblBegin = MakeLabel(this, QStringLiteral("lblBegin"), 168, 152, QString());
  lblWeed = MakeLabel(this, QStringLiteral("lblWeed"), 168, 184, QString());
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(118, 226, 74, 24);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmInfo::SetFields(const SceneHeader& h, bool twoBand) {
  SetAutoSizeText(lblSensor, HeaderText(h.Satellite + "/" + h.Sensor));
  SetAutoSizeText(lblBand, HeaderText(twoBand ? h.Band + "/" + h.SecondBand : h.Band));
  SetAutoSizeText(lblCaptureDate, HeaderText(h.CaptureDate));
  SetAutoSizeText(lblPathRow, HeaderText(h.PathRow));
  SetAutoSizeText(lblBegin, HeaderText(h.BeginFirst + ", " + h.BeginSecond));
  SetAutoSizeText(lblWeed, HeaderText(h.Weed));
}

void InfoItemClick(Modal& modal, TfrmInfo& dialog, const SceneHeader& header, bool twoBand) {
  dialog.SetFields(header, twoBand);
  modal.exec(dialog);
}

}  // namespace quelvo
