#include "mlclass/statistics.h"

#include <algorithm>
#include <limits>

#include "scene/errors.h"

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

}  // namespace

std::int32_t TrainingAreaPixels(Point corner1, Point corner2) {
  const auto [x1, y1, x2, y2] = LimitCorners(corner1, corner2);
  return x2 >= x1 && y2 >= y1 ? (x2 - x1 + 1) * (y2 - y1 + 1) : 0;
}

void ComputeCategoryStatistics(const BandPlane& first, const BandPlane& second, Point corner1,
                               Point corner2, TCategory& category) {
  const auto [x1, y1, x2, y2] = LimitCorners(corner1, corner2);

  const std::int32_t n = (x2 - x1 + 1) * (y2 - y1 + 1);

  category.Mean1 = 0.0f;
  category.Mean2 = 0.0f;
  for (std::int32_t y = y1; y <= y2; ++y) {
    const std::uint8_t* c = first.line(y - 1);
    const std::uint8_t* r = second.line(y - 1);
    for (std::int32_t x = x1; x <= x2; ++x) {
      Store(category.Mean1, static_cast<long double>(category.Mean1) + c[x - 1]);
      Store(category.Mean2, static_cast<long double>(category.Mean2) + r[x - 1]);
    }
  }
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
