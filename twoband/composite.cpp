#include "twoband/composite.h"

#include <array>
#include <cstdint>

namespace quelvo {

void PaintComposite(const BandPlane& first, const BandPlane& second, DisplayRange firstRange,
                    DisplayRange secondRange, Bitmap& picture) {
  // Pixel (0, 0) stretches the first band before the second, so a degenerate
  // first range is reported before a degenerate second one.
  const std::array<std::uint8_t, 256> cyan = CompositeTable(firstRange);
  const std::array<std::uint8_t, 256> red = CompositeTable(secondRange);
  std::array<Color, 256> cyanColor;
  for (int v = 0; v < 256; ++v) cyanColor[v] = static_cast<Color>(cyan[v]) * 0x010100u;

  if (picture.width() != kCompositeWidth || picture.height() != kCompositeHeight)
    picture.resize(kCompositeWidth, kCompositeHeight);
  for (int y = 0; y < kCompositeHeight; ++y) {
    const std::uint8_t* c = first.line(y);
    const std::uint8_t* r = second.line(y);
    Color* out = picture.row(y);
    for (int x = 0; x < kCompositeWidth; ++x) out[x] = cyanColor[c[x]] + red[r[x]];
  }
}

}  // namespace quelvo
