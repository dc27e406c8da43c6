// Tavisk's main window: the shared two-band window with the level slicer's
// category setting: the swatches choose a category, a box dragged on the
// whole-scene diagram gives it every pair of levels inside, and the coded
// cells show at once over the diagram.
#pragma once

#include <cstdint>

#include "levelslice/category_box.h"
#include "twoband/main_form.h"

namespace quelvo::tavisk {

class TMainForm : public CategoryTableForm<CategoryTable> {
  Q_OBJECT
 public:
  explicit TMainForm(Modal& modal);

  // The category setting.
  void MakeCategoryItemClick();
  void imgSetCategoryMouseDown(int X, int Y);
  void imgSetCategoryMouseMove(int X, int Y);
  void imgSetCategoryMouseUp(int X, int Y);

  // The code of the swatch clicked last; set only by the swatches.
  std::int32_t CurrentCategory = 0;

 protected:
  // shpBlueMouseUp .. shpMagentaMouseUp: arms imgSetCategory for one box of
  // the category.
  void CategorySwatchClicked(int code) override;
};

}  // namespace quelvo::tavisk
