/*
 * Decides from the set of byte values in a plane whether it can serve as reference data, and words
 * the refusal and code lists for messages.
 */
#include "checkpoints/reference.h"

#include <array>

namespace quelvo::checkpoints {

std::optional<ReferenceFault> ReferenceFaultOf(const BandPlane& reference) {
  std::array<bool, 256> seen{};
  for (std::uint8_t v : reference.cells) seen[v] = true;
  int values = 0;
  bool category = false;
  for (int v = 0; v < 256; ++v) {
    // Adds 1 per value present, 0 included: 16 different values pass, 17 do not.
    values += seen[static_cast<std::size_t>(v)];
    category = category || (seen[static_cast<std::size_t>(v)] && v >= 1 && v <= 6);
  }
  // Comes first, so a plane with both faults, say levels 7..200, is reported as NoCategory.
  if (!category) return ReferenceFault{ReferenceFault::Kind::NoCategory, values};
  if (values > kMostReferenceValues)
    return ReferenceFault{ReferenceFault::Kind::TooManyValues, values};
  return std::nullopt;
}

std::string ReferenceFaultText(const ReferenceFault& fault) {
  if (fault.kind == ReferenceFault::Kind::TooManyValues)
    return "not reference data: it holds " + std::to_string(fault.values) +
           " different values, a map of codes at most " + std::to_string(kMostReferenceValues) +
           " (a band of levels?)";
  return "not reference data: no pixel holds a code 1..6 (a band of levels?)";
}

std::string CodeList(const std::vector<int>& codes, std::size_t most) {
  std::string text;
  for (std::size_t i = 0; i < codes.size() && i < most; ++i)
    text += (i == 0 ? "" : ", ") + std::to_string(codes[i]);
  // The test also guards the unsigned subtraction. Eight codes with most 6 end in " and 2 more",
  // six get no tail.
  if (codes.size() > most) text += " and " + std::to_string(codes.size() - most) + " more";
  return text;
}

}  // namespace quelvo::checkpoints
