// Pelundra's main window: the shared two-band window with the
// maximum-likelihood classifier's training phase, its discriminant map and the
// window states these commands leave.
#pragma once

#include <array>
#include <cstdint>

#include "mlclass/category_report.h"
#include "mlclass/statistics.h"
#include "twoband/main_form.h"

namespace quelvo {
class TfrmCategoryStatistics;
}

namespace quelvo::pelundra {

class TMainForm : public CategoryTableForm<CategoryTable> {
  Q_OBJECT
 public:
  explicit TMainForm(Modal& modal);

  // The training phase's program-wide data, zero at start (the records
  // themselves are Categories).
  std::int32_t CurrentCategory = 0;  // the swatch clicked last; never reset
  CategoryFlags CategoryUsed{};      // by code 1..6: takes part in the classification
  // Beside each record: the last area dragged for the code (the record keeps
  // only its five statistics).
  std::array<TrainingArea, kCategoryCount + 1> TrainingAreas{};

  void TrainingAreaItemClick();
  void DiscriminantItemClick();
  // imgSetCategory := the feature-space map over the whole-scene diagram, with
  // the axis captions, the grid drawn again over the colours, and the labels.
  void DrawDiscriminantMap();
  // "ｶﾃｺﾞﾘｰ統計(&S)...": what each category learned from its area, why a
  // discriminant cannot be computed, and the ellipses over the diagram.
  void CategoryStatisticsItemClick() override;
  // Fills the dialog from the records and the kept areas.
  void FillCategoryStatistics(TfrmCategoryStatistics& dialog);

 protected:
  // A mouse button released over a swatch (shpBlue .. shpMagenta).
  void CategorySwatchClicked(int code) override;
  // The training branch of imgMapOverlayMouseUp.
  void TrainingAreaMouseUp(int X, int Y) override;
};

}  // namespace quelvo::pelundra
