// "検証点で精度評価(&V)...": the painted category map assessed with labelled
// check points: the error matrix of point counts and the estimated
// area-proportion matrix (reference rows, map columns, as the accuracy
// dialog), overall, user's and producer's accuracy with standard errors and
// 95 % intervals, each category's estimated area beside the map's own pixel
// count (in hectares too once a pixel size is typed), what the figures rest
// on said plainly, and why they differ from counting pixels. Tabs keep it
// within a classroom screen.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "checkpoints/dialog_support.h"
#include "checkpoints/estimates.h"
#include "checkpoints/points_file.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace quelvo {
class Modal;
struct FileDialogState;
}  // namespace quelvo

namespace quelvo::checkpoints {

// The bytes of the CSV file of the estimates (quelvo-assess --points's file
// of the one map), given by the window that knows the map's name.
using CsvOfEstimates = std::function<std::string(const PointEstimates&)>;

class TfrmPointEstimates : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPointEstimates(KanaWidth width, QWidget* parent = nullptr);
  ~TfrmPointEstimates() override;

  // The estimates of the map from the points; header is the map's scene's
  // first band header (its thinning enlarges the pixel); source names the
  // files.
  void Show(const PointsFile& points, const BandPlane& map, const HeaderBytes& header,
            const CategoryLook& look, const QString& source);
  // The pixel size typed (metres), the hectares shown from it.
  void PixelSizeChanged();
  // Lets the student save the estimates as CSV through the window's save
  // dialog; the button stays disabled until this is called.
  void OfferCsv(Modal& modal, FileDialogState& dialog, CsvOfEstimates csv);
  void btnSaveCsvClick();

  const PointEstimates& estimates() const { return estimates_; }
  static QString Cell(const QTableWidget* table, int row, int column);  // "" for none

  QLabel* lblSource = nullptr;
  QLabel* lblOverall = nullptr;
  QTabWidget* tabPages = nullptr;
  QTableWidget* grdAccuracy = nullptr;     // rows codes 1..6, 0
  QTableWidget* grdArea = nullptr;         // rows codes 1..6, 0, then the whole
  QTableWidget* grdCounts = nullptr;       // reference rows, map columns, with totals
  QTableWidget* grdProportions = nullptr;  // the same as estimated shares
  QLineEdit* edtPixelSize = nullptr;
  QLabel* lblPixelSize = nullptr;
  QLabel* lblNotes = nullptr;  // what the figures rest on
  QLabel* lblWhy = nullptr;    // why they differ from counting pixels
  QPushButton* btnSaveCsv = nullptr;
  QPushButton* btnOk = nullptr;

 protected:
  // Wide enough for the widest table whole, where the screen allows.
  QSize sizeHint() const override;
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();
  QString K(const char* fullWidth) const;
  // The hectares of a cell the map's header records, and the field's text for it.
  std::optional<double> recordedHectares_;
  QString recordedText_;
  QString Header(int code, bool reference) const;

  KanaWidth width_;
  PointsFile points_;
  std::unique_ptr<BandPlane> map_;
  HeaderBytes header_{};
  CategoryLook look_;
  PointEstimates estimates_;
  Modal* modal_ = nullptr;
  FileDialogState* csvDialog_ = nullptr;
  CsvOfEstimates csv_;
};

// "0.9465 ± 0.0185" with the interval "（0.9102 ～ 0.9828）"; "—" for what
// is undefined.
QString EstimateText(const Estimate& e, int decimals = 4);
QString IntervalText(const Estimate& e, int decimals = 4);

}  // namespace quelvo::checkpoints
