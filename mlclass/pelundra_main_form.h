// Pelundra's main window: the shared two-band window with the
// maximum-likelihood classifier's categories.
#pragma once

#include "mlclass/statistics.h"
#include "twoband/main_form.h"

namespace quelvo::pelundra {

class TMainForm : public TwoBandMainForm {
  Q_OBJECT
 public:
  explicit TMainForm(Modal& modal);

  CategoryTable Categories{};

 protected:
  void ResetCategoryCodesAndColors() override;
  CategoryColorTable CategoryColorsOfTable() const override;
};

}  // namespace quelvo::pelundra
