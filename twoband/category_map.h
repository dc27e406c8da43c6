// The feature-space map drawn over the whole-scene scatter diagram, and the
// category map of the scene painted through it.
#pragma once

#include <array>
#include <string>

#include "scene/band_file.h"
#include "scene/bitmap.h"
#include "scene/simd.h"
#include "twoband/categories.h"

namespace quelvo {

// The colour of each code 0..6 as the program's category table holds it; the
// entry of code 0 is never used.
using CategoryColorTable = std::array<Color, kCategoryCount + 1>;

// Open's reset of a program's category records (any record type with Code
// and Color): Code := k and Color := CategoryColors[k] in records 1..6.
template <class CategoryTable>
void SetCategoryCodesAndColors(CategoryTable& table) {
  for (int k = 1; k <= kCategoryCount; ++k) {
    table[k].Code = k;
    table[k].Color = CategoryColors[k];
  }
}

// The Color fields of records 0..6.
template <class CategoryTable>
CategoryColorTable ColorsOfCategories(const CategoryTable& table) {
  CategoryColorTable colors{};
  for (int k = 0; k <= kCategoryCount; ++k) colors[k] = table[k].Color;
  return colors;
}

void ClearFeatureSpaceMap(FeatureSpaceMap& map);

// The picture becomes a copy of the whole-scene diagram; then every pair with
// a code k <> 0 gets its cell filled with colors[k], b outer, a inner.
void DrawFeatureSpaceMap(const Bitmap& wholeScatter, const FeatureSpaceMap& map,
                         const CategoryColorTable& colors, Bitmap& picture);

// Pixel (x, y) of the 512 x 400 picture (made that size if it is not) becomes
// colors[k] for k = map[first[x + 1][y + 1]][second[x + 1][y + 1]], or black
// where k = 0.
void PaintCategoryMap(const BandPlane& first, const BandPlane& second, const FeatureSpaceMap& map,
                      const CategoryColorTable& colors, Bitmap& picture,
                      VectorWidth width = VectorWidth::Widest);
// The same painting, keeping the code k of every pixel in `codes` as well
// (as the map holds it): the codes the category map was painted from.
void PaintCategoryMap(const BandPlane& first, const BandPlane& second, const FeatureSpaceMap& map,
                      const CategoryColorTable& colors, Bitmap& picture, BandPlane& codes,
                      VectorWidth width = VectorWidth::Widest);

// A category map as a band file: the 512 header bytes, then the codes line by
// line, so that the band-file reader opens it like any band.
std::string CategoryMapFileBytes(const HeaderBytes& header, const BandPlane& codes);

}  // namespace quelvo
