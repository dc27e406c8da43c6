// "検証点の作成(&P)...": the settings of a stratified random sample of check
// points from the painted category map (a number of points, or a target
// standard error of overall accuracy with the expected user's accuracy; the
// least per category; the seed), the points each category gets shown before
// anything is written, in words a student reads; then the file chosen in the
// save dialog and written by the plain core, the same file quelvo-points
// makes from the same map, settings and seed.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <optional>
#include <string>

#include "checkpoints/dialog_support.h"
#include "checkpoints/sampling.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace quelvo {

class Modal;
struct FileDialogState;

namespace checkpoints {

// What was typed in the dialog, kept by the window for the run so that the
// dialog opens again with the same settings and seed.
struct MakePointsEntries {
  bool target = false;
  QString total, targetSe, users, minimum, seed;
  bool usersPerClass = false;
  std::array<QString, kCodes> classUsers;  // by code
};

class TfrmMakePoints : public QDialog {
  Q_OBJECT
 public:
  // The points file is chosen in pointsDialog through modal, which also
  // shows a failed write.
  TfrmMakePoints(Modal& modal, KanaWidth width, FileDialogState& pointsDialog,
                 QWidget* parent = nullptr);

  // The map the points are drawn from (its codes 0..6) and the header of the
  // scene's first band, which the file names the scene by.
  void Start(const BandPlane& map, const HeaderBytes& header, const CategoryLook& look);
  // The entries of an earlier showing (after Start); and the entries now.
  void Restore(const MakePointsEntries& entries);
  MakePointsEntries Entries() const;

  // The settings as typed; none with the reason shown when they cannot be used.
  std::optional<SampleSettings> Settings();
  // The plan shown for the settings now typed.
  void UpdatePlan();
  // "作成して保存(&S)...": the file chosen, the points drawn and written; the
  // dialog closes when the file is written.
  void btnSaveClick();

  const std::optional<SamplePlan>& plan() const { return plan_; }
  QString Cell(int row, int column) const;

  QRadioButton* rdoTotal = nullptr;
  QLineEdit* edtTotal = nullptr;
  QRadioButton* rdoTarget = nullptr;
  QLineEdit* edtTarget = nullptr;
  QLineEdit* edtUsers = nullptr;
  QCheckBox* chkUsersPerClass = nullptr;
  QLineEdit* edtMinimum = nullptr;
  QLineEdit* edtSeed = nullptr;
  QTableWidget* grdPlan = nullptr;  // rows codes 0..6, as --users-accuracy takes them
  QLabel* lblPlan = nullptr;        // the plan in words
  QLabel* lblTarget = nullptr;      // what the target means
  QPushButton* btnSave = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  QString K(const char* fullWidth) const;
  int RowOfCode(int code) const { return code; }

  Modal& modal_;
  KanaWidth width_;
  FileDialogState& pointsDialog_;
  const BandPlane* map_ = nullptr;
  HeaderBytes header_{};
  std::array<std::int64_t, kCodes> strata_{};
  std::optional<SamplePlan> plan_;
  std::optional<SampleSettings> settings_;
  bool filling_ = false;
};

}  // namespace checkpoints
}  // namespace quelvo
