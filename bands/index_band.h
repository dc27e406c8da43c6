// Index bands: a band computed pixel by pixel from two bands of one scene, a
// normalised difference (NDVI and its kin) or a band ratio, written as a band
// file like any other, so that every program, classifier and tool takes it.
// Its header is the first band's with the Band field naming the index and the
// index record (scene/index_record.h) telling how a level turns back into
// the index value and from which bands it came.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scene/band_file.h"
#include "scene/index_record.h"
#include "scene/stretch.h"

namespace quelvo::bands {

// The level of the normalised difference (A - B) / (A + B), rounded half up:
// with S = A + B, (510 A + S) div (2 S), so level 0 is -1, 128 about 0 and
// 255 is +1; where S = 0 the index is 0 (level 128).
std::uint8_t NormalizedDifferenceLevel(int a, int b);
// The level of the ratio A / B times scale, rounded half up and clipped to
// 255: (2 scale A + B) div (2 B). Where B = 0 the ratio is above every level
// (255), unless A = 0 too, which counts as equal bands (ratio 1).
std::uint8_t RatioLevel(int a, int b, int scale);

// The ratio's scales, from the largest: round numbers, so that level = scale
// x ratio can be worked out by heart.
constexpr int kRatioScales[] = {200, 100, 50, 20, 10, 5, 2, 1};
// The largest scale at which at most 1 % of the pixels with B > 0 are clipped
// at 255 (1 when B is 0 everywhere).
int ChooseRatioScale(const BandPlane& a, const BandPlane& b);

// One band read for an index: its header and levels.
struct InputBand {
  std::string path;
  HeaderBytes header{};
  std::unique_ptr<BandPlane> plane = std::make_unique<BandPlane>();
};

// What an index is made of.
struct IndexRequest {
  IndexKind kind = IndexKind::NormalizedDifference;
  std::string name;          // empty: "ND", or "R" A "/" B for a ratio
  std::optional<int> scale;  // a ratio's scale; empty: ChooseRatioScale
};

struct IndexResult {
  HeaderBytes header{};
  std::unique_ptr<BandPlane> plane = std::make_unique<BandPlane>();
  IndexRecord record;
  std::int64_t undefined = 0;  // pixels with A + B = 0 (a ratio: B = 0)
  std::int64_t clipped = 0;    // a ratio's pixels above the top level (B > 0)
};

// Why an index cannot be made; file (and other) name the files concerned.
class BandsError : public std::runtime_error {
 public:
  enum class Fault {
    NotBandFile,  // reason says why (missing, a folder, its size...)
    SameFile,     // both bands are one file
    OtherScene,   // the headers name other scenes: fields lists which
    BadName,      // the index name: reason says why
    BadScale,     // a ratio's scale outside 1..255
  };
  BandsError(Fault fault, std::string file, std::string other, std::string reason,
             std::vector<std::string> fields = {}, int code = 0);
  Fault fault() const { return fault_; }
  const std::string& file() const { return file_; }
  const std::string& other() const { return other_; }
  const std::string& reason() const { return reason_; }
  const std::vector<std::string>& fields() const { return fields_; }
  // NotBandFile: the errno of a file that could not be opened or read (0 for
  // one read that is no band file).
  int code() const { return code_; }

 private:
  Fault fault_;
  std::string file_, other_, reason_;
  std::vector<std::string> fields_;
  int code_;
};

// Reads a band file for an index, carefully: a regular file of exactly a
// header and 400 lines of 512 pixels. Raises BandsError(NotBandFile).
InputBand ReadInputBand(const std::string& path);

// The header fields that tell the scene (satellite, sensor, path/row, date,
// cut-out line and column, thinning) in which the two headers differ; a field
// blank in either is not compared.
std::vector<std::string> SceneFieldsThatDiffer(const HeaderBytes& a, const HeaderBytes& b);

// Refuses a pair that is one file or of two scenes (BandsError).
void CheckPair(const InputBand& a, const InputBand& b);

// The index of a and b (a the first, whose header the result takes).
// Raises BandsError(BadName, BadScale).
IndexResult MakeIndex(const InputBand& a, const InputBand& b, const IndexRequest& request);

// The bytes of the index's band file: header, then pixels.
std::string IndexFileBytes(const IndexResult& result);

// The display range an index band opens with: from the level below which
// 1 % of the pixels lie to one above the level below which 99 % lie, so that
// a few clouds or shadows do not take the scale's colours from the land.
DisplayRange IndexDisplayRange(const BandPlane& plane);

// The red and near-infrared bands of the scene's satellite and sensor as the
// header names them (Landsat TM and ETM+, Landsat MSS, OLI, the sample
// scene's sensor), by their Band fields ("3", "4"); empty when the header
// does not tell.
struct RedNir {
  std::string red;
  std::string nir;
};
std::optional<RedNir> RedAndNearInfrared(const HeaderBytes& header);

}  // namespace quelvo::bands
