/*
 * Builds the whole BMP file in memory, headers first and then the rows from the bottom up, and
 * hands the finished bytes to ReplaceFile in one call.
 */
#include "scene/bmp_file.h"

#include "scene/file_write.h"

namespace quelvo {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
// 96 / 0.0254 is 3779.5, rounded up.
constexpr std::uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch, the screen's

void Put16(std::string& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Low half first gives the little-endian order BMP uses: 3780 (0x0EC4) is stored as C4 0E 00 00.
void Put32(std::string& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

}  // namespace

std::string BmpFileBytes(const Bitmap& bitmap) {
  const auto width = static_cast<std::uint32_t>(bitmap.width());
  const auto height = static_cast<std::uint32_t>(bitmap.height());
  // Rounds the row up to a multiple of 4: a width of 3 needs 9 bytes and takes 12, a width of 721
  // needs 2163 and takes 2164.
  const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
  const std::uint32_t imageSize = stride * height;
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
  // The zero fill supplies the reserved fields, the palette counts and the row padding, none of
  // which is written later.
  std::string out(offset + imageSize, '\0');

  // BITMAPFILEHEADER
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, offset + imageSize);  // bfSize
  Put32(out, 10, offset);             // bfOffBits (bfReserved1/2 stay 0)
  // BITMAPINFOHEADER
  Put32(out, 14, kInfoHeaderSize);  // biSize
  Put32(out, 18, width);            // biWidth
  Put32(out, 22, height);           // biHeight > 0: rows from the bottom up
  Put16(out, 26, 1);                // biPlanes
  Put16(out, 28, 24);               // biBitCount
  Put32(out, 30, 0);                // biCompression = BI_RGB
  Put32(out, 34, imageSize);        // biSizeImage
  Put32(out, 38, kPixelsPerMetre);  // biXPelsPerMeter
  Put32(out, 42, kPixelsPerMetre);  // biYPelsPerMeter
  // biClrUsed and biClrImportant stay 0.

  for (std::uint32_t row = 0; row < height; ++row) {
    const Color* src = bitmap.row(static_cast<int>(height - 1 - row));
    // Starts from the stride on each row, since dst stops before the padding of the previous one.
    char* dst = out.data() + offset + static_cast<std::size_t>(row) * stride;
    for (std::uint32_t x = 0; x < width; ++x) {
      const Color c = src[x];
      *dst++ = static_cast<char>(BlueOf(c));
      *dst++ = static_cast<char>(GreenOf(c));
      *dst++ = static_cast<char>(RedOf(c));
    }
  }
  return out;
}

void WriteBmpFile(const std::string& path, const Bitmap& bitmap) {
  ReplaceFile(path, BmpFileBytes(bitmap));
}

}  // namespace quelvo
