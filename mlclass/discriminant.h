// The Gaussian maximum-likelihood discriminant with equal priors, and the
// discriminant map: every pair of grey levels given to the category of the
// smallest discriminant value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "mlclass/statistics.h"
#include "scene/errors.h"
#include "scene/precision.h"
#include "scene/simd.h"
#include "twoband/categories.h"

namespace quelvo::pelundra {

// g = ln|S| + (squared Mahalanobis distance of (a, b) from the mean), S the
// category's covariance matrix. Every named intermediate (det, dc, dr, the four
// entries of the inverse) is rounded to single precision when stored; g is
// evaluated once in extended precision and rounded to single precision.
// A singular or indefinite matrix raises QuelvoError: det = 0 divides by zero
// (FloatInvalid when Var2 is 0 too), det < 0 takes the logarithm of a negative
// number (FloatInvalid), and a value beyond the single range is FloatOverflow.
float Discriminant(int a, int b, TCategory category);

// The same function with the pair-independent part (det, the inverse, ln det)
// worked out once per category. Gives bit for bit the value of Discriminant,
// and raises the same failure at the same pair.
class PreparedDiscriminant {
 public:
  explicit PreparedDiscriminant(const TCategory& category);
  float operator()(int a, int b) const;
  // False only when no pair (a, b) of levels 0..255 can fail: det, the
  // inverse and ln det are sound and the largest value g can take on the grid
  // stays far inside the single range.
  bool MayFail() const;

 private:
  float mean1_;
  float mean2_;
  std::optional<ErrorKind> detFailure_;    // while computing det
  std::optional<ErrorKind> laterFailure_;  // the inverse, or ln det
  float p11_ = 0, p12_ = 0, p21_ = 0, p22_ = 0;
  long double lnDet_ = 0;
};

// The determinant as Discriminant computes it: Var1 * Var2 - Cov12 * Cov12 in
// extended precision, rounded to single. Raises as Discriminant does when it
// leaves the single range.
float DiscriminantDeterminant(const TCategory& category);

// Where Discriminant first fails for the category over the pairs of levels,
// b = 0..255 outer and a = 0..255 inner (the order of the discriminant map),
// and with which failure; nullopt when it gives a value for every pair. It
// runs the evaluation itself, so it says exactly what "判別ﾏｯﾌﾟ計算" will.
struct DiscriminantFailure {
  ErrorKind kind;
  int a;
  int b;
  friend bool operator==(const DiscriminantFailure&, const DiscriminantFailure&) = default;
};
std::optional<DiscriminantFailure> FirstDiscriminantFailure(const TCategory& category);

// The reject threshold a student may choose for the discriminant map: a pair
// whose winning category lies farther from its mean than the chosen share of
// that category's Gaussian is given no category (code 0). None, the start,
// gives the map of the plain rule.
enum class RejectLevel : std::uint8_t { None, P90, P95, P99, P999 };
inline constexpr std::array<RejectLevel, 5> kRejectLevels = {
    RejectLevel::None, RejectLevel::P90, RejectLevel::P95, RejectLevel::P99, RejectLevel::P999};

// The probability p of the level: 0.9, 0.95, 0.99, 0.999; 0 for None. The
// probabilities are the list a classification file may name
// (classfile::kRejectThresholds), in the order of the levels after None.
double RejectProbability(RejectLevel level);

// The level of a probability as a classification file writes it; nullopt for
// a value of no level.
std::optional<RejectLevel> RejectLevelOf(double probability);

// The chi-square quantile with two degrees of freedom of p, the squared
// Mahalanobis distance beyond which a pair is rejected: -2 ln(1 - p) in double
// precision (about 4.605, 5.991, 9.210, 13.816); nullopt for None.
std::optional<double> RejectThreshold(RejectLevel level);

// The level as the student reads it, without an access key: "なし", "90%",
// "95%", "99%", "99.9%" (ASCII digits and percent sign, fit for both widths).
const char* RejectLevelText(RejectLevel level);

// The squared Mahalanobis distance of the pair (a, b) from the category's mean
// in double precision from the single-precision fields, so that a cell can be
// checked by hand: with s11 = Var1, s22 = Var2, s12 = Cov12, dc = a - Mean1
// and dr = b - Mean2,
//   D2 = (s22 dc dc - 2 s12 dc dr + s11 dr dr) / (s11 s22 - s12 s12),
// evaluated left to right as written. Meaningful only for a positive definite
// matrix (the categories whose discriminant works).
double SquaredMahalanobis(int a, int b, const TCategory& category);

// Whether the rule of the threshold rejects the pair for its winning category:
// D2 > threshold. Always false for None.
bool Rejected(int a, int b, const TCategory& winner, RejectLevel level);

// Clears map, then for b = 0..255 (outer) and a = 0..255 (inner) gives the
// pair the code of the used category (ascending codes 1..6) with the smallest
// discriminant, compared as single-precision values; a tie keeps the lower
// code, and 0 stays where no category is used. On a failure the map holds the
// codes written before the failing evaluation, and the error propagates.
// The values are worked out in double precision wherever that provably gives
// the single-precision value of the definition, and by the definition
// elsewhere.
void ComputeDiscriminantMap(const CategoryTable& categories, const CategoryFlags& used,
                            FeatureSpaceMap& map, VectorWidth width = VectorWidth::Widest);

// The same map with a reject threshold: once the winner of a pair is chosen as
// above, the pair gets code 0 where Rejected(a, b, winner, reject). With None
// the map is the one above, bit for bit. The rule runs only on a chosen
// winner, so a failing discriminant fails at the same pair with the same
// error, the map holding the codes (rejections applied) written before it.
void ComputeDiscriminantMap(const CategoryTable& categories, const CategoryFlags& used,
                            FeatureSpaceMap& map, RejectLevel reject,
                            VectorWidth width = VectorWidth::Widest);

}  // namespace quelvo::pelundra
