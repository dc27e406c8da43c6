// The two-band programs' tests on the sample scene: its bands opened, its
// ground truth read, pure areas of its covers found, the accuracy dialog
// checked against a direct count, and the statistics dialog opened.
#pragma once

#include <QPoint>
#include <functional>
#include <memory>
#include <string>

#include "assess/accuracy.h"
#include "scene/band_file.h"

namespace quelvo {
class TfrmCategoryStatistics;
class TwoBandMainForm;
}  // namespace quelvo

namespace quelvo::testing {

class ScriptedModal;

// The sample scene's folder with its ground truth, or "" where it has not
// been made (the tests skip).
std::string SampleSceneWithTruth();

// Opens sample_band<first>.dat and sample_band<second>.dat of the folder, each
// with the range 0..255; whether Open could be chosen.
bool OpenSampleBands(TwoBandMainForm& form, ScriptedModal& modal, const std::string& sampleDir,
                     int first, int second);

// The folder's sample_truth.dat: one cover code per pixel.
std::unique_ptr<BandPlane> ReadSampleTruth(const std::string& sampleDir);

// The top-left picture pixel of the first 12 x 12 pixels (line by line, in
// steps of 4) that are all of the cover code; a failure when there are none.
QPoint PureArea(const BandPlane& truth, int code);

// Chooses "精度評価(&A)..." with sample_truth.dat, checks that the dialog shows
// the matrix, its totals and overall accuracy as counted directly from the
// truth and the feature-space map over the two planes, and returns what it
// counted.
ConfusionMatrix CheckAccuracyOfSampleScene(TwoBandMainForm& form, ScriptedModal& modal,
                                           const std::string& sampleDir);

// Chooses "ｶﾃｺﾞﾘｰ統計(&S)...", runs check while the dialog is shown, then OK.
void ShowCategoryStatistics(TwoBandMainForm& form, ScriptedModal& modal,
                            const std::function<void(TfrmCategoryStatistics&)>& check);

}  // namespace quelvo::testing
