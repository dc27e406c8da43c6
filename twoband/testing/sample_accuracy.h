// The accuracy check of a classification of the sample scene, for both
// programs' end-to-end tests: the dialog's matrix against a direct count.
#pragma once

#include <memory>
#include <string>

#include "assess/accuracy.h"
#include "scene/band_file.h"

namespace quelvo {
class TwoBandMainForm;
}

namespace quelvo::testing {

class ScriptedModal;

// The sample scene's folder with its ground truth, or "" where it has not
// been made (the tests skip).
std::string SampleSceneWithTruth();

// The reference code (row) and map code (column) of every pixel, counted
// directly from the truth file and the feature-space map over the two planes.
ConfusionMatrix DirectCount(const TwoBandMainForm& form, const BandPlane& truth);

// Chooses "精度評価(&A)..." with sample_truth.dat, checks that the dialog shows
// the matrix, its totals and overall accuracy as counted directly, and
// returns what it counted.
ConfusionMatrix CheckAccuracyOfSampleScene(TwoBandMainForm& form, ScriptedModal& modal,
                                           const std::string& sampleDir);

}  // namespace quelvo::testing
