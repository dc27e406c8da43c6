// Unsupervised classification: the pixels of the two bands grouped into
// clusters of the feature space by the iterative k-means method, each
// cluster's statistics then taken as a category's training statistics, so
// that the maximum-likelihood classifier can run on what the data says on its
// own. Plain C++; Pelundra's window and quelvo-cluster use it alike.
//
// The method (Tou and Gonzalez, "Pattern Recognition Principles", 1974, the
// K-means and ISODATA algorithms; as remote-sensing packages document it):
//   1. K initial means spread evenly along the diagonal of the feature space,
//      from (mean1 - sd1, mean2 - sd2) to (mean1 + sd1, mean2 + sd2), the
//      bands' means and population standard deviations over the scene.
//   2. Every pixel is assigned to the nearest mean (Euclidean distance in
//      grey levels; of equally near means the one made first).
//   3. Clusters with fewer pixels than the minimum size are dropped (when none
//      would stay, the largest does) and their pixels go to the nearest mean left.
//   4. The means are recomputed from the clusters' pixels; then, while two
//      means lie closer than the separation, the closest two are merged (the
//      later made into the earlier).
//   5. Repeated from 2 until the share of pixels that kept their cluster
//      reaches the convergence with nothing dropped or merged in that
//      iteration, or the most iterations are done.
// Identical pairs of levels always share a cluster, so the method runs on the
// counts of the pairs; every step is exact integer or double arithmetic in a
// fixed order, so the same bands and settings give the same clusters
// everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mlclass/statistics.h"
#include "scene/band_file.h"
#include "twoband/categories.h"
#include "twoband/scatter.h"

namespace quelvo::pelundra {

struct ClusterSettings {
  std::int32_t clusters = 6;     // K, 2..6 (Pelundra's six categories)
  double convergence = 98.0;     // percent of the pixels keeping their cluster, 0..100
  std::int32_t iterations = 20;  // the most iterations, 1..999
  std::int32_t minSize = 20;     // pixels; a smaller cluster is dropped, 0..204800
  double separation = 0.0;       // grey levels; closer means are merged, 0..400 (0: none)
  friend bool operator==(const ClusterSettings&, const ClusterSettings&) = default;
};

// The limits of each setting, for the dialog, the tool and the file.
inline constexpr std::int32_t kFewestClusters = 2;
inline constexpr std::int32_t kMostClusters = 6;
inline constexpr std::int32_t kMostIterations = 999;
inline constexpr double kWidestSeparation = 400.0;  // beyond the diagonal, 255 * sqrt 2

// The first setting out of its range: its name ("clusters", "convergence",
// "iterations", "min-size", "separation") and the range allowed; none when
// all are in range.
struct SettingFault {
  std::string setting;
  std::string allowed;
};
std::optional<SettingFault> CheckClusterSettings(const ClusterSettings& settings);

// The counts of the level pairs, [a][b] as the scatter diagram holds them.
using PairCounts = ScatterHistogram;
PairCounts CountPairs(const BandPlane& first, const BandPlane& second);

struct ClusterResult {
  // By code 1..K, ordered by the first band's mean (then the second's): the
  // pixels and the mean of each cluster.
  std::vector<std::int32_t> pixels;
  std::vector<std::array<double, 2>> means;
  std::int32_t iterations = 0;  // done
  bool converged = false;       // the convergence reached (else the most iterations)
  double kept = 0.0;            // percent of the pixels that kept their cluster in the last
  std::int32_t dropped = 0;     // clusters dropped for their size
  std::int32_t merged = 0;      // merges for the separation
  // Each pair's code 1..K: its cluster where the scene has the pair, else
  // the code of the nearest mean. Painted through, it shows the clusters on
  // the image; it is the nearest-mean map wherever the clusters converged
  // completely.
  FeatureSpaceMap map;
};

// The clusters of the pairs counted. Raises std::invalid_argument for
// settings out of range (check them first) and for no pixel at all.
ClusterResult ClusterPairs(const PairCounts& counts, const ClusterSettings& settings);

// Records 1..K of table given each cluster's statistics exactly as a training
// area's are computed (ComputeCategoryStatistics: single-precision
// accumulators updated in extended precision, the pixels in lines outer,
// columns inner, deviations from the rounded means), over the pixels whose
// pair the map gives the code; Code, Color and the records above K are left
// as they are.
void ComputeClusterStatistics(const BandPlane& first, const BandPlane& second,
                              const FeatureSpaceMap& map, std::int32_t clusters,
                              CategoryTable& table);

// The name a cluster's category is given until the student types what it is:
// "ｸﾗｽﾀｰ1" .. "ｸﾗｽﾀｰ6" (UTF-8).
std::string ClusterName(std::int32_t code);

// Both: the clusters of the scene and their statistics.
struct SceneClusters {
  ClusterResult result;
  CategoryTable statistics{};  // records 1..K
};
SceneClusters ClusterScene(const BandPlane& first, const BandPlane& second,
                           const ClusterSettings& settings);

}  // namespace quelvo::pelundra
