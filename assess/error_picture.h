// The error picture of an assessment: the scene, one pixel per pixel, showing
// where a category map agrees with the reference and where it does not.
#pragma once

#include <array>

#include "assess/accuracy.h"
#include "scene/band_file.h"
#include "scene/bitmap.h"

namespace quelvo {

// The colour of a map code 0..6 ($00BBGGRR): black for no category, then the
// six category colours, as the category map paints them.
using MapColorTable = std::array<Color, kMapCodes>;

// Where the map and an assessed reference pixel differ: white, brighter than
// every category colour and unlike any of them.
constexpr Color kDisagreementColor = kWhite;

// A pixel that is not assessed shows the map's colour at a third of its
// brightness, so the map stays readable there without looking assessed.
constexpr Color DimmedColor(Color c) {
  return RGB(RedOf(c) / 3, GreenOf(c) / 3, BlueOf(c) / 3);
}

// The picture becomes 512 x 400: pixel (x, y) is colors[m] where the
// reference code r is 1..6 and the map code m equals it, kDisagreementColor
// where r is 1..6 and m differs, and DimmedColor(colors[m]) where r is not
// assessed. A map code above 6 shows as no category. With otherAsNone the
// reference codes outside 1..6 are assessed as no category: colors[0] where
// the map gives no category, kDisagreementColor elsewhere.
void DrawErrorPicture(const BandPlane& reference, const BandPlane& map, const MapColorTable& colors,
                      Bitmap& picture, bool otherAsNone = false);

}  // namespace quelvo
