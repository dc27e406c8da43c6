#include "samplescene/spectra.h"

#include <algorithm>
#include <vector>

#include "samplescene/random.h"

namespace quelvo::sample {

const std::array<SampleBand, kSampleBandCount> kSampleBands = {{
    {1, "blue", "0.45-0.52 um"},
    {2, "green", "0.52-0.60 um"},
    {3, "red", "0.63-0.69 um"},
    {4, "near infrared", "0.76-0.90 um"},
    {5, "short-wave infrared", "1.55-1.75 um"},
    {7, "short-wave infrared", "2.08-2.35 um"},
}};

namespace {

// Sunlit grey levels per cover (rows, by code) and band (columns, band order
// 1 2 3 4 5 7). The visible bands are strongly correlated and crowd water,
// woods and fields together; the near and short-wave infrared pull them apart.
constexpr double kLevels[kCoverCount + 1][kSampleBandCount] = {
    {0, 0, 0, 0, 0, 0},
    {58, 23, 15, 7, 4, 2},           // deep water
    {70, 31, 28, 16, 7, 4},          // shallow water: turbid, a little sediment
    {57, 24, 17, 74, 44, 15},        // forest
    {59, 26, 23, 108, 74, 28},       // crops and grassland
    {80, 38, 54, 62, 108, 80},       // bare soil
    {82, 38, 50, 52, 78, 62},        // built-up
    {205, 196, 204, 188, 158, 118},  // cloud
    {0, 0, 0, 0, 0, 0},              // cloud shadow: the ground, darkened
};

// Haze seen even over a black target; a shadow darkens only what lies above it.
constexpr double kPathLevel[kSampleBandCount] = {46, 15, 8, 3, 1, 0};

// Detector noise (standard deviation, grey levels) per band.
constexpr double kNoise[kSampleBandCount] = {1.5, 1.1, 1.3, 1.7, 1.9, 1.5};

// How far a cover's level wanders over the scene, as a fraction of the level.
constexpr double kTexture[kGroundCoverCount + 1] = {0, 0.03, 0.10, 0.12, 0.07, 0.07, 0.09};

// A patch's own value in [-1, 1], fixed by the seed and the patch.
double PatchValue(std::uint64_t salt, std::uint16_t patch, int which) {
  return LatticeValue(salt, patch, which) * 2 - 1;
}

// A ground pixel's level before blur and noise.
double GroundLevel(int cover, int band, double u, double v, double texture) {
  const double level = kLevels[cover][band];
  double out = level * (1 + kTexture[cover] * texture);
  switch (cover) {
    case kCrops: {
      // Growth stage: greener fields are brighter in the near infrared,
      // darker in red and in the short-wave infrared.
      constexpr double kGrowth[kSampleBandCount] = {-1, 2, -5, 24, -12, -7};
      out += kGrowth[band] * u + 2 * v;
      break;
    }
    case kBareSoil:
      out *= 1 - 0.14 * u;  // wet soil is darker in every band
      break;
    case kForest:
      out *= 1 + 0.06 * u;
      break;
    case kBuiltUp:
      out += 5 * u + (band >= 3 ? 3 * v : 0);
      break;
    case kShallowWater: {
      // Sediment lifts the visible and near-infrared levels together.
      constexpr double kSediment[kSampleBandCount] = {4, 5, 6, 4, 1, 0};
      out += kSediment[band] * texture * 1.5;
      break;
    }
    default:
      break;
  }
  return out;
}

}  // namespace

void RenderBands(std::uint64_t seed, const Landscape& land, SampleBands& bands) {
  const std::uint64_t base = Mix64(seed ^ 0x5350454Bull);
  const std::uint64_t patchSalt = Mix64(base + 1), textureSalt = Mix64(base + 2);
  const std::uint64_t cloudSalt = Mix64(base + 3), stripeSalt = Mix64(base + 4);

  // The texture field and the patch values are shared by all bands, so the
  // bands stay correlated as real ones are.
  std::vector<double> texture(kPixelCount), patchU(kPixelCount), patchV(kPixelCount),
      cloudTexture(kPixelCount);
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) {
      const int i = y * kBandWidth + x;
      texture[i] = (Fractal(textureSalt, x, y, 22) - 0.5) * 2;
      patchU[i] = PatchValue(patchSalt, land.patch[i], 0);
      patchV[i] = PatchValue(patchSalt, land.patch[i], 1);
      cloudTexture[i] = Fractal(cloudSalt, x, y, 12);
    }

  std::vector<double> level(kPixelCount), blurred(kPixelCount);
  for (int b = 0; b < kSampleBandCount; ++b) {
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < kBandWidth; ++x) {
        const int i = y * kBandWidth + x;
        double v = GroundLevel(land.ground[i], b, patchU[i], patchV[i], texture[i]);
        // Shadow: the ground's reflected part dimmed by the cloud up-sun.
        const int sx = x - land.shadowX, sy = y - land.shadowY;
        if (sx >= 0 && sy >= 0) {
          const double shade = 0.65 * land.cloud[sy * kBandWidth + sx];
          v = kPathLevel[b] + (v - kPathLevel[b]) * (1 - shade);
        }
        const double opacity = land.cloud[i];
        if (opacity > 0) {
          const double top = kLevels[kCloud][b] * (0.9 + 0.15 * cloudTexture[i]);
          v = v * (1 - opacity) + top * opacity;
        }
        level[i] = v;
      }

    // The sensor's footprint spills a little onto the neighbours, so edges
    // become mixed pixels.
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < kBandWidth; ++x) {
        const int i = y * kBandWidth + x;
        const double left = level[x > 0 ? i - 1 : i], right = level[x < kBandWidth - 1 ? i + 1 : i];
        const double up = level[y > 0 ? i - kBandWidth : i];
        const double down = level[y < kBandHeight - 1 ? i + kBandWidth : i];
        blurred[i] = (4 * level[i] + left + right + up + down) / 8;
      }

    // Detector noise, a slight striping of the sixteen detectors, and a
    // rougher texture in the town, where every pixel mixes roofs, streets
    // and gardens.
    Random noise(Mix64(base + 100 + static_cast<std::uint64_t>(b)));
    BandPlane& plane = bands[static_cast<std::size_t>(b)];
    for (int y = 0; y < kBandHeight; ++y) {
      const double stripe = (LatticeValue(stripeSalt, b, y % 16) - 0.5) * 1.2;
      std::uint8_t* row = plane.line(y);
      for (int x = 0; x < kBandWidth; ++x) {
        const int i = y * kBandWidth + x;
        const double sd = kNoise[b] * (land.ground[i] == kBuiltUp ? 2.5 : 1.0);
        const double v = blurred[i] + stripe + sd * noise.Normal();
        row[x] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(v + 0.5), 0, 255));
      }
    }
  }
}

}  // namespace quelvo::sample
