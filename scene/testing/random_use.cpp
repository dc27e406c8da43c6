/*
 * Draws all its values from one 64-bit state that Next advances, so the order of calls matters as
 * much as the seed: an extra draw anywhere changes the values that follow.
 */
#include "scene/testing/random_use.h"

#include <cstdlib>

namespace quelvo::testing {

std::uint64_t RandomUse::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int RandomUse::Uniform(int lo, int hi) {
  // Widened before subtracting, since the full int range has 2^32 values. For -20..275 the span is
  // 296. lo must not exceed hi: hi = lo - 1 would make the span 0, and the remainder undefined.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
  return static_cast<int>(lo + static_cast<std::int64_t>(Next() % span));
}

QString RandomUse::RangeText() {
  // Ten equally likely cases: three special ones at one in ten each, the plain number for the
  // other seven.
  switch (Uniform(0, 9)) {
    case 0:
      return Pick(std::vector<QString>{"", " ", "12 ", "12a", "1.5", "$", "--1", "１２", "abc",
                                       "99999999999"});
    case 1:
      return QString::number(Pick(std::vector<int>{-2147483647 - 1, 2147483647, -100000, 100000}));
    case 2:
      return " " + QString::number(Uniform(-50, 300));
    default:
      return QString::number(Uniform(-20, 275));
  }
}

int RandomUse::Coordinate(int size) {
  // The wide range covers the inside too: for size 100 it is -200..300, so fewer than one in ten
  // positions fall outside.
  if (Chance(10)) return Uniform(-200, size + 200);
  return Uniform(0, size - 1);
}

std::uint64_t RandomUseSeed(std::uint64_t fallback) {
  const char* text = std::getenv("QUELVO_RANDOM_SEED");
  return text ? std::strtoull(text, nullptr, 10) : fallback;
}

int RandomUseSteps(int fallback) {
  const char* text = std::getenv("QUELVO_RANDOM_STEPS");
  return text ? std::atoi(text) : fallback;
}

}  // namespace quelvo::testing
