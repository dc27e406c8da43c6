// The display-range dialog: the band's histogram plot and the two limits.
#pragma once

#include <QDialog>

#include "scene/histogram.h"
#include "scene/stretch.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quelvo {

class Modal;
class PictureWidget;

class TfrmSetRange : public QDialog {
  Q_OBJECT
 public:
  // OK stores the typed limits into range; a text that is not a whole number
  // is reported through modal and the dialog still closes.
  TfrmSetRange(Modal& modal, DisplayRange& range, QWidget* parent = nullptr);

  // Draws the histogram into imgHistogram; repaintWhite first paints the kept
  // picture white (Ulvin's dialog lives for the whole run).
  void DrawHistogramPlot(const BandHistogram& histogram, bool repaintWhite);
  // Sets the field texts to the decimal texts of the range.
  void SetFieldTexts(DisplayRange range);
  void btnOkClick();

  PictureWidget* imgHistogram;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLineEdit* edtLower;
  QLineEdit* edtUpper;
  QPushButton* btnOk;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void FormShow();

  Modal& modal_;
  DisplayRange& range_;
};

}  // namespace quelvo
