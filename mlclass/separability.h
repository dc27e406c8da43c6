// How well Pelundra's trained categories can be told apart, for the category
// statistics: the Jeffries-Matusita distance between every pair taking part,
// and a warning for a training area that likely mixes covers. Plain
// computations on the stored statistics and the band planes; the texts are
// Pelundra's (half-width katakana).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mlclass/statistics.h"
#include "scene/band_file.h"
#include "twoband/categories.h"

namespace quelvo::pelundra {

// ---- Separability -------------------------------------------------------

// The Jeffries-Matusita distance of two Gaussians from the stored statistics,
// in double precision: with d the difference of the means, S = (Si + Sj) / 2,
//   B  = (1/8) d' S^-1 d + (1/2) ln(|S| / sqrt(|Si| |Sj|)),
//   JM = 2 (1 - e^-B),
// on the scale 0 (the same Gaussian) to 2 (no overlap at all). nullopt when
// either covariance matrix is not positive definite (or a field is not
// finite): the distance is then undefined.
std::optional<double> JeffriesMatusita(const TCategory& i, const TCategory& j);

struct PairSeparability {
  int first = 0;             // the lower code
  int second = 0;            // the higher code
  std::optional<double> jm;  // nullopt where undefined
};

// Every pair of the codes 1..6 taking part (flags set), in ascending order of
// the first code, then the second.
std::vector<PairSeparability> Separabilities(const CategoryTable& categories,
                                             const CategoryFlags& takingPart);

// The distance with two decimals ("1.23"), "-" where it is undefined.
std::string JmText(const std::optional<double>& jm);

// Whether a pair counts as overlapping: its distance, as JmText shows it, is
// below 1.90. Undefined distances do not.
bool Overlapping(const std::optional<double>& jm);

// The plain sentences for the statistics' notes (half-width katakana): for
// each overlapping pair, lowest distance first, "A と B は重なっています（JM
// 1.23）。"; then which pair to look at first (the lowest) and what to check;
// a word for each pair whose distance is undefined; and, when every defined
// pair is at 1.90 or above, that they separate well. names[k] is category k's
// name as the table shows it (quelvo::CategoryName in twoband/category_report.h). "" with fewer
// than two pairs' worth of categories (no pair).
std::string SeparabilityText(const std::vector<PairSeparability>& pairs,
                             const std::array<std::string, kCategoryCount + 1>& names);

// ---- Mixed training areas -----------------------------------------------

// The level histograms of a training area in each band: the same cells
// ComputeCategoryStatistics visits for the corners (1-based plane indices),
// with the same limits; empty for a reversed rectangle.
struct AreaHistograms {
  std::array<std::array<std::int32_t, 256>, 2> band{};  // [0] first band, [1] second
  std::int32_t pixels = 0;
};
AreaHistograms TrainingAreaHistograms(const BandPlane& first, const BandPlane& second,
                                      Point corner1, Point corner2);

// Two clear peaks in a histogram. The levels are split in two where the
// variance between the two sides is largest (Otsu's split); the peaks are
// clear when all of these hold:
//   - at least 30 pixels, and each side holds at least 15 % of them;
//   - the sides are apart by Ashman's D = sqrt(2) |m1 - m2| / sqrt(v1 + v2)
//     above 2 (two Gaussians that far apart do not merge into one hump);
//   - on the histogram smoothed by a moving sum over 2h + 1 levels (h = half
//     the smaller side's standard deviation, 0..4 levels), the lowest point
//     between the two sides' highest points is at most half the lower of
//     them, and below it by more than three times the counting noise
//     (sqrt of the two counts' sum).
// A flat histogram, a single hump with a tail and a few scattered pixels do
// not pass.
struct TwoPeaks {
  int low = 0;          // the level of the lower peak (highest smoothed count)
  int high = 0;         // of the higher peak
  double lowShare = 0;  // share of the pixels on each side of the split, 0..1
  double highShare = 0;
};
std::optional<TwoPeaks> FindTwoPeaks(const std::array<std::int32_t, 256>& histogram);

enum class MixReason {
  TwoPeaks,    // FindTwoPeaks in a band
  WideSpread,  // a standard deviation far beyond the others'
};

struct MixedAreaWarning {
  int code = 0;
  MixReason reason = MixReason::TwoPeaks;
  int band = 1;         // 1 or 2
  TwoPeaks peaks;       // for TwoPeaks
  double sd = 0;        // for WideSpread: the category's standard deviation in the band
  double othersSd = 0;  // and the median of the other categories'
};

// One warning at most per listed category (flags set), in code order. Two
// peaks in either band (first band first) come before a wide spread. A wide
// spread is a standard deviation (root of the stored variance) of at least 8
// levels and more than three times the median of the other listed
// categories' in that band, when at least two others are listed. histograms
// [k] may be nullopt where the area cannot be read again (another scene): no
// peak test is then made for it.
std::vector<MixedAreaWarning> CheckTrainingAreas(
    const CategoryTable& categories, const CategoryFlags& listed,
    const std::array<std::optional<AreaHistograms>, kCategoryCount + 1>& histograms);

// The plain sentence for a warning (half-width katakana), starting with the
// name and ": ", saying why and what to do.
std::string MixedAreaText(const MixedAreaWarning& warning, const std::string& name);

}  // namespace quelvo::pelundra
