// Estimates from labelled check points for any category map of the scene:
// the design-based estimators for stratified random sampling of Stehman
// (2014, International Journal of Remote Sensing 35: 4923-4939), which hold
// whether or not the strata are the assessed map's categories, so the same
// points assess every student's map. Where the assessed map is the map the
// points were drawn from, they are Olofsson et al.'s (2014, Remote Sensing
// of Environment 148: 42-57) formulas.
//
// Stratum h has N_h pixels and n_h labelled points; y_u and x_u are 0/1
// indicators of point u. A total is estimated as Y = sum_h N_h ybar_h with
// variance V(Y) = sum_h N_h^2 (1 - n_h/N_h) s2_yh / n_h; a ratio R = Y / X
// as Y / X with variance
//   V(R) = (1 / X^2) sum_h N_h^2 (1 - n_h/N_h) (s2_yh + R^2 s2_xh - 2 R s_xyh) / n_h,
// the sample variances and covariance with divisor n_h - 1 (Stehman 2014:
// eq. 25 and the combined ratio estimator beside it, with the finite
// population correction 1 - n_h/N_h: a stratum labelled whole adds no
// variance). Olofsson et al. leave the
// correction out (their n_h/N_h is negligible); FinitePopulation::Ignored
// gives their figures exactly.
//
// Codes: the map's 0..6 and the reference's 0..6; 0 is none of the six
// categories on both sides and agrees with 0. Overall accuracy is the
// scene's share where map and reference agree (y = agree); user's accuracy
// of c: y = map c and reference c, x = map c; producer's: y the same, x =
// reference c; area of c: y = reference c, as pixels (the total) and as a
// share of the pixels the strata cover.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "checkpoints/points_file.h"
#include "scene/band_file.h"

namespace quelvo::checkpoints {

enum class FinitePopulation { Corrected, Ignored };

// An estimate, its standard error and its 95 % interval. Undefined parts are
// none, never 0 or NaN: the value where its denominator is 0 (no labelled
// point of the map's class, say); the standard error and the interval also
// where a stratum that counts has fewer than 2 labelled points and is not
// labelled whole.
//
// The interval is Wilson's score interval for a proportion (Wilson 1927)
// with the effective sample size of Korn and Graubard (1998, Survey
// Methodology 24: 193-201): n_eff = p (1 - p) / SE^2, times their degrees-
// of-freedom factor (t_{n-1} / t_{n-H})^2 (n labelled points, H strata that
// count, t the 97.5 % point of Student's t). Where SE is 0 but the figure
// rests on a sample (every point of the domain agrees), n_eff is the
// domain's size as the strata weigh it, Kish's (sum w)^2 / sum w^2 with
// w = N_h / n_h (the number of points where the weights are equal), so the
// interval is never of zero width; a census has SE 0 and the interval
// [value, value]. The interval lies in 0..1; areas in pixels and hectares
// are the area share's interval scaled.
struct Estimate {
  std::optional<double> value;
  std::optional<double> se;
  std::optional<double> low, high;
  std::optional<double> Low() const { return low; }
  std::optional<double> High() const { return high; }
};

struct CategoryEstimate {
  Estimate users;                 // user's accuracy of the map's code c
  Estimate producers;             // producer's accuracy of reference c
  Estimate areaShare;             // share of the covered scene whose reference is c
  Estimate areaPixels;            // the same in pixels
  Estimate areaHectares;          // in hectares, where a pixel size is given
  std::int64_t mappedPixels = 0;  // the map's own count of code c, over the whole scene
  std::optional<double> mappedHectares;
};

// What the figures rest on, said plainly where it is not the whole sample.
struct EstimateNotes {
  int labelled = 0;    // points used
  int unlabelled = 0;  // points left out: no reference yet
  int unsure = 0;      // points left out: labelled "?" (cannot tell)
  // Strata (codes) with points in the file but fewer than 2 labelled ones,
  // that are not labelled whole: their variance cannot be estimated.
  std::vector<int> fewerThanTwo;
  // Strata of the file with no labelled point: left out of every estimate.
  std::vector<int> withoutLabels;
  // The pixels of the strata that count (with a labelled point), and of the
  // scene; less than the scene where strata are left out or the file's
  // strata do not cover the whole scene.
  std::int64_t coveredPixels = 0;
  std::int64_t scenePixels = kScenePixels;
  bool CoversScene() const { return coveredPixels == scenePixels; }
};

struct PointEstimates {
  // count[r][m]: labelled points with reference code r and map code m (0..6):
  // reference rows, map columns, as the accuracy dialog's table.
  std::array<std::array<int, kCodes>, kCodes> count{};
  // The estimated share of the covered scene in each cell, same orientation
  // (Stehman's p_ij); none when no point is labelled.
  std::array<std::array<std::optional<double>, kCodes>, kCodes> proportion{};
  Estimate overall;
  std::array<CategoryEstimate, kCodes> categories;  // by code 0..6
  EstimateNotes notes;
};

// The estimates for a category map from a points file (its labelled points;
// the strata and their sizes as the file gives them). A map code above 6
// counts as 0. hectaresPerPixel (PixelHectares) adds the hectare figures.
PointEstimates EstimateFromPoints(const PointsFile& points, const BandPlane& map,
                                  std::optional<double> hectaresPerPixel = std::nullopt,
                                  FinitePopulation fpc = FinitePopulation::Corrected);

// The 97.5 % point of Student's t with df degrees of freedom; infinity
// where df < 1.
double StudentT975(int df);

// Wilson's (1927) 95 % score interval for a proportion p from n trials (n
// need not be whole; n > 0), within 0..1.
std::pair<double, double> WilsonInterval(double p, double n);

}  // namespace quelvo::checkpoints
