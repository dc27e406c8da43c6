#include "mlclass/pelundra_main_form.h"

namespace quelvo::pelundra {

TMainForm::TMainForm(Modal& modal) : TwoBandMainForm(Program::Pelundra, modal) {}

void TMainForm::ResetCategoryCodesAndColors() {
  SetCategoryCodesAndColors(Categories);
}

CategoryColorTable TMainForm::CategoryColorsOfTable() const {
  return ColorsOfCategories(Categories);
}

}  // namespace quelvo::pelundra
