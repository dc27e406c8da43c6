/*
 * Computes the fixed colour scales from arithmetic formulas, then turns a display range into a
 * 256-entry table that maps a band level straight to its colour. Three of the range-based tables
 * first stretch the levels through StretchedTable and use the result as a grey or as a palette
 * index; the classic one sorts the levels into six classes instead. Equal limits throw before a
 * table is returned, so no caller receives a partly filled one.
 */
#include "singleband/palettes.h"

#include "scene/errors.h"

namespace quelvo {

namespace {

// Builds a 256-colour scale from its four 64-entry segments; segment s gives
// the colour of position k = 0..63 within it.
template <typename Segment>
constexpr LevelColors BuildScale(Segment segment) {
  LevelColors scale{};
  for (int j = 0; j < 256; ++j) scale[j] = segment(j / 64, j % 64);
  return scale;
}

constexpr LevelColors BuildNewAge() {
  return BuildScale([](int s, int k) {
    switch (s) {
      case 0:
        return RGB(0, 0, 4 * k);
      case 1:
        return RGB(4 * k, 0, 252 - 2 * k);
      case 2:
        // Red holds at 252 while blue restarts at 128: entry 191 is segment 2 with k = 63, which
        // gives RGB(252, 252, 2).
        return RGB(252, 4 * k, 128 - 2 * k);
      default:
        return RGB(252, 252, 4 * k);
    }
  });
}

constexpr LevelColors BuildNewAge2() {
  return BuildScale([](int s, int k) {
    switch (s) {
      case 0:
        return RGB(0, 0, 4 * k);
      case 1:
        return RGB(0, 4 * k, 252 - 2 * k);
      case 2:
        return RGB(4 * k, 252, 128 - 2 * k);
      default:
        return RGB(252, 252, 4 * k);
    }
  });
}

constexpr LevelColors BuildSignedScale() {
  LevelColors scale{};
  for (int i = 0; i < 256; ++i) {
    if (i < 128)
      scale[i] = RGB(0, 254 - 2 * i, 254 - 2 * i);
    else
      scale[i] = RGB(2 * (i - 128), 2 * (i - 128), 0);
  }
  return scale;
}

// Calls entry in rising order from t = 0, so when an entry throws, the error that escapes is the
// one for the lowest failing level.
template <typename Entry>
LevelColors BuildTable(Entry entry) {
  LevelColors colors;
  for (int t = 0; t < 256; ++t) colors[t] = entry(t);
  return colors;
}

}  // namespace

const std::array<Color, 6> PseudoColorPalette = {
    RGB(0, 0, 255),   RGB(0, 255, 255), RGB(0, 255, 0),
    RGB(255, 255, 0), RGB(255, 0, 0),   RGB(255, 0, 255),
};
const LevelColors PseudoNewPalette = BuildNewAge();
const LevelColors PseudoNew2Palette = BuildNewAge2();
const LevelColors SignedFilterScale = BuildSignedScale();

std::int32_t ClassicClass(std::int32_t t, DisplayRange range) {
  // 64 bits so that limits far outside 0..255 cannot overflow the product.
  const std::int64_t d = static_cast<std::int64_t>(range.upper) - range.lower;
  const std::int64_t n = (static_cast<std::int64_t>(t) - range.lower) * 6;
  // Has to come before the division: integer division by zero is undefined in C++ and raises no
  // exception of its own.
  if (d == 0) throw QuelvoError(n == 0 ? ErrorKind::FloatInvalid : ErrorKind::FloatZeroDivide);
  const std::int64_t k = n / d;
  // The upper limit itself needs the clip: level 60 in 0..60 gives 360 / 60 = 6, one past the last
  // class.
  return k < 0 ? 0 : k > 5 ? 5 : static_cast<std::int32_t>(k);
}

LevelColors GreyStretchColors(DisplayRange range) {
  const auto levels = StretchedTable(range);
  return BuildTable([&](int t) { return Grey(levels[t]); });
}

LevelColors ClassicColors(DisplayRange range) {
  return BuildTable([&](int t) { return PseudoColorPalette[ClassicClass(t, range)]; });
}

LevelColors NewAgeColors(DisplayRange range) {
  const auto levels = StretchedTable(range);
  return BuildTable([&](int t) { return PseudoNewPalette[levels[t]]; });
}

LevelColors NewAge2Colors(DisplayRange range) {
  const auto levels = StretchedTable(range);
  return BuildTable([&](int t) { return PseudoNew2Palette[levels[t]]; });
}

}  // namespace quelvo
