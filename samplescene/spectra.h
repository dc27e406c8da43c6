// The spectral side of the sample scene: six reflective bands of a
// multispectral sensor (blue, green, red, near infrared and two short-wave
// infrared), each cover's typical grey levels, and the rendering of the
// landscape into band planes with texture, mixed pixels and sensor noise.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "samplescene/landscape.h"
#include "scene/band_file.h"

namespace quelvo::sample {

constexpr int kSampleBandCount = 6;

struct SampleBand {
  int number;              // the sensor's band number (1, 2, 3, 4, 5, 7)
  const char* name;        // "blue", "near infrared"...
  const char* wavelength;  // e.g. "0.45-0.52 um"
};
extern const std::array<SampleBand, kSampleBandCount> kSampleBands;

using SampleBands = std::array<BandPlane, kSampleBandCount>;

// Renders the six bands of land; the noise is fixed by seed.
void RenderBands(std::uint64_t seed, const Landscape& land, SampleBands& bands);

}  // namespace quelvo::sample
