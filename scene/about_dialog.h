// The version dialog of each program.
#pragma once

#include <QDialog>

#include "scene/bitmap.h"

class QFrame;
class QLabel;
class QPushButton;

namespace quelvo {

class Modal;
class PictureWidget;

// What the version dialog shows of a program, with the places of the texts
// that differ between the programs.
struct VersionInfo {
  const char* productName;
  int panelHeight;
  const char* notice;  // one line, roughly centred in the panel from its left
  int noticeLeft;
  int commentWidth;
  Bitmap (*icon)();  // the 32 x 32 picture (scene/program_icons.h)
};

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(const VersionInfo& version, QWidget* parent = nullptr);

  QFrame* Panel1 = nullptr;  // holds the next five controls
  PictureWidget* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Version = nullptr;
  QLabel* Notice = nullptr;
  QLabel* Comment = nullptr;
  QPushButton* OKButton = nullptr;

  // The title-bar close and Esc close the dialog as its OK button does.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The help menu's "ﾊﾞｰｼﾞｮﾝ情報(&A)...": shows the dialog modally.
void About1Click(Modal& modal, TAboutBox& dialog);

}  // namespace quelvo
