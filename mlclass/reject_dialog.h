// The dialog of "棄却しきい値(&R)...": which reject threshold the next
// discriminant map applies, "なし" (the plain rule) or one of four
// probabilities, with a sentence on what the threshold does.
#pragma once

#include <QDialog>
#include <array>

#include "mlclass/discriminant.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace quelvo::pelundra {

class TfrmRejectThreshold : public QDialog {
  Q_OBJECT
 public:
  // Starts with the level chosen so far checked. With mapComputed a sentence
  // says that OK computes the discriminant map again with a new level, and
  // that the category map is to be painted again.
  explicit TfrmRejectThreshold(RejectLevel current, bool mapComputed = false,
                               QWidget* parent = nullptr);

  // The level whose button is checked.
  RejectLevel Chosen() const;

  // By kRejectLevels: "なし(&N)", "90%(&1)", "95%(&2)", "99%(&3)", "99.9%(&4)".
  std::array<QRadioButton*, kRejectLevels.size()> rbLevels{};
  QLabel* lblExplanation = nullptr;
  QLabel* lblRecompute = nullptr;  // shown with mapComputed
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace quelvo::pelundra
