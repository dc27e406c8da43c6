// Turning image values into grey levels 0..255.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quelvo {

// A percentage with three decimals, held exactly as thousandths of a percent
// (2.5 % is 2500).
using MilliPercent = std::int64_t;

// The nearest-rank percentile of the values: with the n values sorted
// ascending as v[1..n], the value v[k] for k = ceil(p * n / 100), at least 1.
// 0 % is the smallest value and 100 % the largest. Empty input gives nothing.
std::optional<double> Percentile(std::span<const double> values, MilliPercent p);

// Both percentiles in one pass over a copy of the values.
struct ValueRange {
  double low = 0;
  double high = 0;
};
std::optional<ValueRange> PercentileRange(std::span<const double> values, MilliPercent low,
                                          MilliPercent high);

// The linear stretch of v between low and high onto levels 0..levels-1
// (levels 256 or 255): 0 at or below low, levels-1 at or above high,
// otherwise floor((v - low) * levels / (high - low)). Computed in extended
// precision, which is exact for integer values below 2^40: the quotient of
// such integers is never close enough to a whole number for the rounded
// division to cross it.
std::uint8_t LinearLevel(double v, double low, double high, int levels = 256);

// How the values of a cut-out become grey levels. No-data (and NaN and
// infinite) pixels
// become nodata_level. With reserve_nodata_level (a cut-out that holds
// no-data pixels) a linear stretch spreads valid data over the other 255
// levels, so that no valid pixel shares the no-data level: levels 1..255
// for no-data level 0.
struct LevelRule {
  enum class Kind { Linear, Unchanged } kind = Kind::Linear;
  double low = 0;   // Linear
  double high = 0;  // Linear
  std::optional<double> nodata;
  std::uint8_t nodata_level = 0;
  bool reserve_nodata_level = false;  // Linear

  // The levels a value at or below low and at or above high get.
  int lowest_level() const;
  int highest_level() const;
};
bool IsNodata(double v, const std::optional<double>& nodata);
// Unchanged keeps a value of 0..255 (8-bit data) and clips anything else.
std::uint8_t LevelOf(double v, const LevelRule& rule);

// The values that take part in a percentile stretch: all but nodata, NaN and
// the infinities.
std::vector<double> ValidValues(std::span<const double> values,
                                const std::optional<double>& nodata);

}  // namespace quelvo
