// The arithmetic the programs' results depend on: extended precision is the
// 80-bit x87 type, and no compiler shortcut may change a result. Every core
// file that computes in floating point includes this header.
#pragma once

#include <limits>

#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error \
    "Quelvo must not be built with -ffast-math, -Ofast or -ffinite-math-only: the stretches, statistics and discriminant depend on exact IEEE and x87 arithmetic"
#endif

static_assert(std::numeric_limits<long double>::digits == 64,
              "extended precision must be the 80-bit x87 type");
