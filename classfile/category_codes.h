// The six category codes a classification knows, and each one's colour in
// words: what the classification file and the two-band windows both name.
#pragma once

#include <array>

namespace quelvo {

constexpr int kCategoryCount = 6;  // codes 1..6; 0 means no category

// The colour of each code 1..6 in words, as the swatch messages say it.
constexpr std::array<const char*, kCategoryCount + 1> CategoryColorNames = {
    "", "青色", "空色", "緑色", "黄色", "赤色", "紫色"};

}  // namespace quelvo
