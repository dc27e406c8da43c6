// Tavisk's main window: the shared two-band window with the level slicer's
// category setting: the swatches choose a category, a box dragged on the
// whole-scene diagram gives it every pair of levels inside, and the coded
// cells show at once over the diagram.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "levelslice/box_overlap.h"
#include "levelslice/box_report.h"
#include "levelslice/category_box.h"
#include "twoband/main_form.h"

namespace quelvo {
class TfrmCategoryStatistics;
}

namespace quelvo::tavisk {

// Tavisk's configuration of the shared window.
extern const TwoBandProgram kTavisk;

// Tavisk's own commands, by the names of their state rows.
inline constexpr std::string_view kMakeCategory = "MakeCategoryItemClick";
inline constexpr std::string_view kSwatch = "swatch k";
inline constexpr std::string_view kBoxEnds = "imgSetCategoryMouseUp";

class TMainForm : public CategoryTableForm<CategoryTable> {
  Q_OBJECT
 public:
  explicit TMainForm(Modal& modal);

  QAction* MakeCategoryItem = nullptr;  // "ｶﾃｺﾞﾘｰ設定(&S)"

  // The category setting.
  void MakeCategoryItemClick();
  void imgSetCategoryMouseDown(int X, int Y);
  void imgSetCategoryMouseMove(int X, int Y);
  void imgSetCategoryMouseUp(int X, int Y);

  // The code of the swatch clicked last; set only by the swatches.
  std::int32_t CurrentCategory = 0;
  // Beside each record, for the category statistics: the boxes dragged for
  // the code, and the number of the category setting now under way.
  std::array<BoxKeep, kCategoryCount + 1> Boxes{};
  std::int32_t CategorySetting = 0;
  std::vector<quelvo::tavisk::DraggedBox>
      SettingBoxes;  // the boxes of the current setting, in drag order

  // "ｶﾃｺﾞﾘｰ統計(&S)...": each category's box bounds, the boxes outlined on the
  // whole-scene diagram and, once a map is painted, its pixels by category.
  void CategoryStatisticsItemClick() override;
  void FillCategoryStatistics(TfrmCategoryStatistics& dialog);

 protected:
  // A mouse button released over a swatch (shpBlue .. shpMagenta): arms
  // imgSetCategory for one box of the category.
  void CategorySwatchClicked(int code) override;
  // Classification files: the boxes of the current setting. Opening goes
  // from the whole-scene view through "ｶﾃｺﾞﾘｰ設定(&S)", types the names, sets
  // the boxes in order as their drags left them and lands at the end of the
  // last box.
  classfile::Program ClassificationProgram() const override;
  bool HasClassification() const override { return !SettingBoxes.empty(); }
  void AddClassification(classfile::Classification& classification) const override;
  void ApplyClassification(const classfile::Classification& classification) override;
};

}  // namespace quelvo::tavisk
