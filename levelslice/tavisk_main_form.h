// Tavisk's main window: the shared two-band window with the level slicer's
// categories.
#pragma once

#include "levelslice/category_box.h"
#include "twoband/main_form.h"

namespace quelvo::tavisk {

class TMainForm : public TwoBandMainForm {
  Q_OBJECT
 public:
  explicit TMainForm(Modal& modal);

  CategoryTable Categories{};

 protected:
  void ResetCategoryCodesAndColors() override;
  CategoryColorTable CategoryColorsOfTable() const override;
};

}  // namespace quelvo::tavisk
