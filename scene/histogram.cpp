#include "scene/histogram.h"

#include <cmath>

namespace quelvo {

BandHistogram BuildBandHistogram(const BandPlane& plane) {
  BandHistogram h;
  for (const std::uint8_t level : plane.cells) ++h.count[level];
  for (const std::int32_t c : h.count)
    if (c > h.max) h.max = c;
  return h;
}

void DrawHistogramPlot(const BandHistogram& histogram, Bitmap& picture, bool repaintWhite) {
  if (repaintWhite) {
    picture.pen = {kWhite, PenStyle::Solid, PenMode::Copy};
    for (int i = 0; i <= 255; ++i) {
      picture.moveTo(i, 0);
      picture.lineTo(i, 200);
    }
  }
  picture.pen = {0xFF0000, PenStyle::Dot, PenMode::Copy};  // blue
  for (int j = 1; j <= 5; ++j) {
    picture.moveTo(50 * j, 0);
    picture.lineTo(50 * j, 200);
  }
  picture.pen = {0x0000FF, PenStyle::Solid, PenMode::Copy};
  for (int j = 0; j <= 255; ++j) {
    int h = 0;
    if (histogram.max != 0) {
      const long double q =
          static_cast<long double>(histogram.count[j]) / static_cast<long double>(histogram.max);
      h = static_cast<int>(std::trunc(q * 200.0L));
    }
    picture.moveTo(j, 200);
    picture.lineTo(j, 200 - h);
  }
}

}  // namespace quelvo
