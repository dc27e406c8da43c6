// Small fixed-width vectors for the pixel loops, in the compilers' portable
// vector extensions (GCC, Clang): 16 bytes wide, lane by lane the same
// arithmetic as the scalar code, SSE2 on x86-64 and whatever the target has
// elsewhere. Loads and stores are unaligned.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace quelvo {

// Which vectors a kernel uses: the widest the processor offers (AVX2 where it
// has it, chosen when the kernel runs), or the baseline ones every x86-64 has.
// Both give the same bits; tests run both.
enum class VectorWidth { Widest, Baseline };

namespace simd {

// True when the AVX2 version of a kernel is to run.
inline bool UseAvx2([[maybe_unused]] VectorWidth width) {
#if defined(__x86_64__) && defined(__GNUC__)
  return width == VectorWidth::Widest && __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

using u8x16 = std::uint8_t __attribute__((vector_size(16)));
using i8x16 = std::int8_t __attribute__((vector_size(16)));
using u16x8 = std::uint16_t __attribute__((vector_size(16)));
using i16x8 = std::int16_t __attribute__((vector_size(16)));
using u32x4 = std::uint32_t __attribute__((vector_size(16)));
using i32x4 = std::int32_t __attribute__((vector_size(16)));

// The lane order of the bit casts below (bytes pair into words low byte first).
static_assert(std::endian::native == std::endian::little);

template <class V>
inline V Load(const void* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class V>
inline void Store(void* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// Lanes 0..7 and 8..15 as the 16-bit words high * 256 + low.
inline u16x8 PairLow(u8x16 low, u8x16 high) {
  return std::bit_cast<u16x8>(
      __builtin_shufflevector(low, high, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}
inline u16x8 PairHigh(u8x16 low, u8x16 high) {
  return std::bit_cast<u16x8>(__builtin_shufflevector(low, high, 8, 24, 9, 25, 10, 26, 11, 27, 12,
                                                      28, 13, 29, 14, 30, 15, 31));
}
// Bytes 0..7 and 8..15 widened to 16 bits.
inline u16x8 WidenLow(u8x16 v) {
  return PairLow(v, u8x16{});
}
inline u16x8 WidenHigh(u8x16 v) {
  return PairHigh(v, u8x16{});
}
// Words 0..3 and 4..7 widened to 32 bits.
inline u32x4 WidenLow(u16x8 v) {
  return std::bit_cast<u32x4>(__builtin_shufflevector(v, u16x8{}, 0, 8, 1, 9, 2, 10, 3, 11));
}
inline u32x4 WidenHigh(u16x8 v) {
  return std::bit_cast<u32x4>(__builtin_shufflevector(v, u16x8{}, 4, 12, 5, 13, 6, 14, 7, 15));
}

// Each 16-bit lane clipped to 0..255 and narrowed: the lanes of low, then of high.
inline u8x16 NarrowClipped(i16x8 low, i16x8 high) {
  const i16x8 zero = {}, top = zero + 255;
  low = low < zero ? zero : low > top ? top : low;
  high = high < zero ? zero : high > top ? top : high;
  return __builtin_convertvector(
      __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
      u8x16);
}

}  // namespace simd
}  // namespace quelvo
