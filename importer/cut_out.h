// Where a 512 x 400 band-file cut-out lies in a larger image.
#pragma once

#include <cstdint>

namespace quelvo {

// The cut-out takes every weed-th line and column of the image, starting at
// (first_line, first_column), both 0-based: cell [x][y] of the band file is
// image pixel (first_column + (x - 1) * weed, first_line + (y - 1) * weed).
struct CutOut {
  std::int64_t first_line = 0;
  std::int64_t first_column = 0;
  std::int64_t weed = 1;

  // Image lines and columns spanned from the first to the last sampled pixel.
  std::int64_t line_span() const;
  std::int64_t column_span() const;
  std::int64_t image_line(int y0) const { return first_line + y0 * weed; }
  std::int64_t image_column(int x0) const { return first_column + x0 * weed; }
};

// The cut-out centred on an image of the given size: its span starts at
// (size - span) / 2, rounded down. The result may leave the image; check it
// with FitsImage.
CutOut CentredCutOut(std::int64_t width, std::int64_t height, std::int64_t weed);

// True when every sampled pixel lies inside a width x height image.
bool FitsImage(const CutOut& cut, std::int64_t width, std::int64_t height);

// The smallest thinning step at which columns x lines image pixels fit in
// the band file's 512 x 400 cells: every step-th pixel of them, counted from
// any one, takes at most 512 columns and 400 lines.
std::int64_t FitStep(std::int64_t columns, std::int64_t lines);

// The part of an image a fitted cut-out must show, 0-based.
struct Window {
  std::int64_t first_line = 0;
  std::int64_t first_column = 0;
  std::int64_t lines = 0;
  std::int64_t columns = 0;
};

// The cut-out at the window's FitStep, centred on the window as
// CentredCutOut centres it on an image; along an axis where the window is
// narrower than the step, the window's middle pixel is in the middle cell, so
// every window, however thin, shows its pixels. Cells beyond the image are
// filled.
CutOut FittedCutOut(const Window& window);

// The cells [x0, x_end) of a cut-out's line (or column) whose image pixels
// lie inside an image of the given size (0-based, may be empty).
struct CellRange {
  int first = 0;
  int end = 0;
  int count() const { return end > first ? end - first : 0; }
};
CellRange CellsInside(std::int64_t first_pixel, std::int64_t weed, int cells, std::int64_t size);

}  // namespace quelvo
