/*
 * Turns a view command and a display range into the scene picture, the legend and the two label
 * texts. RenderView runs the whole sequence: it builds one colour table, and that same table then
 * paints both picture and legend, so the two cannot disagree. The Laplacian and Sobel views ignore
 * the range throughout.
 */
#include "singleband/views.h"

#include "singleband/band_paint.h"
#include "singleband/filters.h"

namespace quelvo {

LevelColors ViewLevelColors(ViewCommand view, DisplayRange range) {
  switch (view) {
    case ViewCommand::PseudoColor:
      return ClassicColors(range);
    case ViewCommand::PseudoNew:
      return NewAgeColors(range);
    case ViewCommand::PseudoNew2:
      return NewAge2Colors(range);
    case ViewCommand::Laplacian:
    case ViewCommand::Sobel:
      return SignedFilterScale;
    // Sharpen and RunningMean leave the switch with GrayScale because their results are shown
    // through the same grey stretch; only PaintView tells the three apart.
    case ViewCommand::GrayScale:
    case ViewCommand::Sharpen:
    case ViewCommand::RunningMean:
      break;
  }
  return GreyStretchColors(range);
}

void PaintView(ViewCommand view, const BandPlane& plane, const LevelColors& colors,
               Bitmap& picture) {
  switch (view) {
    case ViewCommand::Laplacian:
      return PaintFilter(SpatialFilter::Laplacian, plane, colors, picture);
    case ViewCommand::Sharpen:
      return PaintFilter(SpatialFilter::Sharpen, plane, colors, picture);
    case ViewCommand::Sobel:
      return PaintFilter(SpatialFilter::Sobel, plane, colors, picture);
    case ViewCommand::RunningMean:
      return PaintFilter(SpatialFilter::RunningMean, plane, colors, picture);
    case ViewCommand::GrayScale:
    case ViewCommand::PseudoColor:
    case ViewCommand::PseudoNew:
    case ViewCommand::PseudoNew2:
      return PaintBand(plane, colors, picture);
  }
}

void PaintViewLegend(ViewCommand view, const LevelColors& colors, DisplayRange range,
                     Bitmap& legend) {
  PaintLegend(colors, range, UsesDisplayRange(view), legend);
}

LegendLabels ViewLabels(ViewCommand view, DisplayRange range) {
  // The signed filters keep these fixed labels whatever the range is; with {50, 150} a Sobel view
  // still says -128 and 127, while a grey view says 50 and 150.
  if (!UsesDisplayRange(view)) return {"-128", "127"};
  return {std::to_string(range.lower), std::to_string(range.upper)};
}

LegendLabels RenderView(ViewCommand view, const BandPlane& plane, DisplayRange range,
                        Bitmap& picture, Bitmap& legend, LevelColors* levelColors) {
  const LevelColors colors = ViewLevelColors(view, range);
  // Stored only once the table exists, so a failed command leaves the caller with the table of the
  // view still on the screen.
  if (levelColors) *levelColors = colors;
  PaintView(view, plane, colors, picture);
  PaintViewLegend(view, colors, range, legend);
  return ViewLabels(view, range);
}

}  // namespace quelvo
