#include "importer/cut_out.h"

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

}  // namespace quelvo
