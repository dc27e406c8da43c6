/*
 * Turns levels into colours through a 256-entry table, for the band picture and for its legend.
 * The raw variants run the same two painters with a grey table in which each level is its own
 * grey.
 */
#include "singleband/band_paint.h"

namespace quelvo {

namespace {

void EnsureSize(Bitmap& bitmap, int width, int height) {
  // A bitmap that already has the right size is left as it is, since the painters overwrite every
  // pixel.
  if (bitmap.width() != width || bitmap.height() != height) bitmap.resize(width, height);
}

constexpr LevelColors GreyLevels() {
  LevelColors grey{};
  for (int t = 0; t < 256; ++t) grey[t] = Grey(t);
  return grey;
}

}  // namespace

void PaintBand(const BandPlane& plane, const LevelColors& colors, Bitmap& picture) {
  EnsureSize(picture, kBandWidth, kBandHeight);
  for (int y = 0; y < kBandHeight; ++y) {
    const std::uint8_t* levels = plane.line(y);
    Color* out = picture.row(y);
    for (int x = 0; x < kBandWidth; ++x) out[x] = colors[levels[x]];
  }
}

void PaintLegend(const LevelColors& colors, DisplayRange range, bool stretched, Bitmap& legend) {
  EnsureSize(legend, kLegendWidth, kLegendHeight);
  for (int i = 0; i < 256; ++i) {
    const int level = stretched ? LegendLevel(i, range) : i;
    // Each i fills one row, the lower edge being exclusive: i = 0 gives row 255, i = 255 gives row
    // 0.
    legend.fillRect(0, 255 - i, kLegendWidth, 256 - i, colors[level]);
  }
}

void PaintRawBand(const BandPlane& plane, Bitmap& picture) {
  static constexpr LevelColors kGrey = GreyLevels();
  PaintBand(plane, kGrey, picture);
}

void PaintRawLegend(Bitmap& legend) {
  static constexpr LevelColors kGrey = GreyLevels();
  // The range is a mere placeholder: with stretched false it is not read.
  PaintLegend(kGrey, DisplayRange{}, false, legend);
}

}  // namespace quelvo
