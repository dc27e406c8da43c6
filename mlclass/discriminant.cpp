#include "mlclass/discriminant.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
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

namespace {

// The map row by row in double precision, four pairs at a time, certified
// against the extended-precision definition.
//
// The products of two single-precision values are exact in double as in
// extended precision; the three sums and the two products by dc and dr round.
// With A = |dc| (|dc p11| + |dr p21|) + |dr| (|dc p12| + |dr p22|), the double
// value of g is within 5.2 u A + 2.2 u |ln det| of the extended one (u = 2^-53;
// the extended rounding, 2^-64, is far inside that). Each category carries a
// margin of 32 u (A_max + |ln det|), A_max taken over all 65,536 pairs. When g
// minus and g plus the margin round to the same single-precision value, the
// extended value lies between them and rounds to it too: that value is the
// discriminant, bit for bit. Otherwise (or when it is beyond the single range,
// where the definition fails) the whole row is worked out by the definition,
// in its order, so that a failure leaves the map as the definition leaves it.
using d4 = double __attribute__((vector_size(32)));
using f4 = float __attribute__((vector_size(16)));
using i4 = std::int32_t __attribute__((vector_size(16)));

struct FastCategory {
  std::int32_t code = 0;
  double p11 = 0, p12 = 0, p21 = 0, p22 = 0, lnDet = 0, margin = 0;
  alignas(32) double dc[256];  // Single(a - Mean1), a = 0..255
  alignas(32) double dr[256];  // Single(b - Mean2), b = 0..255
};

// False where the definition fails somewhere (det, the inverse, ln det, a
// deviation) or the margin is not finite: the map is then made by the
// definition alone, which fails at the right pair.
bool Prepare(const TCategory& c, std::int32_t code, FastCategory& f) {
  try {
    const float det = Determinant(c);
    f.p11 = Divide(c.Var2, det);
    f.p12 = Divide(-c.Cov12, det);
    f.p21 = Divide(-c.Cov12, det);
    f.p22 = Divide(c.Var1, det);
    f.lnDet = static_cast<double>(Ln(det));
    for (int v = 0; v < 256; ++v) {
      f.dc[v] = Single(static_cast<long double>(v) - c.Mean1);
      f.dr[v] = Single(static_cast<long double>(v) - c.Mean2);
    }
  } catch (const QuelvoError&) {
    return false;
  }
  double d1 = 0, d2 = 0;
  for (int v = 0; v < 256; ++v) {
    d1 = std::max(d1, std::fabs(f.dc[v]));
    d2 = std::max(d2, std::fabs(f.dr[v]));
  }
  const double a = d1 * (d1 * std::fabs(f.p11) + d2 * std::fabs(f.p21)) +
                   d2 * (d1 * std::fabs(f.p12) + d2 * std::fabs(f.p22));
  f.margin = (a + std::fabs(f.lnDet)) * 0x1p-48;
  f.code = code;
  return std::isfinite(f.margin);
}

// Row b of the map into codes[a]; false when some value was not certain.
// Compiled twice, for baseline x86-64 and for AVX2 (four doubles to an
// instruction); both do the same arithmetic lane by lane, with no fused
// multiply-add, and so give the same bits.
[[gnu::always_inline]] inline bool FastRowBody(const std::vector<FastCategory>& taking, int b,
                                               std::uint8_t* codes) {
  const f4 largest = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
  alignas(16) float values[kCategoryCount][256];
  i4 unsure = {};
  for (std::size_t i = 0; i < taking.size(); ++i) {
    const FastCategory& k = taking[i];
    const double dr = k.dr[b], drp21 = dr * k.p21, drp22 = dr * k.p22;
    for (int a = 0; a < 256; a += 4) {
      d4 dc;
      std::memcpy(&dc, k.dc + a, sizeof dc);
      const d4 g = k.lnDet + (dc * (dc * k.p11 + drp21) + dr * (dc * k.p12 + drp22));
      const f4 low = __builtin_convertvector(g - k.margin, f4);
      const f4 high = __builtin_convertvector(g + k.margin, f4);
      unsure |= (low != high) | ~((low <= largest) & (low >= -largest));
      std::memcpy(values[i] + a, &low, sizeof low);
    }
  }
  if (unsure[0] | unsure[1] | unsure[2] | unsure[3]) return false;
  for (int a = 0; a < 256; a += 4) {
    f4 best;
    std::memcpy(&best, values[0] + a, sizeof best);
    i4 bestCode = i4{} + taking[0].code;
    for (std::size_t i = 1; i < taking.size(); ++i) {
      f4 value;
      std::memcpy(&value, values[i] + a, sizeof value);
      const i4 smaller = value < best;  // a tie keeps the lower code
      best = smaller ? value : best;
      bestCode = smaller ? i4{} + taking[i].code : bestCode;
    }
    for (int q = 0; q < 4; ++q) codes[a + q] = static_cast<std::uint8_t>(bestCode[q]);
  }
  return true;
}

bool FastRowBaseline(const std::vector<FastCategory>& taking, int b, std::uint8_t* codes) {
  return FastRowBody(taking, b, codes);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) bool FastRowAvx2(const std::vector<FastCategory>& taking, int b,
                                                 std::uint8_t* codes) {
  return FastRowBody(taking, b, codes);
}
#endif

using FastRowFunction = bool (*)(const std::vector<FastCategory>&, int, std::uint8_t*);

FastRowFunction FastRowFor(VectorWidth width) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (simd::UseAvx2(width)) return FastRowAvx2;
#endif
  (void)width;
  return FastRowBaseline;
}

}  // namespace

void ComputeDiscriminantMap(const CategoryTable& categories, const CategoryFlags& used,
                            FeatureSpaceMap& map, VectorWidth width) {
  ClearFeatureSpaceMap(map);

  struct Taking {
    std::uint8_t code;
    PreparedDiscriminant g;
  };
  std::vector<Taking> taking;
  std::vector<FastCategory> fast;
  bool certifiable = true;
  for (int k = 1; k <= kCategoryCount; ++k) {
    if (used[k]) {
      taking.push_back({static_cast<std::uint8_t>(k), PreparedDiscriminant(categories[k])});
      certifiable = certifiable && Prepare(categories[k], k, fast.emplace_back());
    }
  }
  if (taking.empty()) return;

  // One row by the definition, writing each code as it is found.
  const auto exactRow = [&](int b) {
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
  };
  const FastRowFunction fastRow = FastRowFor(width);
  for (int b = 0; b <= 255; ++b) {
    std::uint8_t codes[256];
    if (certifiable && fastRow(fast, b, codes)) {
      for (int a = 0; a <= 255; ++a) map.at(a, b) = codes[a];
    } else {
      exactRow(b);
    }
  }
}

}  // namespace quelvo::pelundra
