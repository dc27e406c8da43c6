// The land covers of the sample scene and where they lie: a farmland plain of
// fields with woods on the hills, a lake, a river, a town with its streets and
// roads, and a few clouds with their shadows.
#pragma once

#include <array>
#include <cstdint>

#include "scene/band_file.h"

namespace quelvo::sample {

// Cover codes. 1..6 are the six categories a student classifies (and take the
// six category colours in the truth picture); clouds and their shadows hide
// the ground and belong to no category.
enum Cover : std::uint8_t {
  kDeepWater = 1,
  kShallowWater = 2,
  kForest = 3,
  kCrops = 4,  // crops and grassland
  kBareSoil = 5,
  kBuiltUp = 6,
  kCloud = 7,
  kCloudShadow = 8,
};
constexpr int kCoverCount = 8;
constexpr int kGroundCoverCount = 6;

const char* CoverName(int cover);

constexpr int kPixelCount = kBandWidth * kBandHeight;

struct Landscape {
  // Cover of each picture pixel, line by line (index y * 512 + x): the truth.
  std::array<std::uint8_t, kPixelCount> cover{};
  // The ground beneath, clouds and shadows left out (codes 1..6).
  std::array<std::uint8_t, kPixelCount> ground{};
  // The patch a pixel belongs to (a field, a town block, a wood...): pixels of
  // one patch share its own departure from the class's mean spectrum.
  std::array<std::uint16_t, kPixelCount> patch{};
  // Cloud opacity 0..1: thin at a cloud's edge, so its rim mixes with the ground.
  std::array<float, kPixelCount> cloud{};
  // Where a cloud's shadow falls: (shadowX, shadowY) pixels from the cloud.
  int shadowX = 0, shadowY = 0;
};

// Builds the landscape fixed by seed.
void BuildLandscape(std::uint64_t seed, Landscape& land);

}  // namespace quelvo::sample
