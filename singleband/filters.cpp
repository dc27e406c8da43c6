#include "singleband/filters.h"

#include <cstdint>

namespace quelvo {

namespace {

inline int Clip(std::int32_t v) {
  return v < 0 ? 0 : v > 255 ? 255 : v;
}

// The filter over the three lines around y at column x: up is line y - 1,
// mid line y, down line y + 1.
template <SpatialFilter filter>
inline std::int32_t Value(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down,
                          int x) {
  const std::int32_t nw = up[x - 1], n = up[x], ne = up[x + 1];
  const std::int32_t w = mid[x - 1], c = mid[x], e = mid[x + 1];
  const std::int32_t sw = down[x - 1], s = down[x], se = down[x + 1];
  if constexpr (filter == SpatialFilter::Laplacian) {
    return 4 * c - n - s - w - e;
  } else if constexpr (filter == SpatialFilter::Sharpen) {
    return 5 * c - n - s - w - e;
  } else if constexpr (filter == SpatialFilter::Sobel) {
    const std::int32_t gx = (nw + 2 * w + sw) - (ne + 2 * e + se);  // left minus right
    const std::int32_t gy = (nw + 2 * n + ne) - (sw + 2 * s + se);  // top minus bottom
    return gx + gy;
  } else {
    return (nw + n + ne + w + c + e + sw + s + se) / 9;
  }
}

template <SpatialFilter filter>
void PaintInterior(const BandPlane& plane, const LevelColors& colors, Bitmap& picture) {
  constexpr std::int32_t offset = IsSignedFilter(filter) ? 128 : 0;
  for (int y = 1; y < kBandHeight - 1; ++y) {
    const std::uint8_t* up = plane.line(y - 1);
    const std::uint8_t* mid = plane.line(y);
    const std::uint8_t* down = plane.line(y + 1);
    Color* out = picture.row(y);
    for (int x = 1; x < kBandWidth - 1; ++x)
      out[x] = colors[Clip(Value<filter>(up, mid, down, x) + offset)];
  }
}

}  // namespace

std::int32_t FilterValue(SpatialFilter filter, const BandPlane& plane, int x, int y) {
  const std::uint8_t* up = plane.line(y - 1);
  const std::uint8_t* mid = plane.line(y);
  const std::uint8_t* down = plane.line(y + 1);
  switch (filter) {
    case SpatialFilter::Laplacian:
      return Value<SpatialFilter::Laplacian>(up, mid, down, x);
    case SpatialFilter::Sharpen:
      return Value<SpatialFilter::Sharpen>(up, mid, down, x);
    case SpatialFilter::Sobel:
      return Value<SpatialFilter::Sobel>(up, mid, down, x);
    case SpatialFilter::RunningMean:
      break;
  }
  return Value<SpatialFilter::RunningMean>(up, mid, down, x);
}

void FilterFrame(Bitmap& picture) {
  picture.pen = Pen{kBlack, PenStyle::Solid, PenMode::Copy};
  const int right = kBandWidth - 1, bottom = kBandHeight - 1;
  picture.moveTo(0, 0);
  picture.lineTo(right, 0);
  picture.lineTo(right, bottom);
  picture.lineTo(0, bottom);
  picture.lineTo(0, 0);
}

void PaintFilter(SpatialFilter filter, const BandPlane& plane, const LevelColors& colors,
                 Bitmap& picture) {
  if (picture.width() != kBandWidth || picture.height() != kBandHeight)
    picture.resize(kBandWidth, kBandHeight);
  FilterFrame(picture);
  switch (filter) {
    case SpatialFilter::Laplacian:
      return PaintInterior<SpatialFilter::Laplacian>(plane, colors, picture);
    case SpatialFilter::Sharpen:
      return PaintInterior<SpatialFilter::Sharpen>(plane, colors, picture);
    case SpatialFilter::Sobel:
      return PaintInterior<SpatialFilter::Sobel>(plane, colors, picture);
    case SpatialFilter::RunningMean:
      return PaintInterior<SpatialFilter::RunningMean>(plane, colors, picture);
  }
}

}  // namespace quelvo
