// Where the programs that drag meet the classification file: the stored
// record a training drag gives, and the drag that gives a stored box or
// training area again.
#pragma once

#include "classfile/classification.h"
#include "scene/bitmap.h"

namespace quelvo::classfile {

// The area to keep for a training drag's corners in plane indices as the
// window holds them: both limited as the statistics limit them, so that the
// area lies within the file's range and gives the same statistics (and, the
// end corner staying off the picture where it was off it, the same outline).
TrainingRectangle AreaOfDrag(Point corner1, Point corner2);

// The drag that gives a box or a training area again, in pixels of the
// dragged picture (Tavisk's 512 x 512 diagram, Pelundra's composite), for
// setting a classification in the window: the start inside the picture,
// the end where the mouse is released (off the picture for some bounds,
// which the picture takes while the button is held). In the diagram the end
// lies inside the picture wherever the bounds allow.
struct DragPoints {
  Point start;
  Point end;
  friend bool operator==(const DragPoints&, const DragPoints&) = default;
};
DragPoints DragOfBox(const Box& box);
DragPoints DragOfArea(const TrainingRectangle& area);

}  // namespace quelvo::classfile
