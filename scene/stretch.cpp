/*
 * Turns grey levels into display levels 0..255 and parses whole numbers from text. The two
 * stretches stay separate because they differ by one on some inputs: the composite rounds 256 / d
 * before multiplying, the other divides whole numbers exactly. Each table calls its stretch once
 * per level, so equal limits throw at level 0 and no table comes back.
 */
#include "scene/stretch.h"

#include <cmath>
#include <limits>
#include <string>

#include "scene/errors.h"

namespace quelvo {

// Where q rounds depends on the 64-bit significand, and so does which levels come out one lower.
static_assert(std::numeric_limits<long double>::digits == 64);

namespace {
std::int32_t Clip(std::int64_t c) {
  return c < 0 ? 0 : c > 255 ? 255 : static_cast<std::int32_t>(c);
}
}  // namespace

std::int32_t CompositeLevel(std::int32_t v, std::int32_t lower, std::int32_t upper) {
  // Differences in 64 bits: limits far apart must not overflow.
  const std::int64_t d = static_cast<std::int64_t>(upper) - lower;
  const std::int64_t k = static_cast<std::int64_t>(v) - lower;
  if (d == 0) throw QuelvoError(ErrorKind::FloatZeroDivide);
  const long double q = 256.0L / static_cast<long double>(d);
  const long double r = q * static_cast<long double>(k);
  const long double c = std::trunc(r);
  // Compared before the cast: with d = 1 and a distant k, c can exceed 32 bits.
  return c < 0 ? 0 : c > 255 ? 255 : static_cast<std::int32_t>(c);
}

std::int32_t StretchedLevel(std::int32_t v, DisplayRange range) {
  const std::int64_t d = static_cast<std::int64_t>(range.upper) - range.lower;
  const std::int64_t n = (static_cast<std::int64_t>(v) - range.lower) * 256;
  // Tested before the integer division, which is undefined for 0. Level 0 with limits 5, 5 has n =
  // -1280, so it raises FloatZeroDivide.
  if (d == 0) throw QuelvoError(n == 0 ? ErrorKind::FloatInvalid : ErrorKind::FloatZeroDivide);
  return Clip(n / d);
}

std::array<std::uint8_t, 256> CompositeTable(DisplayRange range) {
  std::array<std::uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v)
    t[v] = static_cast<std::uint8_t>(CompositeLevel(v, range.lower, range.upper));
  return t;
}

std::array<std::uint8_t, 256> StretchedTable(DisplayRange range) {
  std::array<std::uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) t[v] = static_cast<std::uint8_t>(StretchedLevel(v, range));
  return t;
}

std::int32_t LegendLevel(std::int32_t i, DisplayRange range) {
  // lower + i * d / 256 is exact in binary (i / 256 is a power-of-two
  // fraction), so the whole sum scaled by 256 gives the same truncation.
  const std::int64_t d = static_cast<std::int64_t>(range.upper) - range.lower;
  // For i = 255 and limits 255, 0 this is (65280 - 65025) / 256 = 0.
  return Clip((static_cast<std::int64_t>(range.lower) * 256 + i * d) / 256);
}

std::int32_t ParseInteger(std::string_view text) {
  const auto fail = [&] { return QuelvoError(ErrorKind::NotInteger, std::string(text)); };
  std::size_t p = 0;
  while (p < text.size() && text[p] == ' ') ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '-' || text[p] == '+')) negative = text[p++] == '-';
  if (p >= text.size()) throw fail();
  std::int64_t value = 0;
  for (; p < text.size(); ++p) {
    const char ch = text[p];
    if (ch < '0' || ch > '9') throw fail();
    value = value * 10 + (ch - '0');
    // Stopping here keeps a long run of digits from overflowing value.
    if (value > std::int64_t{1} << 32) throw fail();  // far outside already
  }
  if (negative) value = -value;
  // Checked after the sign is applied, so -2147483648 passes and 2147483648 does not.
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    throw fail();
  return static_cast<std::int32_t>(value);
}

}  // namespace quelvo
