#include "scene/histogram.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scene/simd.h"

namespace quelvo {

BandHistogram BuildBandHistogram(const BandPlane& plane) {
  using namespace simd;
  static_assert(kBandWidth * kBandHeight % 2 == 0);
  // The cells are counted two at a time: the 16-bit word of an even cell and
  // the odd cell after it indexes a table [odd][even] of pair counts, one
  // update for two cells. A pair's count is kept in a byte, and each carry out
  // of it adds 256 to the counts of both its levels. Then the odd cells'
  // counts are the sums of the table's rows, the even cells' those of its
  // columns.
  BandHistogram h;
  alignas(16) std::uint8_t low[256 * 256] = {};
  const std::uint8_t* cells = plane.cells.data();
#pragma GCC unroll 8
  for (std::size_t i = 0; i < plane.cells.size(); i += 2) {
    std::uint16_t pair;  // odd * 256 + even
    std::memcpy(&pair, cells + i, 2);
    if (++low[pair] == 0) {
      h.count[pair & 255] += 256;
      h.count[pair >> 8] += 256;
    }
  }
  u16x8 columns[32] = {};  // each at most 256 * 255
  for (int odd = 0; odd < 256; ++odd) {
    u16x8 row = {};  // eight partial sums of at most 32 * 255
    for (int even = 0; even < 256; even += 16) {
      const u8x16 counts = Load<u8x16>(low + odd * 256 + even);
      const u16x8 first = WidenLow(counts), second = WidenHigh(counts);
      columns[even / 8] += first;
      columns[even / 8 + 1] += second;
      row += first + second;
    }
    const u32x4 sums = WidenLow(row) + WidenHigh(row);
    h.count[odd] += static_cast<std::int32_t>(sums[0] + sums[1] + sums[2] + sums[3]);
  }
  for (int even = 0; even < 256; ++even) h.count[even] += columns[even / 8][even % 8];
  for (const std::int32_t c : h.count)
    if (c > h.max) h.max = c;
  return h;
}

void DrawHistogramPlot(const BandHistogram& histogram, Bitmap& picture, bool repaintWhite) {
  std::array<int, 256> height{};  // h of each bar
  if (histogram.max != 0) {
    for (int j = 0; j <= 255; ++j) {
      const long double q =
          static_cast<long double>(histogram.count[j]) / static_cast<long double>(histogram.max);
      height[j] = static_cast<int>(std::trunc(q * 200.0L));
    }
  }
  const Pen blue{0xFF0000, PenStyle::Dot, PenMode::Copy};
  const Pen red{0x0000FF, PenStyle::Solid, PenMode::Copy};
  if (picture.width() == kHistogramPlotWidth && picture.height() == kHistogramPlotHeight) {
    // The lines below, drawn row by row (columns of a picture lie a whole row
    // apart): white under everything (Ulvin), the dotted grid on the even
    // rows of columns 50..250, and each bar of h over rows 201 - h..199.
    for (int y = 0; y < kHistogramPlotHeight; ++y) {
      Color* row = picture.row(y);
      if (repaintWhite) std::fill(row, row + kHistogramPlotWidth, kWhite);
      if (y % 2 == 0)
        for (int x = 50; x <= 250; x += 50) row[x] = blue.color;
      for (int x = 0; x < kHistogramPlotWidth; ++x)
        if (y >= 201 - height[x]) row[x] = red.color;
    }
    picture.pen = red;
    picture.moveTo(255, 200 - height[255]);  // where the last bar ends
    return;
  }
  if (repaintWhite) {
    picture.pen = {kWhite, PenStyle::Solid, PenMode::Copy};
    for (int i = 0; i <= 255; ++i) {
      picture.moveTo(i, 0);
      picture.lineTo(i, 200);
    }
  }
  picture.pen = blue;
  for (int j = 1; j <= 5; ++j) {
    picture.moveTo(50 * j, 0);
    picture.lineTo(50 * j, 200);
  }
  picture.pen = red;
  for (int j = 0; j <= 255; ++j) {
    picture.moveTo(j, 200);
    picture.lineTo(j, 200 - height[j]);
  }
}

}  // namespace quelvo
