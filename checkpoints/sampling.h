// Drawing check points: stratified random sampling with a category map's
// codes as the strata (every code the map holds, 0 included, is a stratum).
//
// Sample size: a total n, or n = (sum_i W_i S_i / S)^2 rounded up from a target
// standard error S of overall accuracy, with W_i the map's share of code i
// and S_i = sqrt(U_i (1 - U_i)) from the expected user's accuracy U_i
// (Olofsson et al. 2014, Remote Sensing of Environment 148: 42-57, eq. 13).
//
// Allocation (exact, deterministic, in whole numbers summing to n): each
// stratum h of N_h pixels gets at least f_h = min(max(M, 2), N_h); the rest
// goes in proportion to stratum size: n_h = max(f_h, lambda N_h) with one
// lambda for all strata, found by fixing at f_h every stratum whose share
// falls below it and sharing what is left among the others, until none
// falls below. The shares are then rounded by largest remainder: each is
// rounded down and the points left over go one each to the strata with the
// largest fractions (exact integer comparison), ties to the lower code.
// An n below sum f_h is raised to it; an n above the scene's pixels is the
// whole scene (a census).
//
// Drawing: within each stratum (codes 0..6 in turn) n_h different pixels,
// each pixel of the stratum equally likely (a partial Fisher-Yates shuffle
// of the stratum's pixels in line order), then numbered 1..n: first the
// first 2 draws of every stratum with 2 or more points (H such strata),
// shuffled together, then every other point, shuffled. A class labelling in
// the file's order thus has 2 labelled points in every stratum (and so
// standard errors) after 2H points; the order within each part tells nothing
// of the map, and the labelled points of a stratum are at every stage a
// simple random sample of it, so estimates from a partly labelled file hold. The generator is
// std::mt19937_64 seeded with the seed, and a uniform draw of this file's own (rejection of the
// 2^64 mod b lowest values), so the same map, settings and seed give the same points with any
// standard library.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "checkpoints/points_file.h"
#include "scene/band_file.h"

namespace quelvo::checkpoints {

constexpr int kDefaultMinPerStratum = 5;

// The pixels of each code 0..6 of a category map. A code above 6 raises
// std::invalid_argument naming the pixel ("line L, column C holds V").
std::array<std::int64_t, kCodes> CountStrata(const BandPlane& map);

struct SampleSettings {
  // Exactly one of total and targetSe is set.
  std::optional<std::int64_t> total;  // n, at least 1
  std::optional<double> targetSe;     // S, in (0, 1)
  // Expected user's accuracy in [0, 1]: one value for every code, or seven
  // (codes 0..6). Used with targetSe only.
  std::vector<double> usersAccuracy{0.85};
  int minPerStratum = kDefaultMinPerStratum;  // M, at least 1 (2 is used where less)
  std::uint64_t seed = 1;
};

// Settings that cannot be used, in plain words ("the target standard error
// must be between 0 and 1"); none when they can.
std::optional<std::string> SettingsProblem(const SampleSettings& settings);

struct SamplePlan {
  std::array<std::int64_t, kCodes> stratumPixels{};  // N_h
  std::array<std::int64_t, kCodes> points{};         // n_h; sums to total
  std::int64_t requested = 0;                        // n asked for or computed from the target
  std::int64_t total = 0;        // n drawn: requested, raised to the minimums, at most the scene
  bool raisedToMinimum = false;  // requested < the minimums' sum
  bool census = false;           // every pixel drawn
};

// n from a target standard error of overall accuracy (Olofsson 2014, eq. 13),
// rounded up; at least 1. usersAccuracy: one value or seven.
std::int64_t SampleSizeForTarget(const std::array<std::int64_t, kCodes>& stratumPixels,
                                 double targetSe, const std::vector<double>& usersAccuracy);

// The allocation for n points over the strata (see above).
std::array<std::int64_t, kCodes> Allocate(const std::array<std::int64_t, kCodes>& stratumPixels,
                                          std::int64_t total, int minPerStratum);

// The plan for a map and settings; std::invalid_argument for settings that
// SettingsProblem refuses.
SamplePlan PlanSample(const std::array<std::int64_t, kCodes>& stratumPixels,
                      const SampleSettings& settings);

// Draws the points of a plan from the map it was made for: points numbered
// 1..n in a shuffled order, stratum and stratum_pixels set, unlabelled; the
// file's scene text is SceneTag(header) where that is not empty.
PointsFile DrawPoints(const BandPlane& map, const HeaderBytes& header, const SamplePlan& plan,
                      std::uint64_t seed);

// The sampler's random numbers: std::mt19937_64 and a uniform draw of its own.
class PointGenerator {
 public:
  explicit PointGenerator(std::uint64_t seed) : engine_(seed) {}
  // A whole number in [0, bound), every one equally likely; bound >= 1.
  std::uint64_t Below(std::uint64_t bound);

 private:
  std::mt19937_64 engine_;
};

}  // namespace quelvo::checkpoints
