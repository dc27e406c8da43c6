#include "mlclass/discriminant.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "twoband/category_map.h"

namespace quelvo::pelundra {

namespace {

// Failures are found by testing operands and results, never by traps.

// Rounds an extended-precision result to single precision on store.
float Single(long double value) {
  if (std::isnan(value)) throw QuelvoError(ErrorKind::FloatInvalid);
  const float stored = static_cast<float>(value);
  if (std::isinf(stored)) throw QuelvoError(ErrorKind::FloatOverflow);
  return stored;
}

float Divide(float numerator, float det) {
  if (det == 0.0f) {
    throw QuelvoError(numerator == 0.0f ? ErrorKind::FloatInvalid : ErrorKind::FloatZeroDivide);
  }
  return Single(static_cast<long double>(numerator) / det);
}

long double Ln(float det) {
  if (!(det > 0.0f)) throw QuelvoError(ErrorKind::FloatInvalid);
  return std::log(static_cast<long double>(det));  // logl
}

float Determinant(const TCategory& c) {
  return Single(static_cast<long double>(c.Var1) * c.Var2 -
                static_cast<long double>(c.Cov12) * c.Cov12);
}

// The quadratic form with its grouping: dc (dc p11 + dr p21) + dr (dc p12 + dr p22).
long double Value(long double lnDet, long double dc, long double dr, long double p11,
                  long double p12, long double p21, long double p22) {
  return lnDet + (dc * (dc * p11 + dr * p21) + dr * (dc * p12 + dr * p22));
}

}  // namespace

float Discriminant(int a, int b, TCategory c) {
  const float det = Determinant(c);
  const float dc = Single(static_cast<long double>(a) - c.Mean1);
  const float dr = Single(static_cast<long double>(b) - c.Mean2);
  const float p11 = Divide(c.Var2, det);
  const float p12 = Divide(-c.Cov12, det);
  const float p21 = Divide(-c.Cov12, det);
  const float p22 = Divide(c.Var1, det);
  return Single(Value(Ln(det), dc, dr, p11, p12, p21, p22));
}

PreparedDiscriminant::PreparedDiscriminant(const TCategory& c) : mean1_(c.Mean1), mean2_(c.Mean2) {
  float det = 0.0f;
  try {
    det = Determinant(c);
  } catch (const QuelvoError& e) {
    detFailure_ = e.kind();
    return;
  }
  try {
    p11_ = Divide(c.Var2, det);
    p12_ = Divide(-c.Cov12, det);
    p21_ = Divide(-c.Cov12, det);
    p22_ = Divide(c.Var1, det);
    lnDet_ = Ln(det);
  } catch (const QuelvoError& e) {
    laterFailure_ = e.kind();
  }
}

float PreparedDiscriminant::operator()(int a, int b) const {
  // The failures come in the order of the direct evaluation: det, then the
  // deviations, then the inverse and the logarithm, then g.
  if (detFailure_) throw QuelvoError(*detFailure_);
  const float dc = Single(static_cast<long double>(a) - mean1_);
  const float dr = Single(static_cast<long double>(b) - mean2_);
  if (laterFailure_) throw QuelvoError(*laterFailure_);
  return Single(Value(lnDet_, dc, dr, p11_, p12_, p21_, p22_));
}

bool PreparedDiscriminant::MayFail() const {
  if (detFailure_ || laterFailure_) return true;
  // The deviations that lie farthest from the mean, as operator() rounds them.
  long double d1 = 0, d2 = 0;
  try {
    d1 = std::max(std::fabs(Single(0.0L - mean1_)), std::fabs(Single(255.0L - mean1_)));
    d2 = std::max(std::fabs(Single(0.0L - mean2_)), std::fabs(Single(255.0L - mean2_)));
  } catch (const QuelvoError&) {
    return true;
  }
  // |g| <= |ln det| + d1^2 |p11| + d1 d2 (|p12| + |p21|) + d2^2 |p22| for every
  // pair; the few roundings of the extended evaluation cannot carry a value
  // below 3e38 past the largest single, about 3.4e38.
  const long double bound = std::fabs(lnDet_) + d1 * d1 * std::fabs(p11_) +
                            d1 * d2 * (std::fabs(p12_) + std::fabs(p21_)) +
                            d2 * d2 * std::fabs(p22_);
  return !(bound < 3e38L);
}

float DiscriminantDeterminant(const TCategory& category) {
  return Determinant(category);
}

std::optional<DiscriminantFailure> FirstDiscriminantFailure(const TCategory& category) {
  const PreparedDiscriminant g(category);
  if (!g.MayFail()) return std::nullopt;
  for (int b = 0; b <= 255; ++b) {
    for (int a = 0; a <= 255; ++a) {
      try {
        g(a, b);
      } catch (const QuelvoError& e) {
        return DiscriminantFailure{e.kind(), a, b};
      }
    }
  }
  return std::nullopt;
}

void ComputeDiscriminantMap(const CategoryTable& categories, const CategoryFlags& used,
                            FeatureSpaceMap& map) {
  ClearFeatureSpaceMap(map);

  struct Taking {
    std::uint8_t code;
    PreparedDiscriminant g;
  };
  std::vector<Taking> taking;
  for (int k = 1; k <= kCategoryCount; ++k) {
    if (used[k])
      taking.push_back({static_cast<std::uint8_t>(k), PreparedDiscriminant(categories[k])});
  }
  if (taking.empty()) return;

  for (int b = 0; b <= 255; ++b) {
    for (int a = 0; a <= 255; ++a) {
      std::uint8_t best = taking.front().code;
      float bestValue = taking.front().g(a, b);
      for (std::size_t i = 1; i < taking.size(); ++i) {
        const float value = taking[i].g(a, b);
        if (value < bestValue) {
          bestValue = value;
          best = taking[i].code;
        }
      }
      map.at(a, b) = best;
    }
  }
}

}  // namespace quelvo::pelundra
