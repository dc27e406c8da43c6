#include "scene/bitmap.h"

#include <algorithm>
#include <cstdlib>

namespace quelvo {

Bitmap::Bitmap(int width, int height) {
  resize(width, height);
}

void Bitmap::resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<std::size_t>(width_) * height_, kWhite);
}

void Bitmap::fill(Color c) {
  std::fill(pixels_.begin(), pixels_.end(), c);
}

void Bitmap::fillRect(int left, int top, int right, int bottom, Color c) {
  // A reversed rectangle covers the other half-open side of its edges.
  if (left > right) {
    std::swap(left, right);
    ++left;
    ++right;
  }
  if (top > bottom) {
    std::swap(top, bottom);
    ++top;
    ++bottom;
  }
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  for (int y = top; y < bottom; ++y) std::fill(row(y) + left, row(y) + right, c);
}

void Bitmap::Plot(int x, int y, bool on) {
  if (!on || !contains(x, y)) return;
  Color& p = pixels_[Index(x, y)];
  p = pen.mode == PenMode::Not ? (~p & 0xFFFFFF) : pen.color;
}

void Bitmap::StraightLine(int x, int y) {
  // The pixels start + k * step for k = 0..n - 1, those inside the picture
  // only; a dotted pen paints the even k.
  const int x0 = penPos_.x, y0 = penPos_.y;
  const bool vertical = x == x0;
  const int n = vertical ? std::abs(y - y0) : std::abs(x - x0);
  const int step = (vertical ? y > y0 : x > x0) ? 1 : -1;
  const int fixed = vertical ? x0 : y0, start = vertical ? y0 : x0;
  if (fixed < 0 || fixed >= (vertical ? width_ : height_)) return;
  const int extent = vertical ? height_ : width_;
  // k such that 0 <= start + k * step < extent, within 0..n - 1.
  int first = 0, last = n - 1;
  if (step > 0) {
    first = std::max(first, -start);
    last = std::min(last, extent - 1 - start);
  } else {
    first = std::max(first, start - (extent - 1));
    last = std::min(last, start);
  }
  const bool dotted = pen.style == PenStyle::Dot;
  if (dotted && first % 2 != 0) ++first;
  const int stride = dotted ? 2 : 1;
  const std::ptrdiff_t pitch = (vertical ? width_ : 1) * step;
  const std::ptrdiff_t origin =
      vertical ? std::ptrdiff_t{start} * width_ + fixed : std::ptrdiff_t{fixed} * width_ + start;
  for (int k = first; k <= last; k += stride) {
    Color& c = pixels_[static_cast<std::size_t>(origin + k * pitch)];
    c = pen.mode == PenMode::Not ? (~c & 0xFFFFFF) : pen.color;
  }
}

void Bitmap::lineTo(int x, int y) {
  if (x == penPos_.x || y == penPos_.y) {  // rows, columns: most lines drawn
    StraightLine(x, y);
    penPos_ = {x, y};
    return;
  }
  // Bresenham from the pen position; the end point is not painted. A dotted
  // pen paints every other pixel counted from the start of the line.
  int x0 = penPos_.x, y0 = penPos_.y;
  const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  int step = 0;
  while (x0 != x || y0 != y) {
    Plot(x0, y0, pen.style == PenStyle::Solid || step % 2 == 0);
    ++step;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  penPos_ = {x, y};
}

void Bitmap::copyRect(int dx, int dy, const Bitmap& src, int sx, int sy, int w, int h) {
  for (int j = 0; j < h; ++j) {
    const int ty = dy + j, fy = sy + j;
    if (ty < 0 || ty >= height_ || fy < 0 || fy >= src.height_) continue;
    for (int i = 0; i < w; ++i) {
      const int tx = dx + i, fx = sx + i;
      if (tx < 0 || tx >= width_ || fx < 0 || fx >= src.width_) continue;
      row(ty)[tx] = src.row(fy)[fx];
    }
  }
}

}  // namespace quelvo
