// The Gaussian maximum-likelihood discriminant with equal priors, and the
// discriminant map: every pair of grey levels given to the category of the
// smallest discriminant value.
#pragma once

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

}  // namespace quelvo::pelundra
