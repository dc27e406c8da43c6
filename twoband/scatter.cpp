#include "twoband/scatter.h"

#include <algorithm>
#include <cmath>

#include "scene/simd.h"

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

ScatterLevels::ScatterLevels(std::int32_t m) : m_(m), limit_(std::clamp(m, 0, kTableSize)) {
  if (m < 2) return;  // counts are 0 (black) or m (white)
  // x runs through m^(e/256) for e = 1..255 by repeated multiplication; its
  // relative error stays below 1e-16, far inside the margin below.
  const long double step = expl(logl(static_cast<long double>(m)) / 256.0L);
  long double x = 1.0L;
  std::int32_t from = 1;  // table_[0] = 0: an empty cell is black
  for (std::int32_t e = 1; e <= 255 && from < limit_; ++e) {
    x *= step;
    // The least count of level e: where x is not within a thousandth of a
    // whole number, the exact quotient of the logarithms is at least 1e-11
    // away from e on both sides of ceil(x), a thousand times what the
    // rounding of logl can move it; elsewhere ask the reference itself.
    // (The whole part is taken through double, which may round it up near a
    // whole number; such an x lands in the second branch all the same.)
    const std::int64_t whole = static_cast<std::int64_t>(static_cast<double>(x));
    const long double part = x - static_cast<long double>(whole);
    std::int32_t least;
    if (part > 1e-3L && part < 1.0L - 1e-3L) {
      least = static_cast<std::int32_t>(std::min<std::int64_t>(whole + 1, m));
    } else {
      least = static_cast<std::int32_t>(std::clamp<std::int64_t>(whole + (part > 0.5L), 1, m));
      while (least > 1 && ScatterBrightness(least - 1, m) >= e) --least;
      while (least < m && ScatterBrightness(least, m) < e) ++least;
    }
    const std::int32_t to = std::clamp(least, from, limit_);
    std::fill(table_.begin() + from, table_.begin() + to, static_cast<std::uint8_t>(e - 1));
    from = to;
  }
  std::fill(table_.begin() + from, table_.begin() + limit_, std::uint8_t{255});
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

namespace {

using namespace simd;

// The counts are kept in two parts while the pairs are tallied: the low byte
// in a 64 KB table, which stays in the first-level cache far better than the
// 256 KB of whole counts, and each carry out of it as 256 in the counts.
struct PairTally {
  std::int32_t* counts;  // zero at the start
  std::uint8_t low[256 * 256] = {};

  void add(unsigned pair) {
    if (++low[pair] == 0) counts[pair] += 256;
  }

  // The pairs (c[i], r[i]) of one stretch of a line: first their indices,
  // c * 256 + r, sixteen at a time, then the tally.
  void line(const std::uint8_t* c, const std::uint8_t* r, int n) {
    alignas(16) std::uint16_t pairs[kBandWidth];
    int i = 0;
    for (; i + 16 <= n; i += 16) {
      const u8x16 first = Load<u8x16>(c + i), second = Load<u8x16>(r + i);
      Store(pairs + i, PairLow(second, first));
      Store(pairs + i + 8, PairHigh(second, first));
    }
    for (; i < n; ++i) pairs[i] = static_cast<std::uint16_t>(c[i] * 256 + r[i]);
#pragma GCC unroll 8
    for (i = 0; i < n; ++i) add(pairs[i]);
  }

  // Adds the low bytes into the counts; returns the largest count.
  std::int32_t finish() {
    i32x4 largest = {};
    for (int i = 0; i < 256 * 256; i += 16) {
      const u8x16 bytes = Load<u8x16>(low + i);
      const u16x8 halves[2] = {WidenLow(bytes), WidenHigh(bytes)};
      for (int h = 0; h < 2; ++h) {
        const i32x4 parts[2] = {std::bit_cast<i32x4>(WidenLow(halves[h])),
                                std::bit_cast<i32x4>(WidenHigh(halves[h]))};
        for (int q = 0; q < 2; ++q) {
          std::int32_t* at = counts + i + h * 8 + q * 4;
          const i32x4 count = Load<i32x4>(at) + parts[q];
          Store(at, count);
          largest = count > largest ? count : largest;
        }
      }
    }
    return std::max(std::max(largest[0], largest[1]), std::max(largest[2], largest[3]));
  }
};

}  // namespace

void DrawScatter(Point corner1, Point corner2, const BandPlane& first, const BandPlane& second,
                 ScatterHistogram& histogram, Bitmap& picture) {
  histogram.counts.fill(0);
  const int x1 = std::max(corner1.x, 1), x2 = std::min(corner2.x, kBandWidth);
  const int y1 = std::max(corner1.y, 1), y2 = std::min(corner2.y, kBandHeight);
  std::int32_t* counts = histogram.counts.data();
  PairTally tally{counts};
  for (int y = y1; y <= y2 && x1 <= x2; ++y)
    tally.line(first.line(y - 1) + x1 - 1, second.line(y - 1) + x1 - 1, x2 - x1 + 1);
  const ScatterLevels levels(tally.finish());

  if (picture.width() != kScatterSize || picture.height() != kScatterSize)
    picture.resize(kScatterSize, kScatterSize);
  // Sixteen levels b at a time: the counts of one level a and sixteen b are
  // adjacent (the counts of one b are 1 KB apart, which the cache holds
  // badly). Their grey levels first, then the pixels, sixteen cells at once.
  constexpr int kBlock = 16;
  for (int b0 = 0; b0 < 256; b0 += kBlock) {
    alignas(16) std::uint8_t level[kBlock][256];
    for (int a = 0; a < 256; ++a) {
      const std::int32_t* h = counts + a * 256 + b0;
      for (int k = 0; k < kBlock; ++k) level[k][a] = static_cast<std::uint8_t>(levels(h[k]));
    }
    for (int k = 0; k < kBlock; ++k) {
      // Each cell twice across and (but for b = 0, whose lower row lies
      // below the picture) twice down.
      const int b = b0 + k;
      Color* upper = picture.row(CellTop(b));
      Color* lower = b > 0 ? picture.row(CellTop(b) + 1) : upper;
      for (int a = 0; a < 256; a += 16) {
        const u8x16 e = Load<u8x16>(level[k] + a);
        const u16x8 halves[2] = {WidenLow(e), WidenHigh(e)};
        for (int q = 0; q < 4; ++q) {
          const u32x4 v = q % 2 ? WidenHigh(halves[q / 2]) : WidenLow(halves[q / 2]);
          const u32x4 grey = v | v << 8 | v << 16;
          const u32x4 left = __builtin_shufflevector(grey, grey, 0, 0, 1, 1);
          const u32x4 right = __builtin_shufflevector(grey, grey, 2, 2, 3, 3);
          const int x = CellLeft(a + 4 * q);
          Store(upper + x, left);
          Store(upper + x + 4, right);
          Store(lower + x, left);
          Store(lower + x + 4, right);
        }
      }
    }
  }
  DrawScatterGrid(picture);
}

}  // namespace quelvo
