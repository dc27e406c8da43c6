#include "twoband/category_map.h"

#include <cstdint>

#include "twoband/composite.h"
#include "twoband/scatter.h"

namespace quelvo {

namespace {

// Code -> colour with 0 black. Codes above 6 cannot be stored by the
// programs; should one appear it is treated as no category.
std::array<Color, 256> PaintColors(const CategoryColorTable& colors) {
  std::array<Color, 256> lut{};
  for (int k = 1; k <= kCategoryCount; ++k) lut[k] = colors[k];
  return lut;
}

}  // namespace

void ClearFeatureSpaceMap(FeatureSpaceMap& map) {
  map.codes.fill(0);
}

void DrawFeatureSpaceMap(const Bitmap& wholeScatter, const FeatureSpaceMap& map,
                         const CategoryColorTable& colors, Bitmap& picture) {
  picture = wholeScatter;
  for (int b = 0; b < 256; ++b)
    for (int a = 0; a < 256; ++a) {
      const int k = map.at(a, b);
      if (k != 0 && k <= kCategoryCount) FillScatterCell(picture, a, b, colors[k]);
    }
}

void PaintCategoryMap(const BandPlane& first, const BandPlane& second, const FeatureSpaceMap& map,
                      const CategoryColorTable& colors, Bitmap& picture) {
  const std::array<Color, 256> lut = PaintColors(colors);
  if (picture.width() != kCompositeWidth || picture.height() != kCompositeHeight)
    picture.resize(kCompositeWidth, kCompositeHeight);
  for (int y = 0; y < kCompositeHeight; ++y) {
    const std::uint8_t* c = first.line(y);
    const std::uint8_t* r = second.line(y);
    Color* out = picture.row(y);
    for (int x = 0; x < kCompositeWidth; ++x) out[x] = lut[map.codes[c[x] * 256 + r[x]]];
  }
}

void ClassifyScene(const BandPlane& first, const BandPlane& second, const FeatureSpaceMap& map,
                   BandPlane& codes) {
  for (int y = 0; y < kBandHeight; ++y) {
    const std::uint8_t* c = first.line(y);
    const std::uint8_t* r = second.line(y);
    std::uint8_t* out = codes.line(y);
    for (int x = 0; x < kBandWidth; ++x) out[x] = map.codes[c[x] * 256 + r[x]];
  }
}

std::string CategoryMapFileBytes(const HeaderBytes& header, const BandPlane& codes) {
  std::string bytes(reinterpret_cast<const char*>(header.data()), header.size());
  bytes.append(reinterpret_cast<const char*>(codes.cells.data()), codes.cells.size());
  return bytes;
}

}  // namespace quelvo
