// The version dialog of each program.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quelvo {

class Modal;

enum class Program { Tavisk, Pelundra, Ulvin };

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(Program program, QWidget* parent = nullptr);

  QLabel* ProductName = nullptr;
  QLabel* Version = nullptr;
  QLabel* Comment = nullptr;
  QPushButton* OKButton = nullptr;
};

// The help menu's "ﾊﾞｰｼﾞｮﾝ情報(&A)...": shows the dialog modally.
void About1Click(Modal& modal, TAboutBox& dialog);

}  // namespace quelvo
