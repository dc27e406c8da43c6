#include "scene/about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "scene/modal.h"
#include "scene/ui.h"

namespace quelvo {

// Placeholder layout; the full dialog is built in its own change.
TAboutBox::TAboutBox(Program program, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
  MakeFixedDialog(this, 294, 214);
  const QString name = program == Program::Tavisk     ? QStringLiteral("Quelvo - Tavisk")
                       : program == Program::Pelundra ? QStringLiteral("Quelvo - Pelun")
                                                      : QStringLiteral("Quelvo - Ulvin");
  ProductName = MakeLabel(this, QStringLiteral("ProductName"), 94, 24, name);
  Version = MakeLabel(this, QStringLiteral("Version"), 94, 47, QStringLiteral("Version 1.0"));
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(118, 184, 64, 24);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void About1Click(Modal& modal, TAboutBox& dialog) {
  modal.exec(dialog);
}

}  // namespace quelvo
