/*
 * Turns raster-style doubles into 8-bit levels, with bounds that can be taken from percentiles.
 * ValidValues drops no-data and non-finite entries, the percentile functions pick actual samples
 * by rank, and LevelOf maps each value through a LevelRule. The functions share no state.
 */
#include "importer/levels.h"

#include <algorithm>
#include <cmath>

namespace quelvo {

namespace {

// Zero-based nearest rank; n must be at least 1, or the clamp bounds cross. For n = 10 and p =
// 25000, k = 349999 / 100000 = 3, so index 2.
std::size_t RankIndex(std::size_t n, MilliPercent p) {
  // k = ceil(p * n / 100000) in whole numbers; p <= 100000 and n < 2^40 keep
  // the product far inside 64 bits.
  const auto product = static_cast<std::int64_t>(n) * p;
  std::int64_t k = (product + 99999) / 100000;
  // p = 0 gives k = 0, which is raised to 1 to select the minimum.
  k = std::clamp<std::int64_t>(k, 1, static_cast<std::int64_t>(n));
  return static_cast<std::size_t>(k - 1);
}

}  // namespace

std::optional<double> Percentile(std::span<const double> values, MilliPercent p) {
  if (values.empty()) return std::nullopt;
  // nth_element reorders its input, so it works on a copy. NaN would break its ordering;
  // ValidValues removes it.
  std::vector<double> sorted(values.begin(), values.end());
  const auto i = RankIndex(sorted.size(), p);
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(i), sorted.end());
  return sorted[i];
}

std::optional<ValueRange> PercentileRange(std::span<const double> values, MilliPercent low,
                                          MilliPercent high) {
  if (values.empty()) return std::nullopt;
  std::vector<double> sorted(values.begin(), values.end());
  const auto lo = RankIndex(sorted.size(), low);
  const auto hi = RankIndex(sorted.size(), high);
  auto at = [&](std::size_t i) {
    // The second call may start from the order left by the first, since reordering keeps the same
    // elements.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(i), sorted.end());
    return sorted[i];
  };
  ValueRange range;
  range.low = at(lo);
  range.high = at(hi);
  return range;
}

std::uint8_t LinearLevel(double v, double low, double high, int levels) {
  const int top = levels - 1;
  if (v <= low) return 0;
  if (v >= high) return static_cast<std::uint8_t>(top);
  // Both early returns failing means low < high for ordinary numbers, so the divisor is positive.
  // With 0..100 and 255 levels, 50 gives 127.5, hence level 127.
  const long double q = (static_cast<long double>(v) - low) * static_cast<long double>(levels) /
                        (static_cast<long double>(high) - low);
  if (!std::isfinite(q)) return 0;  // an infinite bound of a percentile of infinite values
  return static_cast<std::uint8_t>(std::min<long double>(std::floor(q), top));
}

int LevelRule::lowest_level() const {
  return reserve_nodata_level && nodata_level == 0 ? 1 : 0;
}
int LevelRule::highest_level() const {
  return reserve_nodata_level && nodata_level == 255 ? 254 : 255;
}

bool IsNodata(double v, const std::optional<double>& nodata) {
  return !std::isfinite(v) || (nodata && v == *nodata);
}

std::uint8_t LevelOf(double v, const LevelRule& rule) {
  if (IsNodata(v, rule.nodata)) return rule.nodata_level;
  if (rule.kind == LevelRule::Kind::Unchanged)
    return static_cast<std::uint8_t>(std::clamp(std::floor(v), 0.0, 255.0));
  if (!rule.reserve_nodata_level) return LinearLevel(v, rule.low, rule.high);
  // 255 levels, the no-data level skipped.
  const std::uint8_t level = LinearLevel(v, rule.low, rule.high, 255);
  // With nodata_level 100, level 99 stays and 100 becomes 101; 254 becomes 255.
  return level >= rule.nodata_level ? static_cast<std::uint8_t>(level + 1) : level;
}

std::vector<double> ValidValues(std::span<const double> values,
                                const std::optional<double>& nodata) {
  std::vector<double> valid;
  valid.reserve(values.size());
  for (double v : values)
    if (!IsNodata(v, nodata)) valid.push_back(v);
  return valid;
}

}  // namespace quelvo
