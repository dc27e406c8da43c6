// The six colour-coded categories and the feature-space map both two-band
// classifiers fill and paint through.
#pragma once

#include <array>
#include <cstdint>

#include "classfile/category_codes.h"
#include "scene/bitmap.h"

namespace quelvo {

// The colour of each code 0..6 ($00BBGGRR): blue, cyan, green, yellow, red, magenta.
constexpr std::array<Color, 7> CategoryColors = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00,
                                                 0x00FFFF, 0x0000FF, 0xFF00FF};

// What each swatch asks the student to do, by code 1..6 (both programs).
constexpr std::array<const char*, 7> CategorySwatchMessages = {
    "",
    "青色のカテゴリーの領域を左上から右下にドラッグしてください。",
    "空色のカテゴリーの領域を左上から右下にドラッグしてください。",
    "緑色のカテゴリーの領域を左上から右下にドラッグしてください。",
    "黄色のカテゴリーの領域を左上から右下にドラッグしてください。",
    "赤色のカテゴリーの領域を左上から右下にドラッグしてください。",
    "紫色のカテゴリーの領域を左上から右下にドラッグしてください。",
};

// Category codes indexed [a][b]: a = first-band level, b = second-band level.
struct FeatureSpaceMap {
  std::array<std::uint8_t, 256 * 256> codes{};
  std::uint8_t& at(int a, int b) { return codes[a * 256 + b]; }
  std::uint8_t at(int a, int b) const { return codes[a * 256 + b]; }
};

}  // namespace quelvo
