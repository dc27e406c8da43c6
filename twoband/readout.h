// What the pointer is over, in words: the texts the two-band window shows
// beside the mouse on its pictures. A scene picture (the composite, the
// overlay, the category map) tells the pixel's column and line, its level in
// each band, the cyan and red levels the composite shows and, once a map is
// painted, its category; a scatter diagram (or the category picture over it)
// tells the pair of levels, how many pixels have it and the category the
// current feature-space map gives it. Texts are UTF-8, one line each, joined
// by '\n'; an empty text means nothing to show.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "scene/band_file.h"
#include "scene/bitmap.h"
#include "scene/errors.h"
#include "scene/index_record.h"
#include "twoband/categories.h"
#include "twoband/scatter.h"

namespace quelvo {

// Everything the texts are made from. A pointer left null means "not there":
// no composite shown, no category map painted since the scene was opened, no
// feature-space map of this scene, no rectangle counted.
struct TwoBandReadout {
  KanaWidth width = KanaWidth::Full;
  const BandPlane* first = nullptr;   // FirstBandPlane
  const BandPlane* second = nullptr;  // SecondBandPlane
  // The composite as painted: its green holds the cyan level shown, its red
  // the red level (an empty picture shows none).
  const Bitmap* composite = nullptr;
  // The codes the category map was painted from (by picture pixel, as the
  // planes); null when no map of this scene is painted.
  const BandPlane* mapCodes = nullptr;
  // The current feature-space map; null when the scene has none.
  const FeatureSpaceMap* featureSpaceMap = nullptr;
  // The counts of the rectangle's diagram, for the part diagram.
  const ScatterHistogram* rectangleCounts = nullptr;
  // What the student typed for each code 1..6 (Edit1..Edit6).
  std::array<std::string, kCategoryCount + 1> names{};
  // The index records of the bands' headers: an index band's level is shown
  // with its value, "NDVI 0.42 (レベル 181)".
  std::optional<IndexRecord> firstIndex;
  std::optional<IndexRecord> secondIndex;
};

// A category in words: the student's name with its colour, the colour alone
// when no name was typed, "なし" for code 0.
std::string CategoryText(const TwoBandReadout& r, int code);

// The text for picture pixel (x, y) of a 512 x 400 scene picture; empty
// outside the scene or without planes.
std::string SceneReadout(const TwoBandReadout& r, int x, int y);

// The text for picture pixel (x, y) of a scatter diagram: the pair
// (x div 2, (512 - y) div 2), its count over the whole scene (wholeScene) or
// in rectangleCounts, and its category when there is a map. Empty where no
// pair lies (row 0, outside the picture).
std::string ScatterReadout(const TwoBandReadout& r, bool wholeScene, int x, int y);

// How many pixels of the scene have the first-band level a and the
// second-band level b.
std::int32_t CountLevelPair(const BandPlane& first, const BandPlane& second, int a, int b);

}  // namespace quelvo
