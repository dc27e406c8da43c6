// The magnifier's enlargement: a plain function of a picture, a centre pixel
// and a zoom, so that the tool window that shows it stays thin.
//
// Every source pixel becomes a zoom x zoom block of the result; the block of
// the centre pixel sits in the middle of the result (its top-left corner at
// ((width - zoom) / 2, (height - zoom) / 2), integer division). Cells that lie
// beyond the source (the picture's edges, or a centre outside it) are
// kMagnifierOutside, the light grey of a window's face, which no stretched
// band level is told apart from only by colour but which carries no grid.
//
// From zoom kMagnifierGridFrom up a thin grid separates the pixels: the first
// column and the first row of every block inside the picture take the grid
// shade of the pixel (GridShade: each channel moved 64 levels towards the
// middle grey's other side, so the line shows on dark and on light pixels and
// keeps the pixel's hue).
//
// The centre pixel is outlined by a one-pixel square ring around its block, in
// black over a light centre pixel and in white over a dark one (luminance
// 0.30 R + 0.59 G + 0.11 B at or above 128 counts as light). Without the grid
// the ring lies just outside the block, so the centre pixel keeps its whole
// block; with the grid it lies on the grid lines that border the block.
#pragma once

#include "scene/bitmap.h"

namespace quelvo {

constexpr Color kMagnifierOutside = Grey(192);
constexpr int kMagnifierGridFrom = 8;

// The grid's colour over a pixel of colour c.
Color GridShade(Color c);

// The ring's colour around a centre pixel of colour c.
Color OutlineColor(Color c);

struct MagnifyOptions {
  Color outside = kMagnifierOutside;
  bool outline = true;  // the centre pixel's ring
};

// A width x height enlargement of source around centre (see above). A zoom
// below 1 counts as 1; a width or height below 1 gives an empty bitmap.
Bitmap Magnify(const Bitmap& source, Point centre, int zoom, int width, int height);
Bitmap Magnify(const Bitmap& source, Point centre, int zoom, int width, int height,
               const MagnifyOptions& options);

// The source pixel shown at (x, y) of such an enlargement (it may lie beyond
// the source).
Point MagnifiedSourcePixel(Point centre, int zoom, int width, int height, int x, int y);

}  // namespace quelvo
