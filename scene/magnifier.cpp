/*
 * Enlarges a bitmap around a centre pixel by walking the result's pixels and mapping each back to
 * its source pixel. The ring is drawn last, over blocks and grid. MagnifiedSourcePixel repeats
 * Magnify's mapping for a single point, so the two must change together.
 */
#include "scene/magnifier.h"

#include <algorithm>

namespace quelvo {
namespace {

// Rounds down for a positive b, where C++ division rounds towards zero. FloorDiv(-1, 4) is -1;
// plain division gives 0 and would make the centre block swallow its left and upper neighbours.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Results stay within 64..191, so no channel can overflow: 127 becomes 191 and 128 becomes 64.
int Toward(int channel) {
  return channel >= 128 ? channel - 64 : channel + 64;
}

}  // namespace

Color GridShade(Color c) {
  return RGB(Toward(RedOf(c)), Toward(GreenOf(c)), Toward(BlueOf(c)));
}

Color OutlineColor(Color c) {
  const int luminance = (30 * RedOf(c) + 59 * GreenOf(c) + 11 * BlueOf(c)) / 100;
  return luminance >= 128 ? kBlack : kWhite;
}

Point MagnifiedSourcePixel(Point centre, int zoom, int width, int height, int x, int y) {
  zoom = std::max(zoom, 1);
  const int left = (width - zoom) / 2;
  const int top = (height - zoom) / 2;
  return {centre.x + FloorDiv(x - left, zoom), centre.y + FloorDiv(y - top, zoom)};
}

Bitmap Magnify(const Bitmap& source, Point centre, int zoom, int width, int height) {
  return Magnify(source, centre, zoom, width, height, MagnifyOptions{});
}

Bitmap Magnify(const Bitmap& source, Point centre, int zoom, int width, int height,
               const MagnifyOptions& options) {
  if (width < 1 || height < 1) return {};
  zoom = std::max(zoom, 1);
  Bitmap out(width, height);
  const bool grid = zoom >= kMagnifierGridFrom;
  const int left = (width - zoom) / 2;
  const int top = (height - zoom) / 2;
  for (int y = 0; y < height; ++y) {
    const int dy = y - top;
    const int sy = centre.y + FloorDiv(dy, zoom);
    // The remainder after FloorDiv is never negative, so 0 marks a block's first row on both sides
    // of the centre.
    const bool gridRow = grid && dy - FloorDiv(dy, zoom) * zoom == 0;
    Color* dst = out.row(y);
    if (sy < 0 || sy >= source.height()) {
      std::fill(dst, dst + width, options.outside);
      continue;
    }
    const Color* src = source.row(sy);
    for (int x = 0; x < width; ++x) {
      const int dx = x - left;
      const int q = FloorDiv(dx, zoom);
      const int sx = centre.x + q;
      if (sx < 0 || sx >= source.width()) {
        dst[x] = options.outside;
        continue;
      }
      const bool gridColumn = grid && dx - q * zoom == 0;
      dst[x] = gridRow || gridColumn ? GridShade(src[sx]) : src[sx];
    }
  }
  if (options.outline) {
    // The centre may lie beyond the source, where there is no pixel to read.
    const bool inside = source.contains(centre.x, centre.y);
    const Color ring = OutlineColor(inside ? source.pixel(centre.x, centre.y) : options.outside);
    // Columns and rows of the ring: around the block, or on its grid lines.
    const int x0 = grid ? left : left - 1;
    const int y0 = grid ? top : top - 1;
    // The first column after the block, which with the grid is the next block's grid line. The
    // ring can leave the result: zoom 8 into height 8 puts y1 at 8, so the loops rely on setPixel
    // ignoring such points.
    const int x1 = left + zoom;
    const int y1 = top + zoom;
    for (int x = x0; x <= x1; ++x) {
      out.setPixel(x, y0, ring);
      out.setPixel(x, y1, ring);
    }
    for (int y = y0; y <= y1; ++y) {
      out.setPixel(x0, y, ring);
      out.setPixel(x1, y, ring);
    }
  }
  return out;
}

}  // namespace quelvo
