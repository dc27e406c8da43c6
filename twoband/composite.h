// The colour composite of the two bands: the first band drives the cyan plane
// (green and blue), the second band the red plane.
#pragma once

#include "scene/band_file.h"
#include "scene/bitmap.h"
#include "scene/simd.h"
#include "scene/stretch.h"

namespace quelvo {

constexpr int kCompositeWidth = 512;
constexpr int kCompositeHeight = 400;

// Fills the 512 x 400 picture (made that size if it is not): pixel (x, y)
// becomes c * $010100 + r with c = CompositeLevel(first[x + 1][y + 1]) through
// the first band's range and r = CompositeLevel(second[x + 1][y + 1]) through
// the second's. Both stretches are tabulated before the first pixel is set, so
// equal limits fail (FloatZeroDivide) with the picture untouched, exactly where
// the pixel-by-pixel evaluation fails.
void PaintComposite(const BandPlane& first, const BandPlane& second, DisplayRange firstRange,
                    DisplayRange secondRange, Bitmap& picture,
                    VectorWidth width = VectorWidth::Widest);

}  // namespace quelvo
