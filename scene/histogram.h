// The band histogram and its bar plot in the display-range dialog.
#pragma once

#include <array>
#include <cstdint>

#include "scene/band_file.h"
#include "scene/bitmap.h"
#include "scene/precision.h"

namespace quelvo {

struct BandHistogram {
  std::array<std::int32_t, 256> count{};
  std::int32_t max = 0;  // HistogramMax
};

BandHistogram BuildBandHistogram(const BandPlane& plane);

constexpr int kHistogramPlotWidth = 256;
constexpr int kHistogramPlotHeight = 200;

// Draws the plot into a 256 x 200 picture: with repaintWhite (Ulvin, whose
// kept picture holds the previous plot) first paints it white; then the dotted
// blue grid at levels 50..250 and the red bars of h - 1 visible pixels,
// h = trunc(count / max * 200) in extended precision.
void DrawHistogramPlot(const BandHistogram& histogram, Bitmap& picture, bool repaintWhite);

}  // namespace quelvo
