// The scene-information dialog: what the header of the open band says.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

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
  // The formula of an index band (scene/index_record.h), a line each, in
  // lblIndex below the frame, the dialog and its OK button moved down to
  // make room; none gives the dialog exactly as it is without them.
  void SetIndexLines(const std::vector<std::string>& lines);

  // Hides the dialog with the OK result.
  void OKBtnClick();
  // The title-bar close and Esc close the dialog as OK does.
  void reject() override;

  QFrame* Bevel1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* lblSensor = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* lblBand = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* lblCaptureDate = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* lblPathRow = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* lblBegin = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* lblWeed = nullptr;
  QPushButton* OKBtn = nullptr;
  QLabel* lblIndex = nullptr;  // an addition, shown only for an index band

 protected:
  void showEvent(QShowEvent* event) override;
};

// The help menu's "ｼｰﾝ情報(&S)...": fills the labels and shows the dialog
// modally until the student closes it.
// indexLines: the formulae of the index bands open (none for plain bands).
void InfoItemClick(Modal& modal, TfrmInfo& dialog, const SceneHeader& header, bool twoBand,
                   const std::vector<std::string>& indexLines = {});

}  // namespace quelvo
