// Ulvin's four 3 x 3 spatial filters over the raw band.
#pragma once

#include "scene/band_file.h"
#include "scene/bitmap.h"
#include "singleband/palettes.h"

namespace quelvo {

enum class SpatialFilter {
  Laplacian,    // 4C - N - S - W - E, shown signed
  Sharpen,      // 5C - N - S - W - E
  Sobel,        // Gx + Gy, shown signed (not a magnitude)
  RunningMean,  // the nine levels / 9, truncated
};

// The signed filters show F + 128 through SignedFilterScale and ignore the
// display range; the others show F through the grey stretch.
constexpr bool IsSignedFilter(SpatialFilter filter) {
  return filter == SpatialFilter::Laplacian || filter == SpatialFilter::Sobel;
}

// The filter's value at picture pixel (x, y), x = 1..510, y = 1..398.
std::int32_t FilterValue(SpatialFilter filter, const BandPlane& plane, int x, int y);

// Paints the one-pixel black outline of the 512 x 400 picture with the pen
// (solid black), the closed path (0,0) (511,0) (511,399) (0,399) (0,0).
void FilterFrame(Bitmap& picture);

// Draws the FilterFrame, then sets every pixel x = 1..510, y = 1..398 to
// colors[i], i being F + 128 for the signed filters and F for the others,
// clipped to 0..255. A picture of another size is first made 512 x 400.
void PaintFilter(SpatialFilter filter, const BandPlane& plane, const LevelColors& colors,
                 Bitmap& picture);

}  // namespace quelvo
