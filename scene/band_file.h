// Band files: a 512-byte text header, then 400 lines of 512 one-byte pixels.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quelvo {

constexpr int kBandWidth = 512;
constexpr int kBandHeight = 400;
constexpr int kHeaderSize = 512;
constexpr int kBandFileSize = kHeaderSize + kBandWidth * kBandHeight;  // 205312

// One band's grey levels. Cells are addressed [x][y] with 1-based x = 1..512
// (column) and y = 1..400 (line); cell [x][y] is shown at picture pixel
// (x - 1, y - 1). Stored line by line, so line(y0) is a raw row of 512 levels
// for the 0-based picture line y0.
struct BandPlane {
  std::array<std::uint8_t, kBandWidth * kBandHeight> cells{};

  std::uint8_t& at(int x, int y) { return cells[(y - 1) * kBandWidth + (x - 1)]; }
  std::uint8_t at(int x, int y) const { return cells[(y - 1) * kBandWidth + (x - 1)]; }
  std::uint8_t* line(int y0) { return cells.data() + y0 * kBandWidth; }
  const std::uint8_t* line(int y0) const { return cells.data() + y0 * kBandWidth; }
};

using HeaderBytes = std::array<std::uint8_t, kHeaderSize>;

// The header's text fields: raw bytes (Shift-JIS text), nothing trimmed.
struct SceneHeader {
  std::string BeginSecond;  // bytes 0..3
  std::string BeginFirst;   // 16..19
  std::string Weed;         // 24..27
  std::string Band;         // 40..43
  std::string CaptureDate;  // 88..94
  std::string PathRow;      // 113..121
  std::string Satellite;    // 180..187
  std::string Sensor;       // 208..215
  std::string SecondBand;   // 40..43 of the second band file (two-band programs)
};

// Header field offsets and lengths, for readers and writers of band files.
struct HeaderField {
  int offset;
  int length;
};
constexpr HeaderField kBeginSecondField{0, 4};
constexpr HeaderField kBeginFirstField{16, 4};
constexpr HeaderField kWeedField{24, 4};
constexpr HeaderField kBandField{40, 4};
constexpr HeaderField kCaptureDateField{88, 7};
constexpr HeaderField kPathRowField{113, 9};
constexpr HeaderField kSatelliteField{180, 8};
constexpr HeaderField kSensorField{208, 8};

// Reads the band file at path into header and plane. Each byte is stored as it
// is read, so a short file leaves what was read before its end (and the rest
// as it was) and then fails with ReadPastEnd. Raises QuelvoError.
void ReadBandFile(const std::string& path, HeaderBytes& header, BandPlane& plane);
// The same from fd, a file its caller opened (and checked, as a tool that
// takes only whole band files does), read from where it stands; path names
// the file in the QuelvoError.
void ReadBandFileFrom(int fd, const std::string& path, HeaderBytes& header, BandPlane& plane);

// Sets the eight fields BeginSecond..Sensor from the header bytes.
void TakeHeaderFields(const HeaderBytes& header, SceneHeader& fields);
// Sets SecondBand alone from the (second file's) header bytes.
void TakeSecondBand(const HeaderBytes& header, SceneHeader& fields);

}  // namespace quelvo
