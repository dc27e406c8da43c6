// Reference data: a band file of codes (the truth a map is scored against,
// or the labels a teacher fills check points from). A category map or a
// reference holds a handful of codes (the sample scene's truth: 8); a band
// of levels holds a hundred or more. Such a file, or one without a single
// pixel of the six categories (1..6), cannot be a reference and is refused
// before anything is scored or written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scene/band_file.h"

namespace quelvo::checkpoints {

constexpr int kMostReferenceValues = 16;

struct ReferenceFault {
  enum class Kind { TooManyValues, NoCategory } kind;
  int values = 0;  // the distinct values the file holds
};

// Why the plane cannot be a reference: no pixel of 1..6, or (having some)
// more than 16 distinct values; none when it can be one.
std::optional<ReferenceFault> ReferenceFaultOf(const BandPlane& reference);

// The fault in plain English for the tools: "not reference data: ...".
std::string ReferenceFaultText(const ReferenceFault& fault);

// A list of codes for a message, cut to the first `most` with a count of
// the rest: "7, 8, 9, 10 and 12 more".
std::string CodeList(const std::vector<int>& codes, std::size_t most = 6);

}  // namespace quelvo::checkpoints
