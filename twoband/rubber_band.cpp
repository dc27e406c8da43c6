#include "twoband/rubber_band.h"

#include <algorithm>

#include "scene/band_file.h"

namespace quelvo {

namespace {

// Moving a coordinate that lies outside the picture to just outside its edge
// changes no covered pixel of an axis-parallel line, and keeps a drag released
// far away from costing a walk over thousands of clipped pixels.
Point NearPicture(const Bitmap& picture, Point p) {
  return {std::clamp(p.x, -1, picture.width()), std::clamp(p.y, -1, picture.height())};
}

}  // namespace

void RubberBand(Bitmap& picture, Point start, Point corner) {
  const Point s = NearPicture(picture, start);
  const Point p = NearPicture(picture, corner);
  const Pen saved = picture.pen;
  picture.pen.mode = PenMode::Not;
  picture.pen.style = PenStyle::Solid;
  picture.moveTo(s.x, s.y);
  picture.lineTo(p.x, s.y);
  picture.lineTo(p.x, p.y);
  picture.moveTo(s.x, s.y);
  picture.lineTo(s.x, p.y);
  picture.lineTo(p.x, p.y);
  picture.pen = saved;
}

Point LimitToScene(Point p) {
  return {std::min(p.x, kBandWidth - 1), std::min(p.y, kBandHeight - 1)};
}

void CarryOutlines(const Bitmap& oldComposite, const Bitmap& newComposite, Bitmap& overlay) {
  const int w = newComposite.width(), h = newComposite.height();
  if (overlay.width() != w || overlay.height() != h || oldComposite.width() != w ||
      oldComposite.height() != h) {
    overlay = newComposite;
    return;
  }
  constexpr Color kAll = 0xFFFFFF;
  for (int y = 0; y < h; ++y) {
    const Color* before = oldComposite.row(y);
    const Color* after = newComposite.row(y);
    Color* out = overlay.row(y);
    for (int x = 0; x < w; ++x) out[x] = out[x] == (before[x] ^ kAll) ? after[x] ^ kAll : after[x];
  }
}

}  // namespace quelvo
