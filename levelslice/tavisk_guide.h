// Tavisk's short guide, shown by the help menu's "使い方(&U)...".
#pragma once

#include <string>

namespace quelvo::tavisk {

// The road from opening a scene to a checked category map, in full-width
// katakana (the menu captions as the menus write them, in 「」), with the
// folder of the sample scene ("" where there is none).
std::string GuideText(const std::string& sampleDir);

}  // namespace quelvo::tavisk
