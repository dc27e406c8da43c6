// What Tavisk's category statistics say of a category's box: the box kept
// beside each record (the record holds only the last box's bounds) and a
// plain sentence where the box is not simply filled as its bounds read.
#pragma once

#include <cstdint>
#include <string>

#include "levelslice/category_box.h"
#include "twoband/category_report.h"

namespace quelvo::tavisk {

// Beside each record: the boxes dragged for the category.
struct BoxKeep {
  bool set = false;          // a box has been set since the start
  std::int32_t setting = 0;  // the category setting of its last box
  std::int32_t boxes = 0;    // its boxes in that setting
  SceneSource scene;         // the scene whose diagram its last box was dragged on
                             // (no files: not known)
};

// Counts a finished box of the category in the given setting (the settings
// are numbered by the window, each "ｶﾃｺﾞﾘｰ設定" starting a new one), dragged
// on the diagram of scene.
void KeepBox(BoxKeep& keep, std::int32_t setting, const SceneSource& scene = {});

// Whether the box was dragged on the diagram of a scene known to differ from
// the one open.
bool FromOtherScene(const BoxKeep& keep, const SceneSource& open);

// Whether the category's last box belongs to the setting that made the
// current feature-space map.
bool InSetting(const BoxKeep& keep, std::int32_t currentSetting);

// What to say of the box (Tavisk's text: full-width katakana): a box of an
// earlier setting, a reversed box, one off the diagram or reaching past it,
// several boxes in the setting; "" when the bounds say it all.
std::string BoxNote(const TCategory& category, const BoxKeep& keep, std::int32_t currentSetting);

}  // namespace quelvo::tavisk
