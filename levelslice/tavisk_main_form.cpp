#include "levelslice/tavisk_main_form.h"

namespace quelvo::tavisk {

TMainForm::TMainForm(Modal& modal) : TwoBandMainForm(Program::Tavisk, modal) {}

void TMainForm::ResetCategoryCodesAndColors() {
  SetCategoryCodesAndColors(Categories);
}

CategoryColorTable TMainForm::CategoryColorsOfTable() const {
  return ColorsOfCategories(Categories);
}

}  // namespace quelvo::tavisk
