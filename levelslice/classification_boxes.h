// A classification's boxes as Tavisk's level slicer uses them: the category
// records and the feature-space map they fill.
#pragma once

#include <vector>

#include "classfile/classification.h"
#include "levelslice/category_box.h"
#include "scene/simd.h"

namespace quelvo::tavisk {

// The category record of one box: its code and bounds as stored.
TCategory CategoryOfBox(const classfile::Box& box);

// Clears the map, then fills every box in the order the student dragged them,
// so that a later box overwrites an earlier one where they overlap.
void FillFeatureSpaceFromBoxes(const std::vector<classfile::Box>& boxes, FeatureSpaceMap& map);

}  // namespace quelvo::tavisk
