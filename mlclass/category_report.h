// What Pelundra learned from a training area, for the category statistics:
// the area kept beside each category record, the determinant and correlation
// of the stored statistics, why a category's discriminant cannot be computed,
// and the equal-probability ellipses of its Gaussian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mlclass/discriminant.h"
#include "mlclass/statistics.h"
#include "twoband/category_report.h"

namespace quelvo::pelundra {

// The last training area dragged for a category: the window keeps one beside
// each record (the record itself holds only the five statistics).
struct TrainingArea {
  bool taken = false;       // an area has been dragged for the code since the start
  Point corner1, corner2;   // plane indices as the statistics took them
  std::int32_t pixels = 0;  // cells the statistics visited: 0 for a reversed drag
  bool complete = false;    // false when n = 0 stopped the statistics (an error box)
  SceneSource scene;        // the planes the statistics were taken from
};

// The equal-probability contour of a two-band Gaussian: the points at
// Mahalanobis distance k from the mean, an ellipse in grey levels.
struct Ellipse {
  LevelPoint centre;
  double major = 0;  // semi-axes in levels: k times the root of each eigenvalue
  double minor = 0;
  double angle = 0;  // of the major axis, radians from the first band's axis
                     // toward the second band's
};

// The contour at k standard deviations of the Gaussian with the category's
// mean and covariance matrix [[Var1, Cov12], [Cov12, Var2]]; nullopt unless
// the matrix is positive definite as stored.
std::optional<Ellipse> EqualProbabilityEllipse(const TCategory& category, double k);

// Draws the ellipse as a closed line in the scatter diagram's geometry.
void DrawEllipse(Bitmap& picture, const Ellipse& ellipse, Color color);

// The contour of the reject threshold: the points whose squared Mahalanobis
// distance equals RejectThreshold(level), that is EqualProbabilityEllipse with
// k = sqrt(threshold). Pairs outside it are given no category by a map with
// that threshold. nullopt for None or without a positive definite matrix.
std::optional<Ellipse> ThresholdEllipse(const TCategory& category, RejectLevel level);

// Draws the ellipse dashed (about 6 picture pixels drawn, 4 left out, along
// the curve), to tell the threshold's contour from the solid 1- and 2-sd ones.
void DrawDashedEllipse(Bitmap& picture, const Ellipse& ellipse, Color color);

// Which threshold the last map used, for the statistics' notes (half-width
// katakana); names the contour drawn dashed when there is one.
std::string RejectNote(RejectLevel lastMap);

// Why the discriminant cannot be computed, read from the stored numbers and
// the kept area.
enum class Trouble {
  None,
  NoArea,               // never trained: the statistics are all 0
  EmptyArea,            // the last drag held no pixel
  OnePixel,             // a click without a drag
  BothBandsConstant,    // both variances 0
  FirstBandConstant,    // Var1 = 0
  SecondBandConstant,   // Var2 = 0
  PerfectlyCorrelated,  // both variances positive, det <= 0
  NearlySingular,       // det > 0, but the inverse or g leaves the single range
  NotPositiveDefinite,  // numbers no training area gives (|correlation| > 1)
};

struct CategoryFigures {
  std::optional<float> determinant;            // as the discriminant rounds it
  std::optional<long double> correlation;      // Cov12 / sqrt(Var1 Var2), when both are > 0
  std::optional<DiscriminantFailure> failure;  // FirstDiscriminantFailure
  Trouble trouble = Trouble::None;             // None exactly when failure is nullopt
  std::optional<Ellipse> oneSd;                // only when the discriminant works
  std::optional<Ellipse> twoSd;
  std::optional<Ellipse> threshold;  // ThresholdEllipse of the level asked, same condition
};

CategoryFigures ExamineCategory(const TCategory& category, const TrainingArea& area,
                                RejectLevel reject = RejectLevel::None);

// The plain sentence for a category in trouble (Pelundra's text: half-width
// katakana), starting with the category's name as the table shows it
// (quelvo::CategoryName in twoband/category_report.h) and ": ": the reason, the error
// "判別ﾏｯﾌﾟ計算" gives, and what to do; "" for Trouble::None.
std::string TroubleText(const TCategory& category, const CategoryFigures& figures,
                        const std::string& name);

// A word on numbers that are not those of one area, starting with the name
// and ": " like TroubleText: after a drag that held no pixel the means are 0
// and the spreads those of the area before. "" when there is nothing to say.
std::string AreaRemark(const TrainingArea& area, const CategoryFigures& figures,
                       const std::string& name);

// The shortest decimal text that reads back as the same float.
std::string FloatText(float value);

}  // namespace quelvo::pelundra
