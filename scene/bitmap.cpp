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

void Bitmap::lineTo(int x, int y) {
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
