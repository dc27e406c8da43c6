/*
 * Fills a fresh set of discriminant inputs from a stored classification: codes and colours first,
 * then the statistics copied unchanged into the record each code names, then the reject level.
 */
#include "mlclass/classification_statistics.h"

#include <cstddef>
#include <stdexcept>

#include "twoband/category_map.h"

namespace quelvo::pelundra {

DiscriminantInputs DiscriminantInputsOf(const classfile::Classification& classification) {
  DiscriminantInputs inputs;
  SetCategoryCodesAndColors(inputs.categories);
  for (const classfile::TrainedCategory& t : classification.categories) {
    // The code is the index into both tables, so it must lie inside them.
    const auto code = static_cast<std::size_t>(t.code);
    TCategory& record = inputs.categories[code];
    record.Mean1 = t.Mean1;
    record.Mean2 = t.Mean2;
    record.Var1 = t.Var1;
    record.Var2 = t.Var2;
    record.Cov12 = t.Cov12;
    inputs.used[code] = true;
  }
  if (classification.reject) {
    const auto level = RejectLevelOf(*classification.reject);
    if (!level) throw std::logic_error("a reject threshold not in the list");
    inputs.reject = *level;
  }
  return inputs;
}

}  // namespace quelvo::pelundra
