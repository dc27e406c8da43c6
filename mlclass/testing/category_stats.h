// A category of the classifier's tests given by its statistics alone.
#pragma once

#include "mlclass/statistics.h"

namespace quelvo::pelundra {

// The means, variances and covariance of the two bands.
inline TCategory Stats(float m1, float m2, float s11, float s22, float s12) {
  TCategory c;
  c.Mean1 = m1;
  c.Mean2 = m2;
  c.Var1 = s11;
  c.Var2 = s22;
  c.Cov12 = s12;
  return c;
}

}  // namespace quelvo::pelundra
