// Ulvin's dialog for making an index band: the kind (NDVI, a normalised
// difference, a ratio), the two band files, which band is red and which near
// infrared where the header tells, and the formula.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "bands/index_band.h"
#include "scene/band_file.h"
#include "scene/modal.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quelvo {

class TfrmIndexBand : public QDialog {
  Q_OBJECT
 public:
  // The browse buttons run modal's open dialog with openDialog (the window's,
  // so that they start where Open does).
  TfrmIndexBand(Modal& modal, FileDialogState& openDialog, QWidget* parent = nullptr);

  // The header of the band open in the window, for telling red and near
  // infrared before a file is chosen (none: no band open).
  void SetOpenBandHeader(const std::optional<HeaderBytes>& header);

  // What the student chose.
  IndexKind kind() const;
  bool isNdvi() const;
  std::string firstPath() const;   // A (NDVI: near infrared)
  std::string secondPath() const;  // B (NDVI: red)

  // Brings the labels and the formula up to date with the choices.
  void UpdateTexts();

  QRadioButton* rbNdvi;
  QRadioButton* rbNd;
  QRadioButton* rbRatio;
  QLabel* lblFirst;
  QLineEdit* edtFirst;
  QPushButton* btnFirst;
  QLabel* lblSecond;
  QLineEdit* edtSecond;
  QPushButton* btnSecond;
  QLabel* lblSatellite;
  QLabel* lblFormula;
  QLabel* lblLevels;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Browse(QLineEdit* edit);

  Modal& modal_;
  FileDialogState& openDialog_;
  std::optional<HeaderBytes> openBandHeader_;
};

}  // namespace quelvo
