/*
 * Computes an index band from two bands and packs it as a band file. ReadInputBand admits only
 * files of the exact size, CheckPair then refuses one file given twice or two scenes, and
 * MakeIndex does the work; it does not repeat those checks, so callers make them first. As levels
 * are bytes, there are only 65536 pairs: MakeIndex fills a table with the level of each and looks
 * up each pixel. The rounding rule for clipping appears in both ChooseRatioScale and MakeIndex and
 * must stay in step with RatioLevel.
 */
#include "bands/index_band.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <optional>

#include "scene/errors.h"
#include "scene/file_read.h"

namespace quelvo::bands {

namespace {

// Returns the full width with its padding; callers trim it or compare it as it is.
std::string Field(const HeaderBytes& h, HeaderField f) {
  return std::string(reinterpret_cast<const char*>(h.data()) + f.offset,
                     static_cast<std::size_t>(f.length));
}

bool Blank(const std::string& t) {
  // The length 2 is needed: without it the string would end at the NUL, and a field filled with
  // NULs would not count as blank.
  return t.find_first_not_of(std::string(" \0", 2)) == std::string::npos;
}

std::string Trimmed(std::string t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  return t;
}

// Bytes from 0x80 up fail whether char is signed or not: they are either negative or above 0x7F.
bool PlainWord(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// The levels of every pair (a, b), so that a scene costs one look-up a pixel.
using LevelTable = std::array<std::uint8_t, 256 * 256>;

// The index a * 256 + b must match the look-up in MakeIndex; swapped, it would give the index of B
// and A.
template <typename LevelOf>
void FillTable(LevelTable& table, LevelOf level) {
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(a * 256 + b)] = level(a, b);
}

}  // namespace

// For levels 0..255 the result needs no clipping: A = 0 gives S div 2S = 0, B = 0 gives 511 div 2
// = 255, and A = B gives 512 div 4 = 128.
std::uint8_t NormalizedDifferenceLevel(int a, int b) {
  const int s = a + b;
  if (s == 0) return 128;
  return static_cast<std::uint8_t>((510 * a + s) / (2 * s));
}

std::uint8_t RatioLevel(int a, int b, int scale) {
  // Ratio 1 at this scale is the scale itself, so 0 / 0 gives level 20 at scale 20.
  if (b == 0) return a == 0 ? static_cast<std::uint8_t>(std::min(scale, 255)) : 255;
  const std::int64_t level = (2 * static_cast<std::int64_t>(scale) * a + b) / (2 * b);
  // Clipped before it is narrowed, as 256 would otherwise wrap to 0.
  return static_cast<std::uint8_t>(std::min<std::int64_t>(level, 255));
}

int ChooseRatioScale(const BandPlane& a, const BandPlane& b) {
  // The pairs' counts once; then each scale's clipped pixels from them.
  std::vector<std::int32_t> pairs(256 * 256, 0);
  // One pass over the pixels; each scale tried afterwards costs only a walk over the pairs.
  for (std::size_t i = 0; i < a.cells.size(); ++i) ++pairs[a.cells[i] * 256u + b.cells[i]];
  std::int64_t defined = 0;
  for (int x = 0; x < 256; ++x)
    for (int y = 1; y < 256; ++y) defined += pairs[static_cast<std::size_t>(x * 256 + y)];
  // Without this, 0 clipped of 0 would satisfy the first test and return 200.
  if (defined == 0) return 1;
  for (const int scale : kRatioScales) {
    // Clipped where the rounded level would pass 255: 2 scale A + B >= 512 B.
    std::int64_t clipped = 0;
    // For A = 76, B = 16 the limit is 512 x 16 = 8192: scale 100 gives 15216 and clips, scale 50
    // gives 7616 and does not. y starts at 1 because pixels with B = 0 get their level without the
    // scale.
    for (int x = 0; x < 256; ++x)
      for (int y = 1; y < 256; ++y)
        if (2 * scale * x + y >= 512 * y) clipped += pairs[static_cast<std::size_t>(x * 256 + y)];
    if (clipped * 100 <= defined) return scale;
  }
  // The loop has returned by now: at scale 1 even B = 1 would need A >= 255.5 to clip.
  return 1;
}

// The base class is built first, while file and reason still hold their text; the moves into the
// members come after.
BandsError::BandsError(Fault fault, std::string file, std::string other, std::string reason,
                       std::vector<std::string> fields, int code)
    : std::runtime_error(file + ": " + reason),
      fault_(fault),
      file_(std::move(file)),
      other_(std::move(other)),
      reason_(std::move(reason)),
      fields_(std::move(fields)),
      code_(code) {}

// The file is opened once, and its status and pixels are both taken from that open file, so a path
// that is replaced in between cannot mix two files.
InputBand ReadInputBand(const std::string& path) {
  using Fault = BandsError::Fault;
  if (path.empty()) throw BandsError(Fault::NotBandFile, path, {}, "no such file", {}, ENOENT);
  std::optional<ReadableFile> file;
  try {
    file.emplace(path);
  } catch (const FileReadError& e) {
    // Only a failure to open hands on its errno; other faults give code 0.
    throw BandsError(Fault::NotBandFile, path, {}, FileReadReason(e), {},
                     e.fault() == FileReadFault::Open ? e.code() : 0);
  }
  const struct stat& st = file->status();
  if (S_ISDIR(st.st_mode))
    throw BandsError(Fault::NotBandFile, path, {}, "is a folder, not a band file");
  if (!S_ISREG(st.st_mode))
    throw BandsError(Fault::NotBandFile, path, {}, "not a band file: not a regular file");
  if (st.st_size != kBandFileSize)
    throw BandsError(Fault::NotBandFile, path, {},
                     "not a band file of the scene's size: " + std::to_string(st.st_size) +
                         " bytes, not " + std::to_string(kBandFileSize) +
                         " (a 512-byte header and 400 lines of 512 pixels)");
  InputBand band;
  band.path = path;
  try {
    // The size was right a moment ago, but the file can shrink while it is read, hence the case of
    // an early end.
    ReadBandFileFrom(file->fd(), path, band.header, *band.plane);
  } catch (const QuelvoError& e) {
    throw BandsError(Fault::NotBandFile, path, {},
                     e.kind() == ErrorKind::ReadPastEnd
                         ? "ends before its last pixel"
                         : "read error (" + std::to_string(e.code()) + ")",
                     {}, e.code());
  }
  return band;
}

// Fields are compared byte for byte, padding included. The Band field is left out, since two bands
// of one scene differ there.
std::vector<std::string> SceneFieldsThatDiffer(const HeaderBytes& a, const HeaderBytes& b) {
  const std::pair<const char*, HeaderField> fields[] = {
      {"satellite", kSatelliteField},     {"sensor", kSensorField},
      {"path/row", kPathRowField},        {"date", kCaptureDateField},
      {"cut-out line", kBeginFirstField}, {"cut-out column", kBeginSecondField},
      {"thinning", kWeedField},
  };
  std::vector<std::string> differ;
  for (const auto& [name, f] : fields) {
    const std::string x = Field(a, f);
    const std::string y = Field(b, f);
    if (!Blank(x) && !Blank(y) && x != y) differ.push_back(name);
  }
  return differ;
}

void CheckPair(const InputBand& a, const InputBand& b) {
  using Fault = BandsError::Fault;
  struct stat sa {
  }, sb{};
  // Equal paths are enough by themselves; otherwise links and other spellings show by device and
  // inode. If either stat fails, the files count as different.
  if (a.path == b.path || (::stat(a.path.c_str(), &sa) == 0 && ::stat(b.path.c_str(), &sb) == 0 &&
                           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino))
    throw BandsError(Fault::SameFile, a.path, b.path, "is the same file as " + b.path);
  if (const auto differ = SceneFieldsThatDiffer(a.header, b.header); !differ.empty()) {
    std::string names;
    for (const auto& d : differ) names += (names.empty() ? "" : ", ") + d;
    throw BandsError(Fault::OtherScene, a.path, b.path,
                     "is of another scene than " + b.path + " (" + names +
                         " differ): an index takes two bands of one scene, not of two scenes",
                     differ);
  }
}

// Takes the pair as CheckPair left it. The name is settled before the table is filled, so a bad
// one costs no work.
IndexResult MakeIndex(const InputBand& a, const InputBand& b, const IndexRequest& request) {
  using Fault = BandsError::Fault;
  IndexResult r;
  r.record.kind = request.kind;
  r.record.bandA = Trimmed(Field(a.header, kBandField));
  r.record.bandB = Trimmed(Field(b.header, kBandField));
  std::string name = request.name;
  if (name.empty()) {
    name = request.kind == IndexKind::Ratio ? "R" + r.record.bandA + "/" + r.record.bandB : "ND";
    // Band fields with inner blanks or too many characters must not make the default fail, so a
    // plain name takes its place. A name given in the request gets no such help and is refused
    // below.
    if (!PlainWord(name) || name.size() > 8)
      name = request.kind == IndexKind::Ratio ? "RATIO" : "ND";
  }
  if (!PlainWord(name) || name.size() > 8)
    throw BandsError(Fault::BadName, name, {},
                     "an index name is 1 to 8 letters, digits or signs, without blanks");
  r.record.name = name;

  LevelTable table;
  if (request.kind == IndexKind::NormalizedDifference) {
    // A level L turns back into (step x L + offset) / divisor: 211 gives (422 - 255) / 255 =
    // 0.655, where the exact index of 76 and 16 is 0.652.
    r.record.step = 2;
    r.record.offset = -255;
    r.record.divisor = 255;
    FillTable(table, NormalizedDifferenceLevel);
  } else {
    const int scale = request.scale ? *request.scale : ChooseRatioScale(*a.plane, *b.plane);
    // Chosen scales are in range, so this concerns a scale from the request.
    if (scale < 1 || scale > 255)
      throw BandsError(Fault::BadScale, std::to_string(scale), {},
                       "a ratio's scale is a whole number from 1 to 255");
    r.record.step = 1;
    r.record.offset = 0;
    r.record.divisor = scale;
    FillTable(table, [scale](int x, int y) { return RatioLevel(x, y, scale); });
  }

  const std::uint8_t* pa = a.plane->cells.data();
  const std::uint8_t* pb = b.plane->cells.data();
  std::uint8_t* out = r.plane->cells.data();
  const std::size_t n = r.plane->cells.size();
  for (std::size_t i = 0; i < n; ++i) out[i] = table[pa[i] * 256u + pb[i]];
  // What the tool's line reports: the pixels of no defined value, and a
  // ratio's clipped ones.
  for (std::size_t i = 0; i < n; ++i) {
    if (request.kind == IndexKind::NormalizedDifference) {
      r.undefined += pa[i] + pb[i] == 0;
    } else {
      r.undefined += pb[i] == 0;
      // Level 255 alone does not mean clipped: A = 255, B = 20 at scale 20 is exactly 255, and
      // 10220 stays below 10240.
      r.clipped += pb[i] != 0 && 2 * r.record.divisor * pa[i] + pb[i] >= 512 * pb[i];
    }
  }

  r.header = a.header;
  // The Band field holds only the start of the name, padded so that nothing of A's band number
  // remains; the record keeps the whole name.
  std::string field = name.substr(0, std::min<std::size_t>(name.size(), kBandField.length));
  field.resize(static_cast<std::size_t>(kBandField.length), ' ');
  std::copy(field.begin(), field.end(), r.header.begin() + kBandField.offset);
  WriteIndexRecord(r.record, r.header);
  return r;
}

std::string IndexFileBytes(const IndexResult& result) {
  std::string bytes(reinterpret_cast<const char*>(result.header.data()), result.header.size());
  bytes.append(reinterpret_cast<const char*>(result.plane->cells.data()),
               result.plane->cells.size());
  return bytes;
}

DisplayRange IndexDisplayRange(const BandPlane& plane) {
  std::array<std::int64_t, 256> counts{};
  for (const std::uint8_t v : plane.cells) ++counts[v];
  const std::int64_t total = static_cast<std::int64_t>(plane.cells.size());
  std::int64_t below = 0;
  int low = -1, high = 255;
  for (int v = 0; v < 256; ++v) {
    below += counts[static_cast<std::size_t>(v)];
    // Both limits are crossed on running counts. With half the pixels at 0 and half at 211, low is
    // 0, high is 211 and the range returned is 0 to 212.
    if (low < 0 && below * 100 > total) low = v;
    if (below * 100 >= total * 99) {
      high = v;
      break;
    }
  }
  if (low < 0) low = 0;
  return {low, std::max(high, low) + 1};
}

// Case and outer blanks are ignored, but the satellite must otherwise match exactly, as in
// "LANDSAT5".
std::optional<RedNir> RedAndNearInfrared(const HeaderBytes& header) {
  const auto upper = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Trimmed(t);
  };
  const std::string satellite = upper(Field(header, kSatelliteField));
  const std::string sensor = upper(Field(header, kSensorField));
  const auto landsat = [&](const char* n) { return satellite == std::string("LANDSAT") + n; };
  if (sensor == "TM" || sensor == "ETM+" || sensor == "ETM") return RedNir{"3", "4"};
  if (sensor == "OLI" || sensor == "OLI/TIRS" || landsat("8") || landsat("9"))
    return RedNir{"4", "5"};
  if (sensor == "MSS") {
    // MSS bands are numbered differently on Landsat 1 to 3 and on 4 and 5, so the sensor alone
    // does not settle it.
    if (landsat("1") || landsat("2") || landsat("3")) return RedNir{"5", "7"};
    if (landsat("4") || landsat("5")) return RedNir{"2", "4"};
    return std::nullopt;
  }
  if (satellite == "QUELVO-1") return RedNir{"3", "4"};  // the sample scene's made-up sensor
  return std::nullopt;
}

}  // namespace quelvo::bands
