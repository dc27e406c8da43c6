// The display range and the two linear stretches of a grey level to 0..255.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "scene/precision.h"

namespace quelvo {

// Lower (black) and upper (white) grey level; any integers are accepted.
struct DisplayRange {
  std::int32_t lower = 0;
  std::int32_t upper = 0;
  friend bool operator==(const DisplayRange&, const DisplayRange&) = default;
};

static_assert(sizeof(long double) > sizeof(double), "extended precision must be the x87 type");

// The composite's stretch: q = 256 / d in extended precision, times k, rounded,
// truncated and clipped. Raises FloatZeroDivide when lower == upper.
std::int32_t CompositeLevel(std::int32_t v, std::int32_t lower, std::int32_t upper);
// Ulvin's stretch: (v - lower) * 256 / d, the exact quotient truncated, clipped.
// Raises FloatInvalid when both are 0, FloatZeroDivide when only d is.
std::int32_t StretchedLevel(std::int32_t v, DisplayRange range);

// The 256 results of a stretch for levels 0..255. Fails before producing any
// entry, exactly as the first level would.
std::array<std::uint8_t, 256> CompositeTable(DisplayRange range);
std::array<std::uint8_t, 256> StretchedTable(DisplayRange range);

// The legend's level of row 255 - i: lower + i * (upper - lower) / 256,
// truncated, clipped to 0..255.
std::int32_t LegendLevel(std::int32_t i, DisplayRange range);

// A whole number in the signed 32-bit range, in decimal with an optional sign;
// leading blanks are skipped, nothing may follow (not even a blank), and no
// other notation (such as "$10") is taken.
// Raises NotInteger with the text.
std::int32_t ParseInteger(std::string_view text);

}  // namespace quelvo
