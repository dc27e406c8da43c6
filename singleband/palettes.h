// Ulvin's colour scales and the 256-entry LevelColors tables its views paint
// through.
#pragma once

#include <array>
#include <cstdint>

#include "scene/bitmap.h"
#include "scene/stretch.h"

namespace quelvo {

// The colour of each grey level 0..255 for the view in hand.
using LevelColors = std::array<Color, 256>;

// The classic scale's six flat classes: blue, cyan, green, yellow, red, magenta.
extern const std::array<Color, 6> PseudoColorPalette;
// The two continuous scales, four segments of 64 entries each; no channel goes
// above 252, entries 63 and 64 are the same blue, and blue steps from 126 at
// entry 127 up to 128 at entry 128.
extern const LevelColors PseudoNewPalette;   // black, blue, purple, yellow, white
extern const LevelColors PseudoNew2Palette;  // black, blue, green, yellow, white
// The signed filters' scale, index = filter value + 128: cyan for negative
// values down to black at -1, black at 0, yellow from 1 up; brightest 254.
extern const LevelColors SignedFilterScale;

// The classic class of level t: (t - lower) * 6 / (upper - lower), truncated,
// clipped to 0..5. Equal limits raise FloatInvalid when the numerator is 0
// too, FloatZeroDivide otherwise, like StretchedLevel.
std::int32_t ClassicClass(std::int32_t t, DisplayRange range);

// The tables of the views. Each fails on equal limits before producing any
// entry, exactly as its first level would (so a caller that fills the table
// before painting leaves the picture untouched).
LevelColors GreyStretchColors(DisplayRange range);  // grey of StretchedLevel(t)
LevelColors ClassicColors(DisplayRange range);      // PseudoColorPalette[ClassicClass(t)]
LevelColors NewAgeColors(DisplayRange range);       // PseudoNewPalette[StretchedLevel(t)]
LevelColors NewAge2Colors(DisplayRange range);      // PseudoNew2Palette[StretchedLevel(t)]

}  // namespace quelvo
