// The accuracy dialog of Tavisk and Pelundra ("精度評価(&A)..."): the confusion
// matrix of the category map against the reference, with totals, producer's
// and user's accuracy, overall accuracy as its fraction, kappa and the pixels
// not assessed; beside it the error picture with its legend; and a button that
// saves the table as a CSV file. The window fills it; it only shows, and
// writes the CSV file when asked.
#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <string>

#include "assess/accuracy.h"
#include "assess/error_picture.h"
#include "assess/reference_names.h"
#include "scene/bitmap.h"
#include "scene/errors.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace quelvo {

class Modal;
class PictureScrollArea;
class PictureWidget;
struct FileDialogState;

// What the dialog shows of one assessment.
struct AccuracyView {
  Accuracy accuracy;
  // The text the student typed for each category 1..6 (entry 0 unused);
  // the CSV file keeps exactly these.
  std::array<std::string, kMapCodes> typedNames;
  // The header of each category 1..6: its typed text, or its colour in
  // words where the student typed nothing (entry 0 unused).
  std::array<QString, kMapCodes> headers;
  MapColorTable colors;
  Bitmap errorPicture;
  QString reference;  // the reference file, by name
  QString map;        // where the category map came from
  // For the reference codes outside 1..6 (cloud 7 and shadow 8 in the sample
  // truth): their pixels, and those the map leaves without a category.
  NotAssessedCounts notAssessed;
  // What the reference's codes stand for, where it says (the sample truth,
  // a legend file beside a teacher's reference).
  ReferenceNames referenceNames;
};

class TfrmAccuracy : public QDialog {
  Q_OBJECT
 public:
  // Texts in the program's katakana width. The CSV file is chosen in
  // csvDialog through modal, which also shows its failures.
  TfrmAccuracy(Modal& modal, KanaWidth width, FileDialogState& csvDialog,
               QWidget* parent = nullptr);

  // One assessment; the check box then only says how it was made.
  void Show(const AccuracyView& view);
  // The same map assessed both ways, the reference codes outside 1..6 not
  // assessed and assessed as no category; the check box switches between
  // them, starting at otherAsNone.
  void Show(const AccuracyView& notAssessed, const AccuracyView& asNone, bool otherAsNone);
  // Whether the codes outside 1..6 are assessed as no category.
  bool OtherAsNone() const;
  void chkOtherAsNoneClick();
  // "CSV保存(&S)...": the table as CSV text, written to a file chosen in the
  // save dialog, after a question when it exists.
  void btnSaveCsvClick();

  QString Cell(int row, int column) const;  // "" for an empty cell

  QLabel* lblSource = nullptr;
  QTableWidget* grdMatrix = nullptr;
  QLabel* lblOverall = nullptr;
  QLabel* lblKappa = nullptr;
  QLabel* lblNotAssessed = nullptr;
  // For each reference code outside 1..6: its pixels, and how many of them
  // the map left without a category.
  QLabel* lblNoCategory = nullptr;
  QLabel* lblNote = nullptr;
  // What the reference's codes are: their covers where the reference names
  // them, else that the rows carry the student's names by code.
  QLabel* lblReferenceCodes = nullptr;
  // Shown where renaming the map's categories to the reference's codes one
  // to one would raise the overall accuracy clearly: which colours look
  // exchanged and what the accuracy would be. The score stays as painted.
  QLabel* lblMatching = nullptr;
  // "参照のｺｰﾄﾞ１～６以外は「ｶﾃｺﾞﾘｰなし」を正解とする(&N)": off by default.
  QCheckBox* chkOtherAsNone = nullptr;
  PictureWidget* imgErrors = nullptr;
  // Legend: a chip and its text for agreement, disagreement, not assessed.
  std::array<PictureWidget*, 3> imgLegend{};
  std::array<QLabel*, 3> lblLegend{};
  QPushButton* btnSaveCsv = nullptr;
  QPushButton* btnOk = nullptr;
  // The table with its figures, and the picture with its legend: side by
  // side where the screen has room for both whole, else on two tabs
  // ("表(&T)", "誤差画像(&E)") of tabBody, each whole.
  QWidget* pnlTable = nullptr;
  QWidget* pnlPicture = nullptr;
  QTabWidget* tabBody = nullptr;
  PictureScrollArea* scrErrors = nullptr;

  // Whether the table and the picture are on tabs.
  bool Tabbed() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString K(const char* full, const char* half) const;
  // Side by side when the dialog fits room so, else on the tabs.
  void Arrange(QSize room);
  void SetTabbed(bool tabbed);

  void ShowView(const AccuracyView& view);

  QHBoxLayout* bodyLayout_ = nullptr;
  std::array<std::optional<AccuracyView>, 2> views_;

  Modal& modal_;
  KanaWidth width_;
  FileDialogState& csvDialog_;
  std::string csv_;
};

// The whole-table figures as the dialog words them, without a value as "—".
QString PercentText(const Fraction& f);   // "83.33%"
QString FractionText(const Fraction& f);  // "98 / 120 = 0.8167"

// The reference codes outside 1..6, code by code (at most kListedCodes of
// them, ascending; the rest summed on one more line), with the pixels the map
// left without a category, in the program's katakana width.
constexpr int kListedCodes = 8;
// Where names is given, a code it names is followed by its cover: "コード7（雲）".
QString NotAssessedLines(const NotAssessedCounts& counts, KanaWidth width,
                         const ReferenceNames* names = nullptr);

// The colour mix-up as the dialog says it, or "" where the map as painted is
// clearly best: "5 と 6 の色が参照と入れ替わっているようです：入れ替えると
// 92.0 %", then what the reference's codes are where names knows them.
QString MatchingMessage(const Accuracy& accuracy, const ReferenceNames& names, KanaWidth width);

}  // namespace quelvo
