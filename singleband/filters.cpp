/*
 * Applies a 3 x 3 filter to a band and paints the result through a colour table. PaintFilter sizes
 * the picture, draws the black frame and hands the rest to PaintInterior, which computes table
 * indices sixteen at a time with SixteenIndices and then looks up the colours. FilterValue gives
 * the plain filter result at one pixel through Value. The two paths hold the same formulas
 * separately, so a change to one must be made in the other.
 */
#include "singleband/filters.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "scene/simd.h"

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
  // Reads one column to either side, so x must have a neighbour both left and right.
  const std::int32_t nw = up[x - 1], n = up[x], ne = up[x + 1];
  const std::int32_t w = mid[x - 1], c = mid[x], e = mid[x + 1];
  const std::int32_t sw = down[x - 1], s = down[x], se = down[x + 1];
  if constexpr (filter == SpatialFilter::Laplacian) {
    return 4 * c - n - s - w - e;
  } else if constexpr (filter == SpatialFilter::Sharpen) {
    // This is the level plus its Laplacian: with c = 100 and the four neighbours adding up to 395,
    // the Laplacian is 5 and the sharpened value 105.
    return 5 * c - n - s - w - e;
  } else if constexpr (filter == SpatialFilter::Sobel) {
    const std::int32_t gx = (nw + 2 * w + sw) - (ne + 2 * e + se);  // left minus right
    const std::int32_t gy = (nw + 2 * n + ne) - (sw + 2 * s + se);  // top minus bottom
    return gx + gy;
  } else {
    // Integer division drops the remainder: a sum of 17 gives 1.
    return (nw + n + ne + w + c + e + sw + s + se) / 9;
  }
}

// The picture's value index of sixteen neighbouring pixels from x on, in
// 16-bit lanes (every value fits: -1530..1530 for the Sobel filter, sums of
// nine levels up to 2295), with the same integer arithmetic as Value.
template <SpatialFilter filter>
inline simd::u8x16 SixteenIndices(const std::uint8_t* up, const std::uint8_t* mid,
                                  const std::uint8_t* down, int x) {
  using namespace simd;
  const auto at = [x](const std::uint8_t* line, int dx, bool high) {
    const u8x16 v = Load<u8x16>(line + x + dx);
    return std::bit_cast<i16x8>(high ? WidenHigh(v) : WidenLow(v));
  };
  // Sixteen bytes widened to 16 bits fill two vectors, so the low and high eight pixels are worked
  // out in turn and joined at the end.
  i16x8 half[2];
  for (int h = 0; h < 2; ++h) {
    const bool high = h == 1;
    if constexpr (filter == SpatialFilter::Laplacian || filter == SpatialFilter::Sharpen) {
      constexpr std::int16_t k = filter == SpatialFilter::Laplacian ? 4 : 5;
      // The Laplacian is signed, so 128 is added to bring -128..127 onto indices 0..255, with 0 at
      // 128. Sharpen is already on the scale of levels and gets no offset.
      constexpr std::int16_t offset = filter == SpatialFilter::Laplacian ? 128 : 0;
      const i16x8 c = at(mid, 0, high);
      half[h] = k * c - at(up, 0, high) - at(down, 0, high) - at(mid, -1, high) - at(mid, 1, high) +
                offset;
    } else if constexpr (filter == SpatialFilter::Sobel) {
      // Gx + Gy = 2 (NW + N + W) - 2 (E + S + SE): the corner weights cancel.
      const i16x8 plus = at(up, -1, high) + at(up, 0, high) + at(mid, -1, high);
      const i16x8 minus = at(mid, 1, high) + at(down, 0, high) + at(down, 1, high);
      // With NW, N and W at 10 and the rest 0, plus is 30 and minus 0, giving 60 and so index 188.
      // Value reaches the same 60 as gx 30 + gy 30.
      half[h] = 2 * (plus - minus) + 128;
    } else {
      const auto column = [&](int dx) {
        return at(up, dx, high) + at(mid, dx, high) + at(down, dx, high);
      };
      // The sum cannot be negative, so dividing as unsigned gives the same quotient as Value. The
      // largest, 2295 / 9, is 255, so the mean always fits an index.
      half[h] = std::bit_cast<i16x8>(std::bit_cast<u16x8>(column(-1) + column(0) + column(1)) /
                                     std::uint16_t{9});
    }
  }
  return NarrowClipped(half[0], half[1]);
}

template <SpatialFilter filter>
void PaintInterior(const BandPlane& plane, const LevelColors& colors, Bitmap& picture) {
  constexpr int first = 1, last = kBandWidth - 2;  // the filtered columns
  for (int y = 1; y < kBandHeight - 1; ++y) {
    const std::uint8_t* up = plane.line(y - 1);
    const std::uint8_t* mid = plane.line(y);
    const std::uint8_t* down = plane.line(y + 1);
    // Entries 0 and 511 are neither written nor read; those columns belong to the frame.
    alignas(16) std::uint8_t index[kBandWidth];
    for (int x = first; x <= last; x += 16) {
      // Blocks start at 1, 17, ... 481, and the last would start at 497 and read past the line. It
      // is pulled back to 495 to end at column 510, working out 495 and 496 a second time with the
      // same result.
      const int from = std::min(x, last - 15);  // the last sixteen overlap
      simd::Store(index + from, SixteenIndices<filter>(up, mid, down, from));
    }
    Color* out = picture.row(y);
#pragma GCC unroll 8
    for (int x = first; x <= last; ++x) out[x] = colors[index[x]];
  }
}

}  // namespace

// Here x and y count from 0 and must lie inside the frame, 1..510 and 1..398, because all eight
// neighbours are read. The result is neither offset by 128 nor clipped, unlike the indices used
// for painting.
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

// Outlines the border pixels, which lack a full set of neighbours and which PaintInterior skips.
// Each line starts where the one before ended, so the order of the calls matters. The picture's
// pen is left set to solid black.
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
  // The filter is chosen once for the whole picture, so the loops inside carry no test of it for
  // each pixel.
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
