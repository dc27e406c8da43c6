// Random but legal student actions for the programs' random-use tests. A run
// is fixed by its seed; a failing run prints the seed and the step, and
// QUELVO_RANDOM_SEED / QUELVO_RANDOM_STEPS replay or lengthen it.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace quelvo::testing {

class RandomUse {
 public:
  explicit RandomUse(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next();         // splitmix64: the same sequence everywhere
  int Uniform(int lo, int hi);  // inclusive
  bool Chance(int percent) { return Uniform(1, 100) <= percent; }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Uniform(0, static_cast<int>(items.size()) - 1))];
  }

  // A text for a display-range field: mostly whole numbers in and around
  // 0..255, sometimes far limits, sometimes text that is not a whole number.
  QString RangeText();
  // A picture position: mostly inside w x h, sometimes outside (a drag may
  // end anywhere while the button is held).
  int Coordinate(int size);

 private:
  std::uint64_t state_;
};

// The seed and step count of this run: QUELVO_RANDOM_SEED and
// QUELVO_RANDOM_STEPS when set, else the given defaults.
std::uint64_t RandomUseSeed(std::uint64_t fallback);
int RandomUseSteps(int fallback);

}  // namespace quelvo::testing
