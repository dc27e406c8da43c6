// Pelundra's categories and the training statistics computed over a dragged
// training area: the mean vector and covariance matrix of the two bands.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scene/band_file.h"
#include "scene/bitmap.h"
#include "scene/precision.h"

namespace quelvo::pelundra {

// One category of the maximum-likelihood classifier. The statistics are
// single-precision fields; ComputeCategoryStatistics uses them as its
// accumulators, so their rounding is part of the result.
struct TCategory {
  std::int32_t Code = 0;
  std::string Title;  // nothing sets or reads it
  float Mean1 = 0.0f;
  float Mean2 = 0.0f;
  float Var1 = 0.0f;
  float Var2 = 0.0f;
  float Cov12 = 0.0f;
  quelvo::Color Color = 0;
};

// Records 0..6 by code; record 0 takes no part (only a stray drag writes it).
using CategoryTable = std::array<TCategory, 7>;
// CategoryUsed, indexed by code 1..6; element 0 stays false.
using CategoryFlags = std::array<bool, 7>;

// Writes Mean1, Mean2, Var1, Var2 and Cov12 of category from the plane cells
// spanned by corner1 (top left) and corner2 (bottom right), 1-based plane
// indices, both inclusive, not reordered. Lines are visited outer, columns
// inner; each update is evaluated in extended precision from the stored field
// and rounded to single precision when stored back. An end corner lying one
// column left of or one line above the start gives n = 0 and raises
// FloatInvalid with both means 0 and the variances as they were; other
// reversed rectangles visit no cell and leave zero statistics.
// The start corner is limited to the planes, the end corner only beyond the
// last column and line (and to one plane's width or height before the first,
// which keeps a reversed rectangle reversed): no cell outside the planes is
// ever read.
void ComputeCategoryStatistics(const BandPlane& first, const BandPlane& second, Point corner1,
                               Point corner2, TCategory& category);

// The number of cells ComputeCategoryStatistics visits for the corners, with
// the same limits: 0 when the end lies left of or above the start.
std::int32_t TrainingAreaPixels(Point corner1, Point corner2);

}  // namespace quelvo::pelundra
