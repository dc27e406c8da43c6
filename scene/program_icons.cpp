#include "scene/program_icons.h"

#include <cmath>
#include <cstdint>

namespace quelvo {

namespace {

constexpr int kSize = kProgramIconSize;

// The two axes of a feature-space diagram along the left and bottom edges.
void DrawAxes(Bitmap& b) {
  b.pen = Pen{kBlack};
  b.moveTo(2, 1);
  b.lineTo(2, 29);
  b.lineTo(31, 29);
}

void DrawFrame(Bitmap& b, int left, int top, int right, int bottom, Color c) {
  b.pen = Pen{c};
  b.moveTo(left, top);
  b.lineTo(right, top);
  b.lineTo(right, bottom);
  b.lineTo(left, bottom);
  b.lineTo(left, top);
}

}  // namespace

Bitmap ScatterBoxesIcon() {
  Bitmap b(kSize, kSize);
  DrawAxes(b);
  // A cloud of pairs along the diagonal, the way two correlated bands fall.
  // A fixed pseudo-random cloud, denser near the diagonal.
  std::uint32_t seed = 12345;
  const auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
  };
  for (int i = 0; i < 160; ++i) {
    const int along = 4 + next(25);
    const int across = (next(9) + next(9)) / 2 - 4;
    const int x = along - across, y = 26 - along - across;
    if (x > 2 && y < 29) b.setPixel(x, y, Grey(next(2) ? 64 : 128));
  }
  DrawFrame(b, 5, 19, 12, 26, RGB(0, 0, 255));
  DrawFrame(b, 13, 11, 20, 18, RGB(0, 160, 0));
  DrawFrame(b, 21, 3, 29, 10, RGB(255, 0, 0));
  return b;
}

namespace {

void FillEllipse(Bitmap& b, double cx, double cy, double rx, double ry, double angle, Color c) {
  const double cs = std::cos(angle), sn = std::sin(angle);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double u = (dx * cs + dy * sn) / rx, v = (-dx * sn + dy * cs) / ry;
      const double r = u * u + v * v;
      if (r <= 1.0) b.setPixel(x, y, r > 0.6 ? kBlack : c);
    }
  }
}

}  // namespace

Bitmap ClassEllipsesIcon() {
  Bitmap b(kSize, kSize);
  DrawAxes(b);
  FillEllipse(b, 10, 22, 6, 3.5, -0.6, RGB(0, 255, 255));
  FillEllipse(b, 18, 14, 5, 3, -0.8, RGB(255, 255, 0));
  FillEllipse(b, 25, 7, 5, 3.5, -0.4, RGB(255, 0, 255));
  return b;
}

Bitmap GreyPictureIcon() {
  Bitmap b(kSize, kSize);
  // The picture: a grey ramp from dark at the lower left to light at the
  // upper right, with a darker river through it.
  for (int y = 2; y < 30; ++y) {
    for (int x = 1; x < 23; ++x) {
      int level = 40 + (x + (29 - y)) * 4;
      if (std::abs(y - 16 - (x - 12) * (x - 12) / 12) <= 1) level /= 3;
      b.setPixel(x, y, Grey(level));
    }
  }
  DrawFrame(b, 0, 1, 23, 30, kBlack);
  // The legend: black at the bottom to white at the top.
  for (int y = 2; y < 30; ++y) b.fillRect(26, y, 31, y + 1, Grey((29 - y) * 255 / 27));
  DrawFrame(b, 25, 1, 31, 30, kBlack);
  return b;
}

}  // namespace quelvo
