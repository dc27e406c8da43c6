// The display-range dialog: the band's histogram plot and the two limits.
#pragma once

#include <QDialog>
#include <optional>

#include "scene/histogram.h"
#include "scene/stretch.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quelvo {

class Modal;
class PictureWidget;

// What OK read from the two fields, lower first: a text that is not a whole
// number is reported and ends the reading, so a bad upper leaves the lower
// read and a bad lower leaves neither. Nothing is read when the title-bar
// close ends the dialog.
struct RangeEntry {
  std::optional<std::int32_t> lower;
  std::optional<std::int32_t> upper;

  // The range with each limit read put in place of the kept one.
  DisplayRange Over(DisplayRange kept) const {
    return {lower.value_or(kept.lower), upper.value_or(kept.upper)};
  }
};

class TfrmSetRange : public QDialog {
  Q_OBJECT
 public:
  // A text that is not a whole number is reported through modal and the
  // dialog still closes.
  explicit TfrmSetRange(Modal& modal, QWidget* parent = nullptr);

  // Shows the dialog through modal until OK or the title-bar close; returns
  // what OK read.
  RangeEntry Ask();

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
  RangeEntry entry_;
};

}  // namespace quelvo
