#include "samplescene/worked_examples.h"

#include <algorithm>
#include <array>
#include <vector>

#include "classfile/band_reference.h"
#include "classfile/writer.h"
#include "mlclass/statistics.h"

namespace quelvo::sample {

using classfile::Program;

namespace {

// Bands 4 and 5 (near and short-wave infrared): every cover has a cluster of
// its own there.
constexpr int kFirstBand = 3;   // index of band 4 in kSampleBands
constexpr int kSecondBand = 4;  // band 5

// What each colour stands for, by code 1..6 (no katakana: the same in both
// programs' widths).
constexpr std::array<const char*, kGroundCoverCount> kCoverNames = {"深い水",   "浅い水", "森林",
                                                                    "畑と草地", "裸地",   "市街地"};

HeaderBytes HeaderOf(const SampleScene& scene, int bandIndex) {
  const std::string bytes = BandBytes(scene, bandIndex);
  HeaderBytes header;
  std::copy_n(bytes.begin(), kHeaderSize, header.begin());
  return header;
}

// The level below which the given share of the levels lies.
int Percentile(std::vector<int> levels, double share) {
  if (levels.empty()) return 0;
  const auto at = static_cast<std::size_t>(share * static_cast<double>(levels.size() - 1));
  std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(at), levels.end());
  return levels[at];
}

// The display range that spreads a band: its 1st to 99th percentile.
DisplayRange Spread(const BandPlane& plane) {
  const std::vector<int> levels(plane.cells.begin(), plane.cells.end());
  DisplayRange range{Percentile(levels, 0.01), Percentile(levels, 0.99)};
  if (range.upper <= range.lower) range.upper = range.lower + 1;
  return range;
}

classfile::Classification Common(const SampleScene& scene, Program program) {
  classfile::Classification c;
  c.program = program;
  int b = 0;
  for (int index : {kFirstBand, kSecondBand}) {
    classfile::BandReference& band = c.bands[static_cast<std::size_t>(b++)];
    const HeaderBytes header = HeaderOf(scene, index);
    band.path = BandFileName(kSampleBands[static_cast<std::size_t>(index)].number);
    band.scene = classfile::SceneText(header);
    band.band = classfile::BandText(header);
    band.size = kBandFileSize;
    band.header = classfile::HeaderChecksum(header);
    band.range = Spread(scene.bands[static_cast<std::size_t>(index)]);
  }
  for (int k = 0; k < kGroundCoverCount; ++k) c.names[static_cast<std::size_t>(k)] = kCoverNames[k];
  c.reference = kTruthFileName;
  return c;
}

}  // namespace

classfile::Classification TaviskExample(const SampleScene& scene) {
  classfile::Classification c = Common(scene, Program::Tavisk);
  const BandPlane& first = scene.bands[kFirstBand];
  const BandPlane& second = scene.bands[kSecondBand];
  std::array<std::vector<int>, kGroundCoverCount + 1> a, b;
  for (int i = 0; i < kPixelCount; ++i) {
    const int cover = scene.land.cover[static_cast<std::size_t>(i)];
    if (cover < 1 || cover > kGroundCoverCount) continue;
    a[static_cast<std::size_t>(cover)].push_back(first.cells[static_cast<std::size_t>(i)]);
    b[static_cast<std::size_t>(cover)].push_back(second.cells[static_cast<std::size_t>(i)]);
  }
  for (int k = 1; k <= kGroundCoverCount; ++k) {
    const auto& ak = a[static_cast<std::size_t>(k)];
    const auto& bk = b[static_cast<std::size_t>(k)];
    if (ak.empty()) continue;
    c.boxes.push_back({k, Percentile(ak, 0.02), Percentile(ak, 0.98), Percentile(bk, 0.02),
                       Percentile(bk, 0.98)});
  }
  // The widest boxes first: a narrow cover inside a wide one keeps its cells.
  std::stable_sort(c.boxes.begin(), c.boxes.end(),
                   [](const classfile::Box& x, const classfile::Box& y) {
                     const auto area = [](const classfile::Box& box) {
                       return (box.High1 - box.Low1 + 1) * (box.High2 - box.Low2 + 1);
                     };
                     return area(x) > area(y);
                   });
  return c;
}

classfile::Classification PelundraExample(const SampleScene& scene) {
  classfile::Classification c = Common(scene, Program::Pelundra);
  // The side of the largest square of one cover ending at each pixel.
  std::vector<int> side(static_cast<std::size_t>(kPixelCount), 0);
  std::array<int, kGroundCoverCount + 1> best{};
  std::array<Point, kGroundCoverCount + 1> corner{};
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) {
      const auto i = static_cast<std::size_t>(y * kBandWidth + x);
      const int cover = scene.land.cover[i];
      int s = 1;
      if (x > 0 && y > 0 && scene.land.cover[i - 1] == cover &&
          scene.land.cover[i - kBandWidth] == cover &&
          scene.land.cover[i - kBandWidth - 1] == cover)
        s = 1 + std::min({side[i - 1], side[i - kBandWidth], side[i - kBandWidth - 1]});
      side[i] = s;
      if (cover >= 1 && cover <= kGroundCoverCount && s > best[static_cast<std::size_t>(cover)]) {
        best[static_cast<std::size_t>(cover)] = s;
        corner[static_cast<std::size_t>(cover)] = {x, y};  // bottom right
      }
    }
  for (int k = 1; k <= kGroundCoverCount; ++k) {
    const int s = best[static_cast<std::size_t>(k)];
    if (s < 2) continue;  // no area a discriminant could be computed from
    const Point end = corner[static_cast<std::size_t>(k)];
    // Plane indices, as the statistics take a drag's corners.
    const classfile::TrainingRectangle area{{end.x - s + 2, end.y - s + 2}, {end.x + 1, end.y + 1}};
    pelundra::TCategory record;
    pelundra::ComputeCategoryStatistics(scene.bands[kFirstBand], scene.bands[kSecondBand],
                                        area.corner1, area.corner2, record);
    c.categories.push_back(
        {k, area, record.Mean1, record.Mean2, record.Var1, record.Var2, record.Cov12});
  }
  return c;
}

std::string TaviskExampleText(const SampleScene& scene) {
  return classfile::ClassificationText(TaviskExample(scene));
}

std::string PelundraExampleText(const SampleScene& scene) {
  return classfile::ClassificationText(PelundraExample(scene));
}

}  // namespace quelvo::sample
