// What the category-statistics dialogs of both two-band programs share: which
// band files the numbers came from, the pixels of a painted category map by
// category, and drawing in grey levels over the scatter diagram.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scene/bitmap.h"
#include "twoband/category_map.h"

namespace quelvo {

// The name of category 1..6 wherever the statistics and the accuracy name it:
// the text the student typed (UTF-8), or its colour in words where the field
// is empty.
std::string CategoryName(int code, const std::string& typed);

// The band file last read into a plane.
struct PlaneSource {
  std::string path;    // "" before the first read
  std::string band;    // its header's band field, raw bytes
  bool whole = false;  // false when the read failed: the plane may hold part of it
  friend bool operator==(const PlaneSource&, const PlaneSource&) = default;
};

// The scene the two planes hold. Two scenes are the same when the same files
// were read whole into the same planes.
struct SceneSource {
  PlaneSource first;   // FirstBandPlane
  PlaneSource second;  // SecondBandPlane
  friend bool operator==(const SceneSource&, const SceneSource&) = default;
};

// Pixels of a painted category map (512 x 400) by code: colors[k] counts for
// k = 1..6, black for 0; a pixel of any other colour counts for none.
using CategoryCounts = std::array<std::int32_t, kCategoryCount + 1>;
CategoryCounts CountCategoryMap(const Bitmap& painted, const CategoryColorTable& colors);

// Pixels of a category map by the codes it was painted from: codes 1..6 count
// for their category; 0 and any other code (painted black) count for 0.
CategoryCounts CountCategoryCodes(const BandPlane& codes);

// The whole-scene diagram to draw over: a copy of the one the window keeps
// (512 x 512), or, before any scene has been opened, an empty diagram with
// its grid.
Bitmap WholeSceneDiagram(const Bitmap& kept);

// A point of the feature space in (fractional) grey levels: a = first band,
// b = second band.
struct LevelPoint {
  double a = 0;
  double b = 0;
};

// The picture pixel of a point given in levels: a whole pair (a, b) falls on
// the top-left pixel of its 2 x 2 cell (2a, 511 - 2b), and a level half-way
// between two pairs on the cell boundary; fractions move it in proportion.
Point PixelOfLevels(LevelPoint p);

// A line between two points given in levels, clipped to the picture first, so
// that points far outside it cost nothing. Draws with the bitmap's raster
// rules (start pixel painted, end pixel not).
void DrawLevelLine(Bitmap& picture, LevelPoint from, LevelPoint to, Color color);

// A cross of arms reaching `arm` pixels from the pixel of the point.
void DrawLevelCross(Bitmap& picture, LevelPoint centre, int arm, Color color);

// The outline of the cells of the levels low1..high1 by low2..high2 (whole
// levels, inclusive), limited to 0..255; nothing when the box is reversed.
void DrawLevelBoxOutline(Bitmap& picture, int low1, int high1, int low2, int high2, Color color,
                         PenStyle style = PenStyle::Solid);

}  // namespace quelvo
