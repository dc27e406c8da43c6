// Windows bitmap (BMP) files of the picture export: 24-bit colour, written so
// that an existing file is replaced only by a complete new one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "scene/bitmap.h"

namespace quelvo {

// The bytes of a 24-bit BMP file of the bitmap: BITMAPFILEHEADER (14 bytes),
// BITMAPINFOHEADER (40 bytes), then the rows from the bottom up, each as blue,
// green, red triples padded with zeros to a multiple of 4 bytes.
std::string BmpFileBytes(const Bitmap& bitmap);

// Writes one chunk to a file descriptor, as ::write does (returns the count
// written, or -1 with errno set).
using WriteChunk = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Writes bytes as the file at path. The bytes go to a new file in the same
// folder, are flushed to the disk and then renamed over path, so a failed
// write never leaves path destroyed or half-written; the new file is removed
// on failure. A new file gets the ordinary mode (0666 less the umask); a
// replaced file keeps its mode. A path that cannot be created (missing
// folder, folder or read-only file of that name, no permission) raises
// QuelvoError(CannotCreate, path); a failed write raises QuelvoError(IoError,
// path, errno). write is the seam tests use to make writing fail.
void ReplaceFile(const std::string& path, const std::string& bytes,
                 const WriteChunk& write = nullptr);

// Saves the bitmap to path as a 24-bit BMP file (ReplaceFile).
void WriteBmpFile(const std::string& path, const Bitmap& bitmap);

}  // namespace quelvo
