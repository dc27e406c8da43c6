/*
 * Turns stored boxes into category records and fills a cleared map with them, so the result
 * depends only on the boxes given and their order.
 */
#include "levelslice/classification_boxes.h"

#include "twoband/category_map.h"

namespace quelvo::tavisk {

TCategory CategoryOfBox(const classfile::Box& box) {
  TCategory record;
  record.Code = box.code;
  record.Low1 = box.Low1;
  record.High1 = box.High1;
  record.Low2 = box.Low2;
  record.High2 = box.High2;
  return record;
}

void FillFeatureSpaceFromBoxes(const std::vector<classfile::Box>& boxes, FeatureSpaceMap& map) {
  ClearFeatureSpaceMap(map);
  for (const classfile::Box& box : boxes) FillCategoryBox(CategoryOfBox(box), map);
}

}  // namespace quelvo::tavisk
