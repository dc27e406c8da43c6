/*
 * Clusters the pixels of two bands by k-means in the plane of their level pairs, then computes
 * category statistics from the result. The work is done on a 256 x 256 table of counts, so its
 * cost depends on the occupied pairs and not on the pixels. ClusterPairs repeats assigning,
 * recomputing, dropping and merging until little changes, numbers the surviving clusters and
 * writes a code for each level pair. ComputeClusterStatistics then goes back to the pixels
 * themselves and looks their codes up in that map. ClusterScene runs the steps in this order.
 */
#include "mlclass/clustering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace quelvo::pelundra {

// Reports the first fault found, in the order of the tests. The range texts are written out by
// hand, so a changed constant needs its text changed too.
std::optional<SettingFault> CheckClusterSettings(const ClusterSettings& s) {
  const auto inside = [](double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
  };
  if (s.clusters < kFewestClusters || s.clusters > kMostClusters)
    return SettingFault{"clusters", "2..6"};
  if (!inside(s.convergence, 0.0, 100.0)) return SettingFault{"convergence", "0..100"};
  if (s.iterations < 1 || s.iterations > kMostIterations)
    return SettingFault{"iterations", "1..999"};
  if (s.minSize < 0 || s.minSize > kBandWidth * kBandHeight)
    return SettingFault{"min-size", "0..204800"};
  if (!inside(s.separation, 0.0, kWidestSeparation)) return SettingFault{"separation", "0..400"};
  return std::nullopt;
}

PairCounts CountPairs(const BandPlane& first, const BandPlane& second) {
  PairCounts counts;
  for (std::size_t i = 0; i < first.cells.size(); ++i)
    ++counts.counts[std::size_t{first.cells[i]} * 256 + second.cells[i]];
  return counts;
}

namespace {

// One occupied pair of levels.
struct Pair {
  std::int32_t a, b, count;
};

// A cluster while the method runs: made in order, never reused once gone.
struct Cluster {
  double mean1 = 0, mean2 = 0;
  std::int64_t pixels = 0, sum1 = 0, sum2 = 0;
  // A cluster that is gone keeps its slot, so the indices held in the labels stay valid.
  bool alive = true;
};

// The distance is left squared, which orders the clusters just as well; MergeClose squares the
// separation to match.
double Distance2(const Cluster& c, double a, double b) {
  const double d1 = a - c.mean1, d2 = b - c.mean2;
  return d1 * d1 + d2 * d2;
}

// The nearest living cluster; of equally near ones the one made first.
std::int32_t Nearest(const std::vector<Cluster>& clusters, double a, double b) {
  // -1 would mean that no cluster is alive. Callers index with the result unchecked, relying on
  // DropSmall and MergeClose to leave at least one.
  std::int32_t best = -1;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < clusters.size(); ++k) {
    if (!clusters[k].alive) continue;
    const double d = Distance2(clusters[k], a, b);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<std::int32_t>(k);
    }
  }
  return best;
}

// The sums and means of the clusters from the pairs' labels; a cluster with
// no pixel keeps its mean (step 3 drops it).
void Recompute(std::vector<Cluster>& clusters, const std::vector<Pair>& pairs,
               const std::vector<std::int32_t>& labels) {
  for (Cluster& c : clusters) c.pixels = c.sum1 = c.sum2 = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    Cluster& c = clusters[static_cast<std::size_t>(labels[i])];
    c.pixels += pairs[i].count;
    c.sum1 += std::int64_t{pairs[i].a} * pairs[i].count;
    c.sum2 += std::int64_t{pairs[i].b} * pairs[i].count;
  }
  for (Cluster& c : clusters)
    if (c.alive && c.pixels > 0) {
      c.mean1 = static_cast<double>(c.sum1) / static_cast<double>(c.pixels);
      c.mean2 = static_cast<double>(c.sum2) / static_cast<double>(c.pixels);
    }
}

// Step 3: drops the clusters below the minimum size (an empty one always),
// keeping the largest when none would stay; their pairs go to the nearest
// mean left. Returns how many were dropped.
std::int32_t DropSmall(std::vector<Cluster>& clusters, const std::vector<Pair>& pairs,
                       std::vector<std::int32_t>& labels, std::int64_t minSize) {
  // Two passes, because whether the largest must be spared is known only after all sizes are seen.
  // With a minimum of 1000 and sizes 400, 900 and 700 none is big enough, so the 900 stays and two
  // are dropped.
  std::int32_t largest = -1;
  bool anyStays = false;
  for (std::size_t k = 0; k < clusters.size(); ++k) {
    const Cluster& c = clusters[k];
    if (!c.alive) continue;
    if (c.pixels > 0 && c.pixels >= minSize) anyStays = true;
    // The strict comparison keeps the earlier of two equally large clusters.
    if (largest < 0 || c.pixels > clusters[static_cast<std::size_t>(largest)].pixels)
      largest = static_cast<std::int32_t>(k);
  }
  std::int32_t dropped = 0;
  for (std::size_t k = 0; k < clusters.size(); ++k) {
    Cluster& c = clusters[k];
    if (!c.alive || (c.pixels > 0 && c.pixels >= minSize)) continue;
    if (!anyStays && static_cast<std::int32_t>(k) == largest) continue;
    c.alive = false;
    ++dropped;
  }
  if (dropped == 0) return 0;
  // Relabelling does not touch the sums or means, so the pairs are all judged by the same means;
  // the caller must run Recompute afterwards.
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (!clusters[static_cast<std::size_t>(labels[i])].alive)
      labels[i] = Nearest(clusters, pairs[i].a, pairs[i].b);
  return dropped;
}

// Step 4's merges: the closest two living means while closer than the
// separation (of equally close pairs of clusters the first found), the later
// made into the earlier. Returns how many merges.
std::int32_t MergeClose(std::vector<Cluster>& clusters, std::vector<std::int32_t>& labels,
                        double separation) {
  // Needs up-to-date sums and at least one pixel in each living cluster, as the divisions below
  // rely on it; the drop step before it leaves them so.
  std::int32_t merges = 0;
  for (;;) {
    std::size_t into = 0, from = 0;
    // Starting at the limit with a strict comparison leaves means exactly at the separation apart,
    // and a separation of 0 merges nothing.
    double closest = separation * separation;
    bool found = false;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
      if (!clusters[i].alive) continue;
      for (std::size_t j = i + 1; j < clusters.size(); ++j) {
        if (!clusters[j].alive) continue;
        const double d = Distance2(clusters[i], clusters[j].mean1, clusters[j].mean2);
        if (d < closest) {
          closest = d;
          into = i;
          from = j;
          found = true;
        }
      }
    }
    // The search starts afresh after a merge because the joined mean has moved and may now be near
    // another. Each merge removes a cluster, so the loop ends.
    if (!found) return merges;
    Cluster& a = clusters[into];
    Cluster& b = clusters[from];
    a.pixels += b.pixels;
    a.sum1 += b.sum1;
    a.sum2 += b.sum2;
    // Dividing the joined sums weights the means by size: 100 pixels at 10 and 300 at 20 give 7000
    // / 400 = 17.5, not 15.
    a.mean1 = static_cast<double>(a.sum1) / static_cast<double>(a.pixels);
    a.mean2 = static_cast<double>(a.sum2) / static_cast<double>(a.pixels);
    b.alive = false;
    for (std::int32_t& label : labels)
      if (label == static_cast<std::int32_t>(from)) label = static_cast<std::int32_t>(into);
    ++merges;
  }
}

}  // namespace

ClusterResult ClusterPairs(const PairCounts& counts, const ClusterSettings& settings) {
  if (const auto fault = CheckClusterSettings(settings))
    throw std::invalid_argument(fault->setting + " out of range " + fault->allowed);
  std::vector<Pair> pairs;
  std::int64_t n = 0, s1 = 0, s2 = 0, ss1 = 0, ss2 = 0;
  for (std::int32_t a = 0; a < 256; ++a)
    for (std::int32_t b = 0; b < 256; ++b) {
      const std::int32_t count = counts.at(a, b);
      // Empty pairs are left out, so at most 65,536 entries, and usually far fewer, are visited in
      // an iteration.
      if (count <= 0) continue;
      pairs.push_back({a, b, count});
      n += count;
      s1 += std::int64_t{a} * count;
      s2 += std::int64_t{b} * count;
      ss1 += std::int64_t{a} * a * count;
      ss2 += std::int64_t{b} * b * count;
    }
  if (n == 0) throw std::invalid_argument("no pixel to cluster");

  // Step 1. The variances' numerators n * sum(x^2) - sum(x)^2 are exact in
  // 64 bits (at most 204,800^2 * 65,025).
  const double dn = static_cast<double>(n);
  const double mean1 = static_cast<double>(s1) / dn, mean2 = static_cast<double>(s2) / dn;
  // Since the numerator is an exact integer it cannot fall below 0 by rounding, and the root is
  // defined. One pixel at 10 and one at 20 give sqrt(2 * 500 - 30 * 30) / 2 = 5.
  const double sd1 = std::sqrt(static_cast<double>(n * ss1 - s1 * s1)) / dn;
  const double sd2 = std::sqrt(static_cast<double>(n * ss2 - s2 * s2)) / dn;
  const std::int32_t k = settings.clusters;
  std::vector<Cluster> clusters(static_cast<std::size_t>(k));
  for (std::int32_t i = 0; i < k; ++i) {
    // Four clusters start at -1, -1/3, +1/3 and +1. The settings check rules out k = 1, which
    // would divide by 0. If both deviations are 0 the starts coincide, the first cluster takes all
    // pixels and the others are dropped as empty.
    const double t = (2.0 * i - (k - 1)) / (k - 1);  // -1 .. +1 standard deviations
    clusters[static_cast<std::size_t>(i)].mean1 = mean1 + t * sd1;
    clusters[static_cast<std::size_t>(i)].mean2 = mean2 + t * sd2;
  }

  ClusterResult result;
  // -1 equals no cluster index, so the first iteration counts no pixel as kept.
  std::vector<std::int32_t> labels(pairs.size(), -1);
  std::vector<std::int32_t> assigned(pairs.size());
  for (std::int32_t iteration = 1; iteration <= settings.iterations; ++iteration) {
    // Step 2, and how many pixels kept their cluster.
    std::int64_t kept = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      assigned[i] = Nearest(clusters, pairs[i].a, pairs[i].b);
      if (assigned[i] == labels[i]) kept += pairs[i].count;
    }
    // The labels are those left by the previous iteration's drops and merges until this swap, so a
    // pixel that was moved there counts as kept if it stays where it was put.
    labels.swap(assigned);
    // Steps 3 and 4.
    Recompute(clusters, pairs, labels);
    const std::int32_t dropped = DropSmall(clusters, pairs, labels, settings.minSize);
    // The pairs of dropped clusters have joined others, and merging works from the sums, so these
    // must be brought up to date first.
    if (dropped > 0) Recompute(clusters, pairs, labels);
    const std::int32_t merges = MergeClose(clusters, labels, settings.separation);
    result.dropped += dropped;
    result.merged += merges;
    result.iterations = iteration;
    result.kept = 100.0 * static_cast<double>(kept) / dn;
    // Step 5.
    if (dropped == 0 && merges == 0 && result.kept >= settings.convergence) {
      result.converged = true;
      break;
    }
  }

  // Codes 1..K by the first band's mean, then the second's, then the order made.
  std::vector<std::int32_t> order;
  for (std::size_t i = 0; i < clusters.size(); ++i)
    if (clusters[i].alive) order.push_back(static_cast<std::int32_t>(i));
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t x, std::int32_t y) {
    const Cluster& p = clusters[static_cast<std::size_t>(x)];
    const Cluster& q = clusters[static_cast<std::size_t>(y)];
    return p.mean1 != q.mean1 ? p.mean1 < q.mean1 : p.mean2 < q.mean2;
  });
  // Clusters that are gone keep code 0, which is not looked up below because labels and Nearest
  // lead to living ones.
  std::vector<std::uint8_t> codeOf(clusters.size(), 0);
  for (std::size_t c = 0; c < order.size(); ++c) {
    const Cluster& cluster = clusters[static_cast<std::size_t>(order[c])];
    codeOf[static_cast<std::size_t>(order[c])] = static_cast<std::uint8_t>(c + 1);
    result.pixels.push_back(static_cast<std::int32_t>(cluster.pixels));
    result.means.push_back({cluster.mean1, cluster.mean2});
  }
  // Level pairs that no pixel has also get a code, that of the nearest final mean.
  for (std::int32_t a = 0; a < 256; ++a)
    for (std::int32_t b = 0; b < 256; ++b)
      result.map.at(a, b) = codeOf[static_cast<std::size_t>(Nearest(clusters, a, b))];
  // Occupied pairs take their label instead: the means moved after the last assignment, so the
  // nearest one may now be another cluster. This keeps the map in agreement with the pixel counts
  // reported.
  for (std::size_t i = 0; i < pairs.size(); ++i)
    result.map.at(pairs[i].a, pairs[i].b) = codeOf[static_cast<std::size_t>(labels[i])];
  return result;
}

namespace {

// Rounds to float at each step, so the running totals carry the precision of the record's fields
// and not that of long double.
inline void Store(float& field, long double value) {
  field = static_cast<float>(value);
}

}  // namespace

void ComputeClusterStatistics(const BandPlane& first, const BandPlane& second,
                              const FeatureSpaceMap& map, std::int32_t clusters,
                              CategoryTable& table) {
  // The accumulators are the records' own fields, as in the training
  // statistics; the pixels in the order a whole-scene area visits them.
  std::array<std::int32_t, kCategoryCount + 1> n{};
  // Records above this code are left as they are; those up to it are cleared, as they serve as
  // running sums.
  const std::int32_t last = std::clamp(clusters, 0, kCategoryCount);
  for (std::int32_t k = 1; k <= last; ++k) {
    TCategory& r = table[static_cast<std::size_t>(k)];
    r.Mean1 = r.Mean2 = r.Var1 = r.Var2 = r.Cov12 = 0.0f;
  }
  const auto codeAt = [&](std::size_t i) {
    const std::uint8_t code = map.codes[std::size_t{first.cells[i]} * 256 + second.cells[i]];
    return code >= 1 && code <= last ? code : 0;
  };
  for (std::size_t i = 0; i < first.cells.size(); ++i) {
    const std::uint8_t code = codeAt(i);
    if (code == 0) continue;
    TCategory& r = table[code];
    ++n[code];
    // A float holds whole numbers exactly up to 2^24 = 16,777,216, which about 65,800 pixels of
    // level 255 exceed. Beyond that the sum rounds, so the visiting order can affect the mean, and
    // integer sums could give a different one.
    Store(r.Mean1, r.Mean1 + static_cast<long double>(first.cells[i]));
    Store(r.Mean2, r.Mean2 + static_cast<long double>(second.cells[i]));
  }
  for (std::int32_t k = 1; k <= last; ++k) {
    TCategory& r = table[static_cast<std::size_t>(k)];
    if (n[static_cast<std::size_t>(k)] == 0) continue;  // no pixel: statistics of zeros
    Store(r.Mean1, static_cast<long double>(r.Mean1) / n[static_cast<std::size_t>(k)]);
    Store(r.Mean2, static_cast<long double>(r.Mean2) / n[static_cast<std::size_t>(k)]);
  }
  // A second pass, because the deviations need the finished means, as rounded to float.
  for (std::size_t i = 0; i < first.cells.size(); ++i) {
    const std::uint8_t code = codeAt(i);
    if (code == 0) continue;
    TCategory& r = table[code];
    const long double dc = first.cells[i] - static_cast<long double>(r.Mean1);
    const long double dr = second.cells[i] - static_cast<long double>(r.Mean2);
    Store(r.Var1, r.Var1 + dc * dc);
    Store(r.Var2, r.Var2 + dr * dr);
    Store(r.Cov12, r.Cov12 + dc * dr);
  }
  for (std::int32_t k = 1; k <= last; ++k) {
    TCategory& r = table[static_cast<std::size_t>(k)];
    const std::int32_t count = n[static_cast<std::size_t>(k)];
    if (count == 0) continue;
    // Divided by the count, not the count less one: levels 10 and 20 give a variance of 50 / 2 =
    // 25.
    Store(r.Var1, static_cast<long double>(r.Var1) / count);
    Store(r.Var2, static_cast<long double>(r.Var2) / count);
    Store(r.Cov12, static_cast<long double>(r.Cov12) / count);
  }
}

std::string ClusterName(std::int32_t code) {
  return "ｸﾗｽﾀｰ" + std::to_string(code);
}

SceneClusters ClusterScene(const BandPlane& first, const BandPlane& second,
                           const ClusterSettings& settings) {
  SceneClusters scene;
  // The number of clusters is taken from the result, not the settings, as drops and merges may
  // have left fewer than asked for.
  scene.result = ClusterPairs(CountPairs(first, second), settings);
  ComputeClusterStatistics(first, second, scene.result.map,
                           static_cast<std::int32_t>(scene.result.pixels.size()), scene.statistics);
  return scene;
}

}  // namespace quelvo::pelundra
