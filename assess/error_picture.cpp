#include "assess/error_picture.h"

namespace quelvo {

void DrawErrorPicture(const BandPlane& reference, const BandPlane& map, const MapColorTable& colors,
                      Bitmap& picture, bool otherAsNone) {
  if (picture.width() != kBandWidth || picture.height() != kBandHeight)
    picture.resize(kBandWidth, kBandHeight);
  // The colour of every (reference, map) pair of codes, looked up per pixel:
  // row 0 for the references that are not assessed, column 0 for map codes
  // that are no category.
  std::array<std::array<Color, 8>, 8> shown{};
  for (int m = 0; m < kMapCodes; ++m) {
    shown[0][m] = !otherAsNone ? DimmedColor(colors[m]) : m == 0 ? colors[0] : kDisagreementColor;
    for (int r = 1; r <= kAssessedClasses; ++r)
      shown[r][m] = r == m ? colors[m] : kDisagreementColor;
  }
  for (int y = 0; y < kBandHeight; ++y) {
    const std::uint8_t* ref = reference.line(y);
    const std::uint8_t* got = map.line(y);
    Color* out = picture.row(y);
    for (int x = 0; x < kBandWidth; ++x) {
      const int r = ref[x] >= 1 && ref[x] <= kAssessedClasses ? ref[x] : 0;
      const int m = got[x] < kMapCodes ? got[x] : 0;
      out[x] = shown[r][m];
    }
  }
}

}  // namespace quelvo
