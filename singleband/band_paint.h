// Painting the band and the legend of Ulvin's window.
#pragma once

#include "scene/band_file.h"
#include "scene/bitmap.h"
#include "scene/stretch.h"
#include "singleband/palettes.h"

namespace quelvo {

constexpr int kLegendWidth = 33;
constexpr int kLegendHeight = 256;

// Sets every pixel (x, y) of the 512 x 400 scene picture to colors[v(x, y)].
// A picture of another size is first made 512 x 400.
void PaintBand(const BandPlane& plane, const LevelColors& colors, Bitmap& picture);
// Fills legend row 255 - i, i = 0..255, with colors[LegendLevel(i)] when
// stretched, or with colors[i] when not. A legend of another size is first
// made 33 x 256.
void PaintLegend(const LevelColors& colors, DisplayRange range, bool stretched, Bitmap& legend);

// Open's raw display: the grey of each level, with no stretch and no table;
// the legend runs from black at the bottom to white at the top.
void PaintRawBand(const BandPlane& plane, Bitmap& picture);
void PaintRawLegend(Bitmap& legend);

}  // namespace quelvo
