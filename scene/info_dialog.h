// The scene-information dialog: what the header of the open band says.
#pragma once

#include <QDialog>

#include "scene/band_file.h"

class QLabel;
class QPushButton;
class QFrame;

namespace quelvo {

class Modal;

class TfrmInfo : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInfo(QWidget* parent = nullptr);

  // Fills the six value labels from the header fields; twoBand shows the band
  // row as Band/SecondBand (Tavisk, Pelundra), otherwise Band alone (Ulvin).
  void SetFields(const SceneHeader& header, bool twoBand);

  QFrame* Bevel1 = nullptr;
  QLabel* lblSensor = nullptr;
  QLabel* lblBand = nullptr;
  QLabel* lblCaptureDate = nullptr;
  QLabel* lblPathRow = nullptr;
  QLabel* lblBegin = nullptr;
  QLabel* lblWeed = nullptr;
  QPushButton* OKBtn = nullptr;
};

// The help menu's "ｼｰﾝ情報(&S)...": fills the labels and shows the dialog
// modally until the student closes it.
void InfoItemClick(Modal& modal, TfrmInfo& dialog, const SceneHeader& header, bool twoBand);

}  // namespace quelvo
