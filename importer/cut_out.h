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

}  // namespace quelvo
