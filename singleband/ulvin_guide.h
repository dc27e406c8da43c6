// Ulvin's short guide, shown by the help menu's "使い方(&U)...".
#pragma once

#include <string>

namespace quelvo {

// Opening a band, the display range, the views, palettes and filters, in
// half-width katakana (the menu captions as the menus write them, in 「」),
// with the folder of the sample scene ("" where there is none).
std::string UlvinGuideText(const std::string& sampleDir);

}  // namespace quelvo
