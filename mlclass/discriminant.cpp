#include "mlclass/discriminant.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "classfile/classification.h"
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

static_assert(kRejectLevels.size() == classfile::kRejectThresholds.size() + 1);

double RejectProbability(RejectLevel level) {
  const auto index = static_cast<std::size_t>(level);
  return index == 0 ? 0.0 : classfile::kRejectThresholds[index - 1];
}

std::optional<RejectLevel> RejectLevelOf(double probability) {
  for (const RejectLevel level : kRejectLevels)
    if (level != RejectLevel::None && RejectProbability(level) == probability) return level;
  return std::nullopt;
}

std::optional<double> RejectThreshold(RejectLevel level) {
  if (level == RejectLevel::None) return std::nullopt;
  return -2.0 * std::log(1.0 - RejectProbability(level));
}

const char* RejectLevelText(RejectLevel level) {
  switch (level) {
    case RejectLevel::None:
      return "なし";
    case RejectLevel::P90:
      return "90%";
    case RejectLevel::P95:
      return "95%";
    case RejectLevel::P99:
      return "99%";
    case RejectLevel::P999:
      return "99.9%";
  }
  return "";
}

namespace {

// The numerator and the denominator of D2 in the order the formula is
// written; the map's vector pass does the same operations lane by lane.
[[gnu::always_inline]] inline double MahalanobisNumerator(double s11, double s22, double s12,
                                                          double dc, double dr) {
  return s22 * dc * dc - 2 * s12 * dc * dr + s11 * dr * dr;
}

double MahalanobisDenominator(double s11, double s22, double s12) {
  return s11 * s22 - s12 * s12;
}

}  // namespace

double SquaredMahalanobis(int a, int b, const TCategory& c) {
  const double s11 = c.Var1, s22 = c.Var2, s12 = c.Cov12;
  const double dc = a - static_cast<double>(c.Mean1), dr = b - static_cast<double>(c.Mean2);
  return MahalanobisNumerator(s11, s22, s12, dc, dr) / MahalanobisDenominator(s11, s22, s12);
}

bool Rejected(int a, int b, const TCategory& winner, RejectLevel level) {
  const std::optional<double> threshold = RejectThreshold(level);
  return threshold && SquaredMahalanobis(a, b, winner) > *threshold;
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

// The reject rule over a row whose winners are chosen, four pairs to an
// instruction where they have one winner. The numerator is worked out as
// SquaredMahalanobis works it, (s22 dc) dc - ((2 s12) dc) dr + (s11 dr) dr,
// with the terms that depend on one level only taken from tables (the same
// operations, no fused multiply-add), so it has the same bits; the division
// is replaced by a product with the rounded inverse, which lies within 4 units
// in the last place of the quotient, and where that cannot decide against the
// threshold the quotient itself is taken.
struct RejectForm {  // filled by PrepareReject
  double s11, s22, s12, den, inverse;
  alignas(32) double dr[256];     // b - Mean2, b = 0..255
  alignas(32) double first[256];  // s22 dc dc with dc = a - Mean1, a = 0..255
  alignas(32) double twice[256];  // 2 s12 dc, to be multiplied by dr
  alignas(32) double last[256];   // s11 dr dr
  // Over each block of 16 first-band levels: the range of first and twice and
  // the largest magnitude of twice, so that a whole block well inside or well
  // outside the ellipse is decided at once.
  double firstLow[16], firstHigh[16], twiceLow[16], twiceHigh[16], twiceLargest[16];
};

void PrepareReject(const TCategory& c, RejectForm& f) {
  f.s11 = c.Var1;
  f.s22 = c.Var2;
  f.s12 = c.Cov12;
  f.den = MahalanobisDenominator(f.s11, f.s22, f.s12);
  f.inverse = 1 / f.den;
  for (int v = 0; v < 256; ++v) {
    const double dc = v - static_cast<double>(c.Mean1);
    f.dr[v] = v - static_cast<double>(c.Mean2);
    f.first[v] = f.s22 * dc * dc;
    f.twice[v] = 2 * f.s12 * dc;
    f.last[v] = f.s11 * f.dr[v] * f.dr[v];
  }
  for (int k = 0; k < 16; ++k) {
    const auto [firstLow, firstHigh] = std::minmax_element(f.first + 16 * k, f.first + 16 * k + 16);
    const auto [twiceLow, twiceHigh] = std::minmax_element(f.twice + 16 * k, f.twice + 16 * k + 16);
    f.firstLow[k] = *firstLow;
    f.firstHigh[k] = *firstHigh;
    f.twiceLow[k] = *twiceLow;
    f.twiceHigh[k] = *twiceHigh;
    f.twiceLargest[k] = std::max(std::fabs(*twiceLow), std::fabs(*twiceHigh));
  }
}

struct RejectBounds {
  double threshold, low, high;  // decided below low and above high
};

// Whether the quotient num / den exceeds the threshold, num * inverse deciding
// where it is clear of it.
[[gnu::always_inline]] inline bool RejectOne(const RejectForm& f, RejectBounds t, double num,
                                             double q) {
  if (q > t.high) return true;
  if (q < t.low) return false;
  return num / f.den > t.threshold;
}

// One pair by itself, when its four do not share a winner or one of them lies
// too close to the threshold.
[[gnu::always_inline]] inline void RejectPair(const RejectForm* forms, RejectBounds t, int a, int b,
                                              std::uint8_t& code) {
  if (code == 0) return;
  const RejectForm& f = forms[code];
  const double num = f.first[a] - f.twice[a] * f.dr[b] + f.last[b];
  if (RejectOne(f, t, num, num * f.inverse)) code = 0;
}

[[gnu::always_inline]] inline void RejectRowBody(const RejectForm* forms, RejectBounds t, int b,
                                                 std::uint8_t* codes) {
  using i8x4 = std::int64_t __attribute__((vector_size(32)));
  int redo[64];  // the fours to go over pair by pair, by their first level
  int redoCount = 0;
  for (int block = 0; block < 16; ++block) {
    const int a0 = 16 * block;
    std::uint64_t sixteen[2];
    std::memcpy(sixteen, codes + a0, sizeof sixteen);
    const std::uint8_t code = codes[a0];
    const std::uint64_t same = code * 0x0101010101010101u;
    if (sixteen[0] == same && sixteen[1] == same) {
      if (code == 0) continue;
      // One winner over the block: its numerators lie between these bounds,
      // each computed one within 3 units in the last place of the sum of its
      // terms' magnitudes (the slack).
      const RejectForm& f = forms[code];
      const double dr = f.dr[b], last = f.last[b];
      const double twiceByDrLow = std::min(f.twiceLow[block] * dr, f.twiceHigh[block] * dr);
      const double twiceByDrHigh = std::max(f.twiceLow[block] * dr, f.twiceHigh[block] * dr);
      const double slack =
          (f.firstHigh[block] + f.twiceLargest[block] * std::fabs(dr) + last) * 0x1p-48;
      if ((f.firstHigh[block] - twiceByDrLow + last + slack) * f.inverse < t.low) continue;
      if ((f.firstLow[block] - twiceByDrHigh + last - slack) * f.inverse > t.high) {
        std::memset(codes + a0, 0, 16);
        continue;
      }
    }
    for (int a = a0; a < a0 + 16; a += 4) {
      std::uint32_t four;
      std::memcpy(&four, codes + a, sizeof four);
      const std::uint8_t code4 = codes[a];
      if (four != code4 * 0x01010101u) {
        redo[redoCount++] = a;
        continue;
      }
      // Code 0 has zero tables: its quotients are 0, never above.
      const RejectForm& f = forms[code4];
      d4 first, twice;
      std::memcpy(&first, f.first + a, sizeof first);
      std::memcpy(&twice, f.twice + a, sizeof twice);
      const d4 q = (first - twice * f.dr[b] + f.last[b]) * f.inverse;
      const i8x4 above = q > t.high;
      const i8x4 undecided = ~(above | (q < t.low));
      if ((undecided[0] | undecided[1]) | (undecided[2] | undecided[3])) {
        redo[redoCount++] = a;
        continue;
      }
      for (int lane = 0; lane < 4; ++lane)
        codes[a + lane] &= static_cast<std::uint8_t>(~above[lane]);
    }
  }
  // Where four pairs have more than one winner, or one lies close to the
  // threshold: pair by pair.
  for (int i = 0; i < redoCount; ++i)
    for (int a = redo[i]; a < redo[i] + 4; ++a) RejectPair(forms, t, a, b, codes[a]);
}

void RejectRowBaseline(const RejectForm* forms, RejectBounds t, int b, std::uint8_t* codes) {
  RejectRowBody(forms, t, b, codes);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void RejectRowAvx2(const RejectForm* forms, RejectBounds t, int b,
                                                   std::uint8_t* codes) {
  RejectRowBody(forms, t, b, codes);
}
#endif

using RejectRowFunction = void (*)(const RejectForm*, RejectBounds, int, std::uint8_t*);

RejectRowFunction RejectRowFor(VectorWidth width) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (simd::UseAvx2(width)) return RejectRowAvx2;
#endif
  (void)width;
  return RejectRowBaseline;
}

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
  ComputeDiscriminantMap(categories, used, map, RejectLevel::None, width);
}

void ComputeDiscriminantMap(const CategoryTable& categories, const CategoryFlags& used,
                            FeatureSpaceMap& map, RejectLevel reject, VectorWidth width) {
  ClearFeatureSpaceMap(map);
  const std::optional<double> threshold = RejectThreshold(reject);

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

  // The reject rule's numbers by code, only with a threshold.
  std::unique_ptr<RejectForm[]> forms;
  RejectBounds bounds{};
  if (threshold) {
    forms.reset(new RejectForm[kCategoryCount + 1]);
    std::memset(&forms[0], 0, sizeof(RejectForm));  // code 0: never rejected
    for (const Taking& t : taking) PrepareReject(categories[t.code], forms[t.code]);
    bounds = {*threshold, *threshold * (1 - 0x1p-40), *threshold * (1 + 0x1p-40)};
  }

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
      if (threshold && SquaredMahalanobis(a, b, categories[best]) > *threshold) best = 0;
      map.at(a, b) = best;
    }
  };
  const FastRowFunction fastRow = FastRowFor(width);
  const RejectRowFunction rejectRow = RejectRowFor(width);
  for (int b = 0; b <= 255; ++b) {
    std::uint8_t codes[256];
    if (certifiable && fastRow(fast, b, codes)) {
      if (threshold) rejectRow(forms.get(), bounds, b, codes);
      for (int a = 0; a <= 255; ++a) map.at(a, b) = codes[a];
    } else {
      exactRow(b);
    }
  }
}

}  // namespace quelvo::pelundra
