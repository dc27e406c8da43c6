#include "twoband/classification_drag.h"

#include <algorithm>

#include "scene/band_file.h"

namespace quelvo::classfile {

TrainingRectangle AreaOfDrag(Point corner1, Point corner2) {
  return {{std::clamp(corner1.x, 1, kBandWidth), std::clamp(corner1.y, 1, kBandHeight)},
          {std::clamp(corner2.x, -kBandWidth, kBandWidth),
           std::clamp(corner2.y, -kBandHeight, kBandHeight)}};
}

DragPoints DragOfBox(const Box& box) {
  // Low1 = start.x div 2, High2 = (512 - start.y) div 2, High1 = end.x div 2,
  // Low2 = (512 - end.y) div 2, div truncating toward zero: the odd pixel of
  // a cell keeps a non-negative level inside the picture.
  return {{2 * box.Low1, 512 - 2 * box.High2},
          {2 * box.High1 + (box.High1 >= 0 ? 1 : 0), 512 - 2 * box.Low2 - (box.Low2 >= 0 ? 1 : 0)}};
}

DragPoints DragOfArea(const TrainingRectangle& area) {
  return {{area.corner1.x - 1, area.corner1.y - 1}, {area.corner2.x - 1, area.corner2.y - 1}};
}

}  // namespace quelvo::classfile
