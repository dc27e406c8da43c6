// The worked examples shipped with the sample scene: one classification of
// bands 4 and 5 for Tavisk and one for Pelundra, with the six covers named,
// made from the scene's own ground truth so that each scores well on it. A
// student opens one, paints the map, checks its accuracy, then builds a
// classification of their own and compares.
#pragma once

#include <string>

#include "classfile/classification.h"
#include "samplescene/scene_writer.h"

namespace quelvo::sample {

constexpr const char* kTaviskExampleName = "sample_tavisk.qcls";
constexpr const char* kPelundraExampleName = "sample_pelundra.qcls";

// Tavisk: one box per cover around the middle of its levels in the two bands,
// the widest first, so that where boxes overlap the narrower cover wins.
classfile::Classification TaviskExample(const SampleScene& scene);

// Pelundra: for each cover the largest square of it alone in the truth as
// the training area, with the statistics Pelundra computes over it.
classfile::Classification PelundraExample(const SampleScene& scene);

// The files' texts; their band paths are the band files' names, beside them.
std::string TaviskExampleText(const SampleScene& scene);
std::string PelundraExampleText(const SampleScene& scene);

}  // namespace quelvo::sample
