// A classification's trained categories as Pelundra's discriminant uses them:
// the stored statistics, which categories take part, and the reject level.
#pragma once

#include "classfile/classification.h"
#include "mlclass/discriminant.h"
#include "mlclass/statistics.h"

namespace quelvo::pelundra {

struct DiscriminantInputs {
  CategoryTable categories{};  // codes and colours in 1..6, statistics as stored
  CategoryFlags used{};        // the trained categories
  RejectLevel reject = RejectLevel::None;
};

// The statistics exactly as the file stores them (nothing is computed again),
// every record's code and colour set as Open sets them, and the file's reject
// threshold as its level. A threshold of no level (the file's check admits
// none) raises std::logic_error.
DiscriminantInputs DiscriminantInputsOf(const classfile::Classification& classification);

}  // namespace quelvo::pelundra
