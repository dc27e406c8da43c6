#include "twoband/category_map.h"

#include <cstdint>
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "scene/index_record.h"
#include "scene/simd.h"
#include "twoband/composite.h"
#include "twoband/scatter.h"

namespace quelvo {

namespace {

// Code -> colour with 0 black. Codes above 6 cannot be stored by the
// programs; should one appear it is treated as no category.
std::array<Color, 256> PaintColors(const CategoryColorTable& colors) {
  std::array<Color, 256> lut{};
  for (int k = 1; k <= kCategoryCount; ++k) lut[k] = colors[k];
  return lut;
}

}  // namespace

void ClearFeatureSpaceMap(FeatureSpaceMap& map) {
  map.codes.fill(0);
}

void DrawFeatureSpaceMap(const Bitmap& wholeScatter, const FeatureSpaceMap& map,
                         const CategoryColorTable& colors, Bitmap& picture) {
  picture = wholeScatter;
  if (picture.width() != kScatterSize || picture.height() != kScatterSize) {
    for (int b = 0; b < 256; ++b)
      for (int a = 0; a < 256; ++a) {
        const int k = map.at(a, b);
        if (k != 0 && k <= kCategoryCount) FillScatterCell(picture, a, b, colors[k]);
      }
    return;
  }
  // Sixteen levels b at a time: their codes of one level a are adjacent in
  // the map (those of one b lie 256 bytes apart).
  constexpr int kBlock = 16;
  for (int b0 = 0; b0 < 256; b0 += kBlock) {
    std::uint8_t codes[kBlock][256];
    for (int a = 0; a < 256; ++a) {
      const std::uint8_t* column = map.codes.data() + a * 256 + b0;
      for (int k = 0; k < kBlock; ++k) codes[k][a] = column[k];
    }
    for (int k = 0; k < kBlock; ++k) {
      const int b = b0 + k;
      Color* upper = picture.row(CellTop(b));
      Color* lower = b > 0 ? picture.row(CellTop(b) + 1) : nullptr;  // row 512 is outside
      for (int a = 0; a < 256; ++a) {
        const unsigned code = codes[k][a];
        if (code - 1 >= kCategoryCount) continue;  // 0, or no category
        const Color color = colors[code];
        const int x = CellLeft(a);
        upper[x] = upper[x + 1] = color;
        if (lower) lower[x] = lower[x + 1] = color;
      }
    }
  }
}

namespace {

using namespace simd;

// One line, baseline: the pair indices sixteen at a time, then a lookup of
// the code and of its colour per pixel; with kKeep the codes are written to
// `kept` as well.
template <bool kKeep>
void PaintLine(const std::uint8_t* c, const std::uint8_t* r, const FeatureSpaceMap& map,
               const std::array<Color, 256>& lut, Color* out, std::uint8_t* kept) {
  alignas(16) std::uint16_t pairs[kCompositeWidth];
  for (int x = 0; x < kCompositeWidth; x += 16) {
    const u8x16 first = Load<u8x16>(c + x), second = Load<u8x16>(r + x);
    Store(pairs + x, PairLow(second, first));
    Store(pairs + x + 8, PairHigh(second, first));
  }
#pragma GCC unroll 8
  for (int x = 0; x < kCompositeWidth; ++x) {
    const std::uint8_t code = map.codes[pairs[x]];
    if constexpr (kKeep) kept[x] = code;
    out[x] = lut[code];
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// With AVX2: eight codes gathered at once from a copy of the map with room
// behind it (a gather reads four bytes from each index), codes above 6 made
// 7, and the colours picked from the eight held in one register. With kKeep
// the sixteen codes of each step, as the map holds them, are packed into
// bytes and written to `kept` as well.
template <bool kKeep>
__attribute__((target("avx2"))) void PaintAvx2(const BandPlane& first, const BandPlane& second,
                                               const FeatureSpaceMap& map,
                                               const std::array<Color, 256>& lut, Bitmap& picture,
                                               BandPlane* kept) {
  alignas(32) std::uint8_t codes[256 * 256 + 4];
  std::memcpy(codes, map.codes.data(), map.codes.size());
  std::memset(codes + map.codes.size(), 0, 4);
  alignas(32) std::int32_t eight[8];
  for (int k = 0; k < 8; ++k)
    eight[k] = static_cast<std::int32_t>(k <= kCategoryCount ? lut[k] : 0);
  const __m256i colors = _mm256_load_si256(reinterpret_cast<const __m256i*>(eight));
  const __m256i byte = _mm256_set1_epi32(255), seven = _mm256_set1_epi32(7);
  const auto* base = reinterpret_cast<const int*>(codes);
  for (int y = 0; y < kCompositeHeight; ++y) {
    const std::uint8_t* c = first.line(y);
    const std::uint8_t* r = second.line(y);
    Color* out = picture.row(y);
    for (int x = 0; x < kCompositeWidth; x += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
      const __m256i pairs[2] = {_mm256_cvtepu16_epi32(_mm_unpacklo_epi8(b, a)),
                                _mm256_cvtepu16_epi32(_mm_unpackhi_epi8(b, a))};
      __m256i code[2];
      for (int h = 0; h < 2; ++h) {
        code[h] = _mm256_and_si256(_mm256_i32gather_epi32(base, pairs[h], 1), byte);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8 * h),
                            _mm256_permutevar8x32_epi32(colors, _mm256_min_epu32(code[h], seven)));
      }
      if constexpr (kKeep) {
        // The packs work within 128-bit lanes: words 0-3, 8-11, 4-7, 12-15
        // until the quarters are put back in order.
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(code[0], code[1]), 0xD8);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(kept->line(y) + x),
            _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
      }
    }
  }
}
#endif

}  // namespace

namespace {

template <bool kKeep>
void Paint(const BandPlane& first, const BandPlane& second, const FeatureSpaceMap& map,
           const CategoryColorTable& colors, Bitmap& picture, BandPlane* kept, VectorWidth width) {
  const std::array<Color, 256> lut = PaintColors(colors);
  if (picture.width() != kCompositeWidth || picture.height() != kCompositeHeight)
    picture.resize(kCompositeWidth, kCompositeHeight);
#if defined(__x86_64__) && defined(__GNUC__)
  if (UseAvx2(width)) return PaintAvx2<kKeep>(first, second, map, lut, picture, kept);
#endif
  for (int y = 0; y < kCompositeHeight; ++y)
    PaintLine<kKeep>(first.line(y), second.line(y), map, lut, picture.row(y),
                     kKeep ? kept->line(y) : nullptr);
}

}  // namespace

void PaintCategoryMap(const BandPlane& first, const BandPlane& second, const FeatureSpaceMap& map,
                      const CategoryColorTable& colors, Bitmap& picture, VectorWidth width) {
  Paint<false>(first, second, map, colors, picture, nullptr, width);
}

void PaintCategoryMap(const BandPlane& first, const BandPlane& second, const FeatureSpaceMap& map,
                      const CategoryColorTable& colors, Bitmap& picture, BandPlane& codes,
                      VectorWidth width) {
  Paint<true>(first, second, map, colors, picture, &codes, width);
}

std::string CategoryMapFileBytes(const HeaderBytes& header, const BandPlane& codes) {
  // A map of codes is no index, even when painted from one.
  HeaderBytes mapHeader = header;
  ClearIndexRecord(mapHeader);
  std::string bytes(reinterpret_cast<const char*>(mapHeader.data()), mapHeader.size());
  bytes.append(reinterpret_cast<const char*>(codes.cells.data()), codes.cells.size());
  return bytes;
}

}  // namespace quelvo
