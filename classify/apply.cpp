/*
 * Turns a classification into a feature-space map, which gives a code for each pair of grey
 * levels, and then into the bytes of a category map file. CategoryMapOf runs the steps in order:
 * FillFeatureSpace fills the map by the program's own rule, PaintCodes takes both planes through
 * it, and the first band's header goes in front. ExplainDiscriminantFailure works apart from this
 * path and examines the categories one by one.
 */
#include "classify/apply.h"

#include <memory>
#include <tuple>

#include "levelslice/classification_boxes.h"
#include "mlclass/category_report.h"
#include "mlclass/classification_statistics.h"
#include "mlclass/discriminant.h"
#include "twoband/category_map.h"
#include "twoband/category_report.h"

namespace quelvo::classify {

using classfile::Program;

using classfile::Classification;

pelundra::CategoryTable PelundraCategories(const Classification& c) {
  return pelundra::DiscriminantInputsOf(c).categories;
}

pelundra::CategoryFlags PelundraUsed(const Classification& c) {
  return pelundra::DiscriminantInputsOf(c).used;
}

pelundra::RejectLevel PelundraReject(const Classification& c) {
  return pelundra::DiscriminantInputsOf(c).reject;
}

void FillFeatureSpace(const Classification& c, FeatureSpaceMap& map) {
  if (c.program == Program::Tavisk) {
    tavisk::FillFeatureSpaceFromBoxes(c.boxes, map);
  } else {
    // One call gives all three inputs; PelundraCategories, PelundraUsed and PelundraReject would
    // each build them again.
    const pelundra::DiscriminantInputs in = pelundra::DiscriminantInputsOf(c);
    pelundra::ComputeDiscriminantMap(in.categories, in.used, map, in.reject);
  }
}

void PaintCodes(const BandPlane& first, const BandPlane& second, const FeatureSpaceMap& map,
                BandPlane& codes) {
  // Category codes start at 1, so entry 0 keeps its default colour.
  CategoryColorTable colors{};
  for (int k = 1; k <= kCategoryCount; ++k) colors[static_cast<std::size_t>(k)] = CategoryColors[k];
  // The painting call needs a picture to draw on; only the codes are kept.
  Bitmap picture(kBandWidth, kBandHeight);
  PaintCategoryMap(first, second, map, colors, picture, codes);
}

std::optional<DiscriminantTrouble> ExplainDiscriminantFailure(const Classification& c) {
  if (c.program != Program::Pelundra) return std::nullopt;
  const pelundra::CategoryTable table = PelundraCategories(c);
  std::optional<DiscriminantTrouble> first;
  // Held as (b, a), so b is compared first: a failure at b = 0, a = 5 comes before one at b = 1, a
  // = 0.
  std::tuple<int, int> firstPair{};
  for (const classfile::TrainedCategory& t : c.categories) {
    const pelundra::TCategory& record = table[static_cast<std::size_t>(t.code)];
    pelundra::TrainingArea area;
    if (t.area) {
      area.taken = true;
      area.corner1 = t.area->corner1;
      area.corner2 = t.area->corner2;
      area.pixels = pelundra::TrainingAreaPixels(t.area->corner1, t.area->corner2);
      // An area without pixels counts as taken but not as complete.
      area.complete = area.pixels > 0;
    }
    const pelundra::CategoryFigures figures = pelundra::ExamineCategory(record, area);
    if (!figures.failure) continue;
    // Codes ascend, so at the same pair the lower code stops the map first.
    const std::tuple<int, int> pair{figures.failure->b, figures.failure->a};
    if (!first || pair < firstPair) {
      // The reason begins with the category's name as the statistics show it.
      const std::string name = CategoryName(t.code, c.names[static_cast<std::size_t>(t.code - 1)]);
      first = DiscriminantTrouble{t.code, pelundra::TroubleText(record, figures, name)};
      firstPair = pair;
    }
  }
  return first;
}

std::string CategoryMapOf(const classfile::OpenedClassification& opened) {
  FeatureSpaceMap map;
  FillFeatureSpace(opened.classification, map);
  const auto codes = std::make_unique<BandPlane>();
  PaintCodes(*opened.bands[0].plane, *opened.bands[1].plane, map, *codes);
  return CategoryMapFileBytes(opened.bands[0].header, *codes);
}

}  // namespace quelvo::classify
