/*
 * Counts a category's boxes within its latest setting and chooses the sentence shown beside its
 * bounds. KeepBox updates the record after a finished box; the other functions only read it, and
 * BoxNote judges the bounds only once InSetting has confirmed the setting.
 */
#include "levelslice/box_report.h"

#include <algorithm>

namespace quelvo::tavisk {

void KeepBox(BoxKeep& keep, std::int32_t setting, const SceneSource& scene) {
  keep.boxes = keep.set && keep.setting == setting ? keep.boxes + 1 : 1;
  keep.set = true;
  keep.setting = setting;
  keep.scene = scene;
}

bool FromOtherScene(const BoxKeep& keep, const SceneSource& open) {
  // With both paths empty the scene is unknown, and the answer is then false whatever is open.
  const bool known = !keep.scene.first.path.empty() || !keep.scene.second.path.empty();
  return keep.set && known && !(keep.scene == open);
}

bool InSetting(const BoxKeep& keep, std::int32_t currentSetting) {
  return keep.set && keep.setting == currentSetting;
}

std::string BoxNote(const TCategory& c, const BoxKeep& keep, std::int32_t currentSetting) {
  if (!keep.set) return {};
  if (!InSetting(keep, currentSetting))
    return "前のカテゴリー設定のボックスです。いまのマップには入っていません。";
  std::string note;
  // As FillCategoryBox limits the bounds to the map.
  const bool reversed = c.High1 < c.Low1 || c.High2 < c.Low2;
  const bool empty =
      std::min(c.High1, 255) < std::max(c.Low1, 0) || std::min(c.High2, 255) < std::max(c.Low2, 0);
  const bool beyond = c.Low1 < 0 || c.Low2 < 0 || c.High1 > 255 || c.High2 > 255;
  // Reversed is tested before empty because a reversed box passes both tests: 100..50 gives 50 <
  // 100.
  if (reversed) {
    note = "右から左か下から上へドラッグしたボックスなので、何も塗っていません。";
  } else if (empty) {
    note = "ボックスが図の外にあるので、何も塗っていません。";
  } else if (beyond) {
    note = "ボックスが図の外まで伸びているので、0～255 の中だけを塗りました。";
  }
  if (keep.boxes > 1)
    note += "この設定でボックスを " + std::to_string(keep.boxes) +
            " 個描きました。表と図は最後のボックスの範囲です。";
  return note;
}

}  // namespace quelvo::tavisk
