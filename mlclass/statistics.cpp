#include "mlclass/statistics.h"

#include <algorithm>
#include <limits>

#include "scene/errors.h"
#include "scene/simd.h"

namespace quelvo::pelundra {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the statistics are defined by 80-bit extended intermediates");

namespace {

// One accumulator update: the extended-precision value rounded to single on
// store. A finite value of the statistics can never leave the float range
// (at most 255^2 per cell and 204,800 cells), so no overflow check is needed.
inline void Store(float& field, long double value) {
  field = static_cast<float>(value);
}

// Divides a field by the cell count. 0 / 0 is the only failure the rectangle
// can cause; a non-zero field over n = 0 cannot occur, as n = 0 visits no cell.
inline void DivideByCount(float& field, std::int32_t n) {
  if (n == 0) {
    throw QuelvoError(field == 0.0f ? ErrorKind::FloatInvalid : ErrorKind::FloatZeroDivide);
  }
  Store(field, static_cast<long double>(field) / n);
}

struct Corners {
  std::int32_t x1, y1, x2, y2;
};

Corners LimitCorners(Point corner1, Point corner2) {
  // An end before the first column or line keeps its side of the start, so
  // n keeps its sign and no cell is visited.
  return {std::clamp(corner1.x, 1, kBandWidth), std::clamp(corner1.y, 1, kBandHeight),
          std::clamp(corner2.x, -kBandWidth, kBandWidth),
          std::clamp(corner2.y, -kBandHeight, kBandHeight)};
}

// The sum of n levels (n <= 512), sixteen at a time.
std::int64_t SumOfLevels(const std::uint8_t* levels, std::int32_t n) {
  using namespace simd;
  u16x8 lanes = {};  // each at most 32 * 2 * 255
  std::int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const u8x16 v = Load<u8x16>(levels + i);
    lanes += WidenLow(v) + WidenHigh(v);
  }
  const u32x4 wide = WidenLow(lanes) + WidenHigh(lanes);
  std::int64_t sum = std::int64_t{wide[0]} + wide[1] + wide[2] + wide[3];
  for (; i < n; ++i) sum += levels[i];
  return sum;
}

}  // namespace

std::int32_t TrainingAreaPixels(Point corner1, Point corner2) {
  const auto [x1, y1, x2, y2] = LimitCorners(corner1, corner2);
  return x2 >= x1 && y2 >= y1 ? (x2 - x1 + 1) * (y2 - y1 + 1) : 0;
}

void ComputeCategoryStatistics(const BandPlane& first, const BandPlane& second, Point corner1,
                               Point corner2, TCategory& category) {
  const auto [x1, y1, x2, y2] = LimitCorners(corner1, corner2);

  const std::int32_t n = (x2 - x1 + 1) * (y2 - y1 + 1);

  // The sums of the levels. Each update of a single-precision sum adds a
  // whole number to a whole number below 2^27, which extended precision holds
  // exactly; rounding that once to single is what single-precision addition
  // does. And while a sum stays at or below 2^24 every partial sum is a whole
  // number single precision holds: whole lines are then summed in integers.
  constexpr std::int64_t kExactInSingle = std::int64_t{1} << 24;
  std::int64_t exact1 = 0, exact2 = 0;
  float sum1 = 0.0f, sum2 = 0.0f;
  bool exact = true;
  for (std::int32_t y = y1; y <= y2; ++y) {
    const std::uint8_t* c = first.line(y - 1);
    const std::uint8_t* r = second.line(y - 1);
    if (exact) {
      const std::int64_t line1 = SumOfLevels(c + x1 - 1, x2 - x1 + 1);
      const std::int64_t line2 = SumOfLevels(r + x1 - 1, x2 - x1 + 1);
      if (exact1 + line1 <= kExactInSingle && exact2 + line2 <= kExactInSingle) {
        exact1 += line1;
        exact2 += line2;
        continue;
      }
      exact = false;
      sum1 = static_cast<float>(exact1);
      sum2 = static_cast<float>(exact2);
    }
    for (std::int32_t x = x1; x <= x2; ++x) {
      sum1 += static_cast<float>(c[x - 1]);
      sum2 += static_cast<float>(r[x - 1]);
    }
  }
  category.Mean1 = exact ? static_cast<float>(exact1) : sum1;
  category.Mean2 = exact ? static_cast<float>(exact2) : sum2;
  DivideByCount(category.Mean1, n);
  DivideByCount(category.Mean2, n);

  // The deviations are taken from the rounded means; dc, dr and their products
  // stay in extended precision until the sum is stored.
  const long double m1 = category.Mean1;
  const long double m2 = category.Mean2;
  category.Var1 = 0.0f;
  category.Var2 = 0.0f;
  category.Cov12 = 0.0f;
  for (std::int32_t y = y1; y <= y2; ++y) {
    const std::uint8_t* c = first.line(y - 1);
    const std::uint8_t* r = second.line(y - 1);
    for (std::int32_t x = x1; x <= x2; ++x) {
      const long double dc = c[x - 1] - m1;
      const long double dr = r[x - 1] - m2;
      Store(category.Var1, category.Var1 + dc * dc);
      Store(category.Var2, category.Var2 + dr * dr);
      Store(category.Cov12, category.Cov12 + dc * dr);
    }
  }
  DivideByCount(category.Var1, n);
  DivideByCount(category.Var2, n);
  DivideByCount(category.Cov12, n);
}

}  // namespace quelvo::pelundra
