#include "twoband/scatter.h"

#include <algorithm>
#include <cmath>

namespace quelvo {

void FillScatterCell(Bitmap& picture, int a, int b, Color color) {
  const int left = CellLeft(a), top = CellTop(b);
  for (int y = top; y <= top + 1; ++y) {
    if (y < 0 || y >= picture.height()) continue;
    Color* row = picture.row(y);
    for (int x = left; x <= left + 1; ++x)
      if (x >= 0 && x < picture.width()) row[x] = color;
  }
}

std::int32_t ScatterBrightness(std::int32_t h, std::int32_t m) {
  if (h <= 0) return 0;
  if (h == m) return 255;
  const long double q = logl(static_cast<long double>(h)) / logl(static_cast<long double>(m));
  return static_cast<std::int32_t>(std::trunc(q * 256.0L));
}

void DrawScatterGrid(Bitmap& picture) {
  const Pen saved = picture.pen;
  picture.pen = {kScatterGridColor, PenStyle::Dot, PenMode::Copy};
  for (int x = 100; x <= 500; x += 100) {
    picture.moveTo(x, 0);
    picture.lineTo(x, 512);
  }
  for (int y = 411; y >= 11; y -= 100) {
    picture.moveTo(0, y);
    picture.lineTo(512, y);
  }
  picture.pen = saved;
}

void DrawScatter(Point corner1, Point corner2, const BandPlane& first, const BandPlane& second,
                 ScatterHistogram& histogram, Bitmap& picture) {
  histogram.counts.fill(0);
  const int x1 = std::max(corner1.x, 1), x2 = std::min(corner2.x, kBandWidth);
  const int y1 = std::max(corner1.y, 1), y2 = std::min(corner2.y, kBandHeight);
  for (int y = y1; y <= y2; ++y) {
    const std::uint8_t* c = first.line(y - 1);
    const std::uint8_t* r = second.line(y - 1);
    for (int x = x1; x <= x2; ++x) ++histogram.counts[c[x - 1] * 256 + r[x - 1]];
  }
  const std::int32_t m = *std::max_element(histogram.counts.begin(), histogram.counts.end());

  if (picture.width() != kScatterSize || picture.height() != kScatterSize)
    picture.resize(kScatterSize, kScatterSize);
  for (int b = 0; b < 256; ++b) {
    Color* upper = picture.row(CellTop(b));
    Color* lower = b > 0 ? picture.row(CellTop(b) + 1) : nullptr;
    for (int a = 0; a < 256; ++a) {
      const Color grey = Grey(ScatterBrightness(histogram.at(a, b), m));
      const int x = CellLeft(a);
      upper[x] = upper[x + 1] = grey;
      if (lower) lower[x] = lower[x + 1] = grey;
    }
  }
  DrawScatterGrid(picture);
}

}  // namespace quelvo
