#include "checkpoints/sampling.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace quelvo::checkpoints {

namespace {

std::int64_t Sum(const std::array<std::int64_t, kCodes>& a) {
  return std::accumulate(a.begin(), a.end(), std::int64_t{0});
}

void CheckStrata(const std::array<std::int64_t, kCodes>& pixels) {
  for (std::int64_t n : pixels)
    if (n < 0) throw std::invalid_argument("a stratum of fewer than 0 pixels");
  if (Sum(pixels) > kScenePixels)
    throw std::invalid_argument("strata of more pixels than the scene");
}

}  // namespace

std::uint64_t PointGenerator::Below(std::uint64_t bound) {
  // The draws below 2^64 mod bound are thrown away, so that the ones kept
  // are a whole number of runs of bound values: x mod bound is then uniform.
  const std::uint64_t reject = (0 - bound) % bound;
  for (;;) {
    const std::uint64_t x = engine_();
    if (x >= reject) return x % bound;
  }
}

std::array<std::int64_t, kCodes> CountStrata(const BandPlane& map) {
  std::array<std::int64_t, 256> counts{};
  for (std::uint8_t v : map.cells) ++counts[v];
  for (int v = kCodes; v < 256; ++v) {
    if (counts[v] == 0) continue;
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x)
        if (map.at(x, y) >= kCodes)
          throw std::invalid_argument("the pixel at line " + std::to_string(y) + ", column " +
                                      std::to_string(x) + " holds " + std::to_string(map.at(x, y)) +
                                      " (a category map holds 0..6)");
  }
  std::array<std::int64_t, kCodes> strata{};
  std::copy(counts.begin(), counts.begin() + kCodes, strata.begin());
  return strata;
}

std::optional<std::string> SettingsProblem(const SampleSettings& s) {
  if (s.total.has_value() == s.targetSe.has_value())
    return "give either a total number of points or a target standard error, not both";
  if (s.total && *s.total < 1) return "the total number of points must be at least 1";
  if (s.targetSe) {
    if (!std::isfinite(*s.targetSe) || *s.targetSe <= 0 || *s.targetSe >= 1)
      return "the target standard error must be between 0 and 1 (0.02, say)";
    if (s.usersAccuracy.size() != 1 && s.usersAccuracy.size() != kCodes)
      return "give one expected user's accuracy, or seven (codes 0..6)";
    for (double u : s.usersAccuracy)
      if (!std::isfinite(u) || u < 0 || u > 1)
        return "an expected user's accuracy must be between 0 and 1 (0.85, say)";
  }
  if (s.minPerStratum < 1 || s.minPerStratum > kScenePixels)
    return "the least number of points per class must be at least 1";
  return std::nullopt;
}

std::int64_t SampleSizeForTarget(const std::array<std::int64_t, kCodes>& stratumPixels,
                                 double targetSe, const std::vector<double>& usersAccuracy) {
  CheckStrata(stratumPixels);
  const double total = static_cast<double>(Sum(stratumPixels));
  if (total == 0) return 1;
  double sum = 0;
  for (int i = 0; i < kCodes; ++i) {
    const double u = usersAccuracy.size() == 1 ? usersAccuracy[0] : usersAccuracy.at(i);
    sum += static_cast<double>(stratumPixels[i]) / total * std::sqrt(u * (1 - u));
  }
  // Rounded up; a hair above a whole number from rounding in the square
  // roots (sqrt(0.9 * 0.1) is 0.30000000000000004) is that number.
  const double n = std::ceil((sum / targetSe) * (sum / targetSe) - 1e-9);
  if (!(n >= 1)) return 1;
  return n > static_cast<double>(kScenePixels) ? kScenePixels : static_cast<std::int64_t>(n);
}

std::array<std::int64_t, kCodes> Allocate(const std::array<std::int64_t, kCodes>& N,
                                          std::int64_t total, int minPerStratum) {
  CheckStrata(N);
  const std::int64_t least = std::max(minPerStratum, 2);
  std::array<std::int64_t, kCodes> floor{};
  for (int h = 0; h < kCodes; ++h) floor[h] = std::min(least, N[h]);
  if (total >= Sum(N)) return N;
  if (total <= Sum(floor)) return floor;

  // Strata fixed at their least number; the others share the rest in
  // proportion to their pixels. Fixing one lowers everyone else's share,
  // so strata are only ever added to the fixed ones.
  std::array<bool, kCodes> fixed{};
  for (int h = 0; h < kCodes; ++h) fixed[h] = N[h] == 0;
  std::int64_t rest = 0, shared = 0;
  for (bool changed = true; changed;) {
    changed = false;
    rest = total;
    shared = 0;
    for (int h = 0; h < kCodes; ++h) {
      if (fixed[h])
        rest -= floor[h];
      else
        shared += N[h];
    }
    for (int h = 0; h < kCodes; ++h) {
      // rest * N_h / shared < floor_h, in whole numbers.
      if (!fixed[h] && rest * N[h] < floor[h] * shared) {
        fixed[h] = true;
        changed = true;
      }
    }
  }
  // Largest remainder: each share rounded down, the points left over one
  // each to the largest fractions (rest * N_h mod shared), ties to the lower code.
  std::array<std::int64_t, kCodes> n{};
  std::array<std::int64_t, kCodes> remainder{};
  std::int64_t given = 0;
  for (int h = 0; h < kCodes; ++h) {
    if (fixed[h]) {
      n[h] = floor[h];
    } else {
      n[h] = rest * N[h] / shared;
      remainder[h] = rest * N[h] % shared;
    }
    given += n[h];
  }
  std::array<int, kCodes> order{};
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return !fixed[a] && (fixed[b] || remainder[a] > remainder[b]);
  });
  for (int k = 0; given < total; ++k, ++given) ++n[order[k]];
  return n;
}

SamplePlan PlanSample(const std::array<std::int64_t, kCodes>& stratumPixels,
                      const SampleSettings& settings) {
  if (const auto problem = SettingsProblem(settings)) throw std::invalid_argument(*problem);
  CheckStrata(stratumPixels);
  SamplePlan plan;
  plan.stratumPixels = stratumPixels;
  plan.requested = settings.total ? *settings.total
                                  : SampleSizeForTarget(stratumPixels, *settings.targetSe,
                                                        settings.usersAccuracy);
  plan.points = Allocate(stratumPixels, plan.requested, settings.minPerStratum);
  plan.total = Sum(plan.points);
  plan.raisedToMinimum = plan.total > plan.requested;
  plan.census = plan.total == Sum(stratumPixels);
  return plan;
}

PointsFile DrawPoints(const BandPlane& map, const HeaderBytes& header, const SamplePlan& plan,
                      std::uint64_t seed) {
  if (CountStrata(map) != plan.stratumPixels)
    throw std::invalid_argument("the plan was made for another map");
  // Each stratum's draws as ranks among its pixels in line order: a partial
  // Fisher-Yates shuffle of the ranks 0..N_h-1, kept sparse (only the
  // places swapped are stored), which draws exactly what the shuffle of the
  // listed pixels would, without listing them.
  PointGenerator generator(seed);
  struct Draw {
    std::int64_t rank;
    std::int32_t order;  // the draw's place among all draws
    bool lead;           // one of the stratum's first 2 draws (of 2 or more)
  };
  std::array<std::vector<Draw>, kCodes> draws;
  std::int32_t order = 0;
  for (int h = 0; h < kCodes; ++h) {
    const std::int64_t N = plan.stratumPixels[h];
    std::unordered_map<std::int64_t, std::int64_t> moved;
    const auto at = [&](std::int64_t k) {
      const auto it = moved.find(k);
      return it == moved.end() ? k : it->second;
    };
    for (std::int64_t i = 0; i < plan.points[h]; ++i) {
      const std::int64_t j =
          i + static_cast<std::int64_t>(generator.Below(static_cast<std::uint64_t>(N - i)));
      const std::int64_t taken = at(j);
      moved[j] = at(i);
      draws[h].push_back({taken, order++, plan.points[h] >= 2 && i < 2});
    }
    std::sort(draws[h].begin(), draws[h].end(),
              [](const Draw& a, const Draw& b) { return a.rank < b.rank; });
  }
  // The pixels of those ranks, in one pass over the map.
  std::vector<std::int32_t> pixelOf(static_cast<std::size_t>(order));
  std::vector<bool> isLead(static_cast<std::size_t>(order));
  std::array<std::int64_t, kCodes> seen{};
  std::array<std::size_t, kCodes> next{};
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(map.cells.size()); ++i) {
    const int h = map.cells[i];
    if (next[h] < draws[h].size() && draws[h][next[h]].rank == seen[h]) {
      const Draw& d = draws[h][next[h]++];
      pixelOf[static_cast<std::size_t>(d.order)] = i;
      isLead[static_cast<std::size_t>(d.order)] = d.lead;
    }
    ++seen[h];
  }
  // Numbering: first the 2 leading draws of every stratum of 2 or more
  // points, shuffled together, then all the others shuffled, so that a class
  // labelling in order has every stratum's variance after 2H points. The
  // order within each part tells nothing of the strata, and the first k
  // points of a stratum in the numbering are a simple random sample of its
  // points (the leads are its first draws, the rest follow in random order).
  std::vector<std::int32_t> leads, rest;
  for (std::size_t k = 0; k < pixelOf.size(); ++k) (isLead[k] ? leads : rest).push_back(pixelOf[k]);
  const auto shuffle = [&generator](std::vector<std::int32_t>& v) {
    for (std::size_t i = v.size(); i > 1; --i) {
      const std::size_t j = static_cast<std::size_t>(generator.Below(i));
      std::swap(v[i - 1], v[j]);
    }
  };
  shuffle(leads);
  shuffle(rest);
  std::vector<std::int32_t> drawn = std::move(leads);
  drawn.insert(drawn.end(), rest.begin(), rest.end());
  PointsFile file;
  if (std::string tag = SceneTag(header); !tag.empty()) file.scene = std::move(tag);
  file.points.reserve(drawn.size());
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    CheckPoint p;
    p.number = static_cast<int>(k + 1);
    p.column = drawn[k] % kBandWidth + 1;
    p.line = drawn[k] / kBandWidth + 1;
    p.stratum = map.cells[static_cast<std::size_t>(drawn[k])];
    p.stratumPixels = plan.stratumPixels[p.stratum];
    file.points.push_back(std::move(p));
  }
  return file;
}

}  // namespace quelvo::checkpoints
