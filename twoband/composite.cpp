/*
 * Combines two band planes into one colour picture by table lookup: each range becomes a 256-entry
 * table, and a pixel is the sum of one entry from each. Both tables are finished before the
 * picture is resized or written. The rows are then filled eight pixels at a time where
 * simd::UseAvx2 agrees to the given width, and one at a time otherwise, with equal results.
 */
#include "twoband/composite.h"

#include <array>
#include <cstdint>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace quelvo {

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// With AVX2 the two colours of eight pixels are gathered at once.
__attribute__((target("avx2"))) void PaintAvx2(const BandPlane& first, const BandPlane& second,
                                               const std::array<Color, 256>& cyanColor,
                                               const std::array<Color, 256>& redColor,
                                               Bitmap& picture) {
  // The gathers below fetch 32-bit elements at index times 4 bytes, so a table entry has to be a
  // four-byte Color.
  const auto* cyan = reinterpret_cast<const int*>(cyanColor.data());
  const auto* red = reinterpret_cast<const int*>(redColor.data());
  for (int y = 0; y < kCompositeHeight; ++y) {
    const std::uint8_t* c = first.line(y);
    const std::uint8_t* r = second.line(y);
    Color* out = picture.row(y);
    // The width of 512 is a multiple of 8, so the steps end exactly at the row's end and need no
    // remainder loop.
    for (int x = 0; x < kCompositeWidth; x += 8) {
      const __m256i ci =
          _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + x)));
      const __m256i ri =
          _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + x)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                          _mm256_add_epi32(_mm256_i32gather_epi32(cyan, ci, 4),
                                           _mm256_i32gather_epi32(red, ri, 4)));
    }
  }
}
#endif

}  // namespace

void PaintComposite(const BandPlane& first, const BandPlane& second, DisplayRange firstRange,
                    DisplayRange secondRange, Bitmap& picture, VectorWidth width) {
  // Pixel (0, 0) stretches the first band before the second, so a degenerate
  // first range is reported before a degenerate second one.
  const std::array<std::uint8_t, 256> cyan = CompositeTable(firstRange);
  const std::array<std::uint8_t, 256> red = CompositeTable(secondRange);
  std::array<Color, 256> cyanColor;
  // The product puts the level in the two upper colour bytes and leaves the lowest zero, so adding
  // a red level cannot carry: 200 gives $C8C800, and red 50 makes it $C8C832.
  for (int v = 0; v < 256; ++v) cyanColor[v] = static_cast<Color>(cyan[v]) * 0x010100u;

  if (picture.width() != kCompositeWidth || picture.height() != kCompositeHeight)
    picture.resize(kCompositeWidth, kCompositeHeight);
#if defined(__x86_64__) && defined(__GNUC__)
  if (simd::UseAvx2(width)) {
    std::array<Color, 256> redColor;
    for (int v = 0; v < 256; ++v) redColor[v] = red[v];
    return PaintAvx2(first, second, cyanColor, redColor, picture);
  }
#endif
  for (int y = 0; y < kCompositeHeight; ++y) {
    const std::uint8_t* c = first.line(y);
    const std::uint8_t* r = second.line(y);
    Color* out = picture.row(y);
    for (int x = 0; x < kCompositeWidth; ++x) out[x] = cyanColor[c[x]] + red[r[x]];
  }
}

}  // namespace quelvo
