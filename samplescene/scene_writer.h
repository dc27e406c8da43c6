// Writing the sample scene: six band files, the ground truth as a band file of
// cover codes and as a BMP picture in the category colours, and a README.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "samplescene/landscape.h"
#include "samplescene/spectra.h"
#include "scene/band_file.h"
#include "scene/file_write.h"
#include "scene/sample_scene_dir.h"

namespace quelvo::sample {

struct SampleScene {
  std::uint64_t seed = 0;
  Landscape land;
  SampleBands bands;
};

// Builds the whole scene for seed (about 4 MB: keep it on the heap).
std::unique_ptr<SampleScene> MakeSampleScene(std::uint64_t seed);

// File names inside the output folder.
std::string BandFileName(int bandNumber);  // "sample_band4.dat"
constexpr const char* kTruthFileName = kSampleTruthFileName;
constexpr const char* kTruthPictureName = "sample_truth.bmp";
constexpr const char* kReadmeName = "README.txt";
// The record of what the last run wrote (each file's name, size and checksum),
// so that a later run knows which files are its own to replace.
constexpr const char* kManifestName = ".quelvo-samplescene";
// Every file of the scene but the record, in the order WriteSampleScene
// writes them: its name and how its bytes are made. A new file of the sample
// folder is one more entry here.
struct SampleFile {
  std::string name;
  std::function<std::string(const SampleScene&)> bytes;
};
const std::vector<SampleFile>& SampleFiles();
// Every file WriteSampleScene writes, in the order it writes them (the
// record last).
std::vector<std::string> SampleFileNames();

// The header of one band file: the text fields filled in, a description of
// the band in the otherwise unused bytes from 256 on, blanks elsewhere.
// bandField is the 4-byte Band text, e.g. "4   ".
HeaderBytes SampleHeader(const std::string& bandField, const std::string& description);

// The complete bytes of each file.
std::string BandBytes(const SampleScene& scene, int bandIndex);  // bandIndex 0..5
std::string TruthBytes(const SampleScene& scene);
std::string TruthPictureBytes(const Landscape& land);  // 24-bit BMP, 512 x 400
std::string ReadmeText(const SampleScene& scene);

// The colour ($00BBGGRR) of a cover in the truth picture: the six category
// colours for codes 1..6, white for cloud, dark grey for its shadow.
std::uint32_t TruthColor(int cover);

// Writes every file of the scene into folder (made if missing), replacing
// files of those names, as one WriteSet (scene/file_write.h): all of them are
// first written to temporary names and flushed, every target is checked, and
// only then are they renamed into place. A failed write (a full disk), a
// folder where a file belongs or an interrupt leaves no file of the new set
// and the folder as it was. Raises QuelvoError(CannotCreate, path, errno).
// write is the seam tests use to make writing fail.
void WriteSampleScene(const SampleScene& scene, const std::string& folder,
                      const WriteChunk& write = nullptr);

// The files in folder that WriteSampleScene would replace but did not write
// itself, or that were changed since (a README with the user's notes, a band
// file of the user's, a folder of that name): their paths, none when the
// folder holds only what the last run wrote.
std::vector<std::string> ForeignFiles(const std::string& folder);

}  // namespace quelvo::sample
