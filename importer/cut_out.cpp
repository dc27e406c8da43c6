#include "importer/cut_out.h"

#include <algorithm>

#include "scene/band_file.h"

namespace quelvo {

std::int64_t CutOut::line_span() const {
  return (kBandHeight - 1) * weed + 1;
}
std::int64_t CutOut::column_span() const {
  return (kBandWidth - 1) * weed + 1;
}

CutOut CentredCutOut(std::int64_t width, std::int64_t height, std::int64_t weed) {
  CutOut cut;
  cut.weed = weed;
  // Floor division, so an image too small gives a negative start, not a
  // start rounded towards the middle.
  auto half = [](std::int64_t gap) { return gap >= 0 ? gap / 2 : -((-gap + 1) / 2); };
  cut.first_line = half(height - cut.line_span());
  cut.first_column = half(width - cut.column_span());
  return cut;
}

bool FitsImage(const CutOut& cut, std::int64_t width, std::int64_t height) {
  return cut.weed >= 1 && cut.first_line >= 0 && cut.first_column >= 0 &&
         cut.first_line + cut.line_span() <= height &&
         cut.first_column + cut.column_span() <= width;
}

std::int64_t FitStep(std::int64_t columns, std::int64_t lines) {
  auto ceil_div = [](std::int64_t a, std::int64_t b) { return a <= 0 ? 0 : (a + b - 1) / b; };
  return std::max<std::int64_t>({1, ceil_div(columns, kBandWidth), ceil_div(lines, kBandHeight)});
}

namespace {

// A window narrower than the step along one axis (an image of 7000 x 13 at
// step 14): the centred grid could step over all its pixels. Its middle
// pixel goes to the middle cell instead.
std::int64_t ThinAxisStart(std::int64_t extent, std::int64_t step, int cells) {
  return (extent - 1) / 2 - static_cast<std::int64_t>((cells - 1) / 2) * step;
}

}  // namespace

CutOut FittedCutOut(const Window& window) {
  CutOut cut = CentredCutOut(window.columns, window.lines, FitStep(window.columns, window.lines));
  if (window.lines < cut.weed) cut.first_line = ThinAxisStart(window.lines, cut.weed, kBandHeight);
  if (window.columns < cut.weed)
    cut.first_column = ThinAxisStart(window.columns, cut.weed, kBandWidth);
  cut.first_line += window.first_line;
  cut.first_column += window.first_column;
  return cut;
}

CellRange CellsInside(std::int64_t first_pixel, std::int64_t weed, int cells, std::int64_t size) {
  // Cell i shows pixel first_pixel + i * weed; inside when 0 <= it < size.
  auto first_at_least = [&](std::int64_t pixel) {  // smallest i with its pixel >= pixel
    const std::int64_t gap = pixel - first_pixel;
    return gap <= 0 ? 0 : (gap + weed - 1) / weed;
  };
  CellRange range;
  range.first = static_cast<int>(std::min<std::int64_t>(first_at_least(0), cells));
  range.end = static_cast<int>(std::min<std::int64_t>(first_at_least(size), cells));
  return range;
}

}  // namespace quelvo
