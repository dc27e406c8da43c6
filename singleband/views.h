// Ulvin's eight view commands: which table each paints through, how it draws
// the picture and the legend, and what its labels say.
#pragma once

#include <string>

#include "scene/band_file.h"
#include "scene/bitmap.h"
#include "scene/stretch.h"
#include "singleband/palettes.h"

namespace quelvo {

enum class ViewCommand {
  GrayScale,
  PseudoColor,  // classic
  PseudoNew,    // new age 1
  PseudoNew2,   // new age 2
  Laplacian,
  Sharpen,
  Sobel,
  RunningMean,
};

// Every view but the Laplacian and the Sobel filter shows the display-range
// dialog first, goes through the display range and draws the stretched legend.
constexpr bool UsesDisplayRange(ViewCommand view) {
  return view != ViewCommand::Laplacian && view != ViewCommand::Sobel;
}

// The command's LevelColors. Views that use the range fail on equal limits
// (FloatInvalid when lower is 0, FloatZeroDivide otherwise) before producing
// anything.
LevelColors ViewLevelColors(ViewCommand view, DisplayRange range);

// The scene picture: PaintBand through colors, or the filter with its frame.
void PaintView(ViewCommand view, const BandPlane& plane, const LevelColors& colors,
               Bitmap& picture);

// The legend: stretched through LegendLevel for the views that use the range,
// direct for the signed filters.
void PaintViewLegend(ViewCommand view, const LevelColors& colors, DisplayRange range,
                     Bitmap& legend);

// The texts of lblLower and lblUpper after the command.
struct LegendLabels {
  std::string lower;
  std::string upper;
  friend bool operator==(const LegendLabels&, const LegendLabels&) = default;
};
LegendLabels ViewLabels(ViewCommand view, DisplayRange range);

// The whole command past its dialog, as the window runs it: the table first
// (so equal limits leave picture, legend and levelColors untouched), kept in
// levelColors when given, then picture and legend. Returns the labels.
LegendLabels RenderView(ViewCommand view, const BandPlane& plane, DisplayRange range,
                        Bitmap& picture, Bitmap& legend, LevelColors* levelColors = nullptr);

}  // namespace quelvo
