// Windows bitmap (BMP) files of the picture export: 24-bit colour, written so
// that an existing file is replaced only by a complete new one (ReplaceFile
// of scene/file_write.h).
#pragma once

#include <string>

#include "scene/bitmap.h"

namespace quelvo {

// The bytes of a 24-bit BMP file of the bitmap: BITMAPFILEHEADER (14 bytes),
// BITMAPINFOHEADER (40 bytes), then the rows from the bottom up, each as blue,
// green, red triples padded with zeros to a multiple of 4 bytes.
std::string BmpFileBytes(const Bitmap& bitmap);

// Saves the bitmap to path as a 24-bit BMP file (ReplaceFile).
void WriteBmpFile(const std::string& path, const Bitmap& bitmap);

}  // namespace quelvo
