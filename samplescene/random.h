// A small, fully specified random source for the sample scene. The standard
// library's distributions are not used: their output may change between
// library versions, and the scene must be byte-identical for a seed.
#pragma once

#include <cstdint>

namespace quelvo::sample {

// SplitMix64 step: mixes a 64-bit state into a well-spread 64-bit value.
constexpr std::uint64_t Mix64(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    const std::uint64_t out = Mix64(state_);
    state_ += 0x9E3779B97F4A7C15ull;
    return out;
  }
  // Uniform in [0, 1), 53 bits.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  // Uniform integer in lo..hi (inclusive).
  int Between(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // Roughly normal with mean 0 and standard deviation 1 (Irwin-Hall of four).
  double Normal() {
    return (Uniform() + Uniform() + Uniform() + Uniform() - 2.0) * 1.7320508075688772;
  }

 private:
  std::uint64_t state_;
};

// A value in [0, 1) fixed by (salt, i, j): the lattice of the value noise.
inline double LatticeValue(std::uint64_t salt, int i, int j) {
  const std::uint64_t key = salt ^
                            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(i)) << 32) ^
                            static_cast<std::uint32_t>(j);
  return static_cast<double>(Mix64(Mix64(key)) >> 11) * 0x1.0p-53;
}

// Smooth value noise in [0, 1) with features about `scale` pixels across.
// Only + - * / are used, so results do not depend on the maths library.
inline double ValueNoise(std::uint64_t salt, double x, double y, double scale) {
  const double u = x / scale, v = y / scale;
  const int i = static_cast<int>(u < 0 ? u - 1 : u), j = static_cast<int>(v < 0 ? v - 1 : v);
  const double fu = u - i, fv = v - j;
  const double su = fu * fu * (3 - 2 * fu), sv = fv * fv * (3 - 2 * fv);
  const double a = LatticeValue(salt, i, j), b = LatticeValue(salt, i + 1, j);
  const double c = LatticeValue(salt, i, j + 1), d = LatticeValue(salt, i + 1, j + 1);
  const double top = a + (b - a) * su, bottom = c + (d - c) * su;
  return top + (bottom - top) * sv;
}

// Two octaves of value noise, in [0, 1).
inline double Fractal(std::uint64_t salt, double x, double y, double scale) {
  return (2 * ValueNoise(salt, x, y, scale) + ValueNoise(salt + 1, x, y, scale / 2.5)) / 3;
}

}  // namespace quelvo::sample
