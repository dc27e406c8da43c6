/*
 * Turns a seed into a landscape and its rendered bands, encodes these as band files, a picture and
 * texts, and writes the result to a folder as one set. The table in SampleFiles drives both
 * directions: WriteSampleScene walks it to make and write each file's bytes, and ForeignFiles
 * walks the same names to compare what is on the disk with the record of the last run. Both sides
 * build record lines with ManifestLine, so they have to agree byte for byte. The scene is built
 * first and is read without change by the encoders.
 */
#include "samplescene/scene_writer.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <system_error>

#include "samplescene/worked_examples.h"
#include "scene/errors.h"
#include "scene/file_read.h"
#include "twoband/categories.h"

namespace quelvo::sample {

namespace {

// The scene's fixed header texts: a cut-out at line 1000, column 1200 of its
// path/row, not thinned.
constexpr const char* kBeginSecond = "1200";
constexpr const char* kBeginFirst = "1000";
constexpr const char* kWeed = "1   ";
constexpr const char* kCaptureDate = "2026-04";
constexpr const char* kPathRow = "108-036  ";
constexpr const char* kSatellite = "QUELVO-1";
constexpr const char* kSensor = "MSS-6   ";
// Leaves the second half of the 512-byte header for the description, clear of the text fields
// written by SampleHeader.
constexpr int kDescriptionOffset = 256;

// Fills the whole field: short text is padded with blanks on the right and long text is cut at the
// field's length, so a neighbouring field is never touched. Band text "4" in a 4-byte field
// becomes "4" and three blanks.
void Put(HeaderBytes& header, HeaderField field, const std::string& text) {
  for (int k = 0; k < field.length; ++k)
    header[static_cast<std::size_t>(field.offset + k)] =
        static_cast<std::uint8_t>(k < static_cast<int>(text.size()) ? text[k] : ' ');
}

// Header and cells are joined with nothing between them: 512 + 512 * 400 = 205,312 bytes for a
// band file.
std::string Bytes(const HeaderBytes& header, const BandPlane& plane) {
  std::string out(reinterpret_cast<const char*>(header.data()), header.size());
  out.append(reinterpret_cast<const char*>(plane.cells.data()), plane.cells.size());
  return out;
}

// Appends the lowest bytes of value, least significant first, whatever the byte order of the
// machine. The picture's file size 614,454 is 0x96036 and goes out in 4 bytes as 36 60 09 00.
void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

// All six values are always passed on, and snprintf ignores those the format does not use. The
// format may hold only conversions for double, and a result longer than 255 characters is cut.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0,
                   double e = 0, double f = 0) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e, f);
  return buffer;
}

// Carries the path and error code of a failed write over into the error type that callers of
// WriteSampleScene expect.
[[noreturn]] void CannotCreate(const std::string& path, int err) {
  throw QuelvoError(ErrorKind::CannotCreate, path, err);
}

// The first line of the record of the files a run wrote (kManifestName).
constexpr const char* kManifestTitle = "# files written by quelvo-samplescene: name size checksum";

// 64-bit FNV-1a: enough to tell a changed file from the one written.
std::uint64_t Checksum(const std::string& bytes) {
  // The bytes are taken as unsigned char, so values from 0x80 up are not sign-extended into the
  // hash. The product wraps modulo 2^64, which is part of the algorithm, and an empty string gives
  // the starting value itself.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
  return hash;
}

// One record line, ended by a newline. ForeignFiles takes the name as the text before the first
// blank, so a file name must not contain one. A change to this format makes files recorded by
// earlier runs count as foreign.
std::string ManifestLine(const std::string& name, const std::string& bytes) {
  // Sixteen hex digits and the closing null; the zero padding keeps the checksum at a fixed width.
  char checksum[17];
  std::snprintf(checksum, sizeof checksum, "%016llx",
                static_cast<unsigned long long>(Checksum(bytes)));
  return name + " " + std::to_string(bytes.size()) + " " + checksum + "\n";
}

// Far more than any file of the sample folder (band files of 205,312 bytes,
// classification files of a few kilobytes, the record of the run).
constexpr std::size_t kLargestSampleFile = 8 << 20;

// A file of the sample folder as it is now; empty where it cannot be read
// (a missing file, a pipe or a folder of its name, a file larger than any
// the run writes), which no manifest line matches.
std::string ReadFile(const std::filesystem::path& path) {
  try {
    // The limit bounds how much is read for a stray file under one of the sample names. A new
    // sample file larger than 8 MiB would read as empty here and be reported as foreign after each
    // run.
    return ReadWholeFile(path.string(), kLargestSampleFile);
  } catch (const FileReadError&) {
    return {};
  }
}

}  // namespace

std::unique_ptr<SampleScene> MakeSampleScene(std::uint64_t seed) {
  auto scene = std::make_unique<SampleScene>();
  scene->seed = seed;
  // The landscape has to come first, since RenderBands reads its ground, patches and clouds. Both
  // steps take the same seed, so the scene can be repeated from that number alone.
  BuildLandscape(seed, scene->land);
  RenderBands(seed, scene->land, scene->bands);
  return scene;
}

// Takes the band's number, not its index: the last band has index 5 but number 7, giving
// "sample_band7.dat".
std::string BandFileName(int bandNumber) {
  return "sample_band" + std::to_string(bandNumber) + ".dat";
}

const std::vector<SampleFile>& SampleFiles() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid.
  static const std::vector<SampleFile> files = [] {
    std::vector<SampleFile> list;
    // Each lambda captures b by value, because it is called long after this loop variable is gone.
    for (int b = 0; b < kSampleBandCount; ++b)
      list.push_back({BandFileName(kSampleBands[static_cast<std::size_t>(b)].number),
                      [b](const SampleScene& scene) { return BandBytes(scene, b); }});
    list.push_back({kTruthFileName, TruthBytes});
    list.push_back({kTruthPictureName,
                    [](const SampleScene& scene) { return TruthPictureBytes(scene.land); }});
    list.push_back({kReadmeName, ReadmeText});
    list.push_back({kTaviskExampleName, TaviskExampleText});
    list.push_back({kPelundraExampleName, PelundraExampleText});
    return list;
  }();
  return files;
}

// Derived from the same table, so a new entry there is also covered by the check in ForeignFiles.
// The record is added separately because its content depends on all the other files.
std::vector<std::string> SampleFileNames() {
  std::vector<std::string> names;
  for (const SampleFile& file : SampleFiles()) names.push_back(file.name);
  names.push_back(kManifestName);
  return names;
}

HeaderBytes SampleHeader(const std::string& bandField, const std::string& description) {
  HeaderBytes header;
  // Blanks go in first, so bytes that no field and no description reaches are still defined text.
  header.fill(' ');
  Put(header, kBeginSecondField, kBeginSecond);
  Put(header, kBeginFirstField, kBeginFirst);
  Put(header, kWeedField, kWeed);
  Put(header, kBandField, bandField);
  Put(header, kCaptureDateField, kCaptureDate);
  Put(header, kPathRowField, kPathRow);
  Put(header, kSatelliteField, kSatellite);
  Put(header, kSensorField, kSensor);
  // A description that would run past the end of the header is cut there instead of spilling into
  // the pixels.
  for (std::size_t k = 0; k < description.size() && kDescriptionOffset + k < header.size(); ++k)
    header[kDescriptionOffset + k] = static_cast<std::uint8_t>(description[k]);
  return header;
}

// bandIndex selects both the band's entry and its plane and is not checked, so it must lie in
// 0..5. The number goes into the header: index 5 is labelled band 7.
std::string BandBytes(const SampleScene& scene, int bandIndex) {
  const SampleBand& band = kSampleBands[static_cast<std::size_t>(bandIndex)];
  const std::string description = "Quelvo sample scene, seed " + std::to_string(scene.seed) +
                                  ", band " + std::to_string(band.number) + ": " + band.name +
                                  ", " + band.wavelength;
  return Bytes(SampleHeader(std::to_string(band.number), description),
               scene.bands[static_cast<std::size_t>(bandIndex)]);
}

std::string TruthBytes(const SampleScene& scene) {
  BandPlane plane;
  // The codes are stored as the pixel values themselves. The copy has no bounds check, so the
  // cover array must not be longer than the plane.
  std::copy(scene.land.cover.begin(), scene.land.cover.end(), plane.cells.begin());
  std::string description =
      "Quelvo sample scene, seed " + std::to_string(scene.seed) + ", ground truth:";
  // Built step by step: a chain of + starting from a literal sets off a false
  // -Wrestrict in GCC 12 at -O3.
  for (int c = 1; c <= kCoverCount; ++c) {
    description += ' ';
    description += std::to_string(c);
    description += ' ';
    description += CoverName(c);
    if (c < kCoverCount) description += ',';
  }
  return Bytes(SampleHeader("TRUE", description), plane);
}

std::uint32_t TruthColor(int cover) {
  // The range is tested before the table is indexed. Codes that are neither a category nor cloud
  // or shadow, 0 among them, come out black.
  if (cover >= 1 && cover <= kCategoryCount) return CategoryColors[static_cast<std::size_t>(cover)];
  if (cover == kCloud) return 0xFFFFFF;
  if (cover == kCloudShadow) return 0x404040;
  return 0x000000;
}

std::string TruthPictureBytes(const Landscape& land) {
  // 512 * 3 = 1536 bytes. BMP rows must be padded to a multiple of 4, and the pixel loop writes no
  // padding, so another band width may need it added here and there.
  constexpr std::uint32_t kRowBytes = kBandWidth * 3;  // a multiple of 4 already
  constexpr std::uint32_t kPixelBytes = kRowBytes * kBandHeight;
  std::string out;
  out.reserve(54 + kPixelBytes);
  out += "BM";
  // The file size counts the 14-byte file header and the 40-byte info header, 54 together, plus
  // 614,400 bytes of pixels.
  PutLittle(out, 54 + kPixelBytes, 4);
  PutLittle(out, 0, 4);
  PutLittle(out, 54, 4);  // pixel data offset
  PutLittle(out, 40, 4);  // BITMAPINFOHEADER
  PutLittle(out, kBandWidth, 4);
  PutLittle(out, kBandHeight, 4);  // positive: rows bottom-up
  PutLittle(out, 1, 2);
  PutLittle(out, 24, 2);
  PutLittle(out, 0, 4);  // BI_RGB
  PutLittle(out, kPixelBytes, 4);
  PutLittle(out, 2835, 4);  // 72 dpi
  PutLittle(out, 2835, 4);
  PutLittle(out, 0, 4);
  PutLittle(out, 0, 4);
  // The last scene line is written first to match the positive height; counting upwards would turn
  // the picture upside down.
  for (int y = kBandHeight - 1; y >= 0; --y)
    for (int x = 0; x < kBandWidth; ++x) {
      const std::uint32_t c = TruthColor(land.cover[static_cast<std::size_t>(y * kBandWidth + x)]);
      out.push_back(static_cast<char>((c >> 16) & 0xFF));  // blue
      out.push_back(static_cast<char>((c >> 8) & 0xFF));   // green
      out.push_back(static_cast<char>(c & 0xFF));          // red
    }
  return out;
}

std::string ReadmeText(const SampleScene& scene) {
  // Per-cover pixel counts and mean levels, measured on the written bands.
  std::array<long, kCoverCount + 1> count{};
  std::array<std::array<double, kSampleBandCount>, kCoverCount + 1> sum{};
  // One pass gathers counts and sums for all covers. The code indexes both arrays unchecked, so it
  // must not exceed kCoverCount; slot 0 exists so that codes can be used without an offset.
  for (int i = 0; i < kPixelCount; ++i) {
    const int c = scene.land.cover[static_cast<std::size_t>(i)];
    ++count[static_cast<std::size_t>(c)];
    for (int b = 0; b < kSampleBandCount; ++b)
      sum[static_cast<std::size_t>(c)][static_cast<std::size_t>(b)] +=
          scene.bands[static_cast<std::size_t>(b)].cells[static_cast<std::size_t>(i)];
  }

  std::string text;
  text += "Quelvo sample scene (seed " + std::to_string(scene.seed) + ")\n";
  text += "==========================================\n\n";
  text +=
      "A made-up scene for practising with Tavisk, Pelundra and Ulvin: farmland\n"
      "with fields (some sown, some ploughed), woods on the hills, a lake, a river,\n"
      "a town with streets and parks, roads, and a few clouds with their shadows.\n"
      "Every file is a band file: a 512-byte header, then 400 lines of 512 pixels.\n\n";
  text += "Bands (sensor MSS-6 on the satellite QUELVO-1)\n\n";
  for (const auto& band : kSampleBands)
    text += "  " + BandFileName(band.number) + "  band " + std::to_string(band.number) + "  " +
            band.wavelength + "  " + band.name + "\n";
  text +=
      "\nPairs worth trying (first band = cyan plane, second band = red plane)\n\n"
      "  band 3 with band 4 (red, near infrared): the classic pair. Water is dark\n"
      "    in both, vegetation bright red in the composite; woods and crops come\n"
      "    apart, but bare soil and the town lie close together.\n"
      "  band 4 with band 5 (near infrared, short-wave infrared): every cover forms\n"
      "    its own cluster, bare soil and the town included. The best pair.\n"
      "  band 1 with band 2 (blue, green): the visible bands rise and fall\n"
      "    together; deep water, woods and crops crowd into one cluster, soil and\n"
      "    town into another. Compare the two classifiers here.\n"
      "  band 5 with band 7 (both short-wave infrared): water stands apart, the\n"
      "    rest stretches along one line.\n\n";
  text +=
      "Ground truth\n\n"
      "  " +
      std::string(kTruthFileName) +
      "  a band file of cover codes (open it in Ulvin with\n"
      "                    the display range 0 to 8)\n"
      "  " +
      std::string(kTruthPictureName) + "  the same in the six category colours\n\n";
  text += "  code  colour   cover                pixels   mean level in band 1 2 3 4 5 7\n";
  // Indexed by cover code, hence the empty first entry. The order has to follow the colours that
  // TruthColor gives.
  static const char* const kColourNames[kCoverCount + 1] = {
      "", "blue", "cyan", "green", "yellow", "red", "magenta", "white", "grey"};
  for (int c = 1; c <= kCoverCount; ++c) {
    const auto n = static_cast<double>(count[static_cast<std::size_t>(c)]);
    char line[160];
    std::snprintf(line, sizeof line, "  %d     %-8s %-20s %6ld  ", c, kColourNames[c], CoverName(c),
                  count[static_cast<std::size_t>(c)]);
    text += line;
    const auto& s = sum[static_cast<std::size_t>(c)];
    // A cover with no pixels keeps its row with a count of 0 but gets no means, which avoids
    // dividing by zero. With 4 pixels summing to 250 in a band, the column shows 62.5.
    if (n > 0)
      text += Format(" %5.1f %5.1f %5.1f %5.1f %5.1f %5.1f", s[0] / n, s[1] / n, s[2] / n, s[3] / n,
                     s[4] / n, s[5] / n);
    text += "\n";
  }
  text +=
      "\n  Codes 1 to 6 are the six categories; cloud (7) and its shadow (8) hide\n"
      "  the ground and belong to no category.\n\n"
      "Header fields: satellite QUELVO-1, sensor MSS-6, band 1..7 (TRUE for the\n"
      "truth), date 2026-04, path/row 108-036, cut-out at line 1000, column 1200,\n"
      "thinning 1. Made by quelvo-samplescene --seed " +
      std::to_string(scene.seed) + "; the same seed gives the same files.\n";
  return text;
}

void WriteSampleScene(const SampleScene& scene, const std::string& folder,
                      const WriteChunk& write) {
  const std::filesystem::path dir(folder);
  // One set: every file goes to a temporary name first, and only when all
  // are on the disk and no target is in the way are they renamed into place.
  // A full disk, a failed write, a folder where a file belongs or an
  // interrupt leaves the folder as it was (and no folder it made).
  WriteSet set(ExistingTarget::Replace);
  // Making the folders, adding files and committing share one handler, so a write failure at any
  // of these steps reaches the caller as the same kind of error. Exceptions of other types pass
  // through unchanged.
  try {
    set.MakeFolders(folder);
    std::string manifest = std::string(kManifestTitle) + "\n";
    for (const SampleFile& file : SampleFiles()) {
      // The bytes are made once and used for both the file and its record line, so the size and
      // checksum describe exactly what was handed over for writing.
      const std::string bytes = file.bytes(scene);
      set.Add((dir / file.name).string(), bytes, write);
      manifest += ManifestLine(file.name, bytes);
    }
    // The record of what was written goes with the set, so it is true of
    // whichever set the folder holds.
    set.Add((dir / kManifestName).string(), manifest, write);
    // Has to come after the last Add, the record included: until this call the targets still hold
    // what was there before.
    set.Commit();
  } catch (const FileWriteError& e) {
    CannotCreate(e.path(), e.code());
  }
}

std::vector<std::string> ForeignFiles(const std::string& folder) {
  const std::filesystem::path dir(folder);
  // What the last run recorded: name -> "size checksum".
  std::map<std::string, std::string> recorded;
  std::istringstream manifest(ReadFile(dir / kManifestName));
  std::string line;
  // A missing, unreadable or differently titled record leaves the map empty, and then each sample
  // file found in the folder counts as foreign.
  if (std::getline(manifest, line) && line == kManifestTitle) {
    while (std::getline(manifest, line)) {
      const auto space = line.find(' ');
      // The whole line is kept, name included, because it is compared below with a complete
      // ManifestLine. Lines without a blank are skipped, and a repeated name keeps its last line.
      if (space != std::string::npos) recorded[line.substr(0, space)] = line;
    }
  }
  std::vector<std::string> foreign;
  for (const std::string& name : SampleFileNames()) {
    const std::filesystem::path path = dir / name;
    std::error_code ec;
    // The link itself is examined, not its target, so a symbolic link under a sample name is not a
    // regular file and is reported, even if it points to identical bytes.
    const auto status = std::filesystem::symlink_status(path, ec);
    if (ec || !std::filesystem::exists(status)) continue;  // nothing there
    if (name == kManifestName) continue;                   // the record itself
    const auto entry = recorded.find(name);
    // The order of the tests matters: folders and pipes are ruled out before anything is read, and
    // a missing entry before it is dereferenced. The newline is added back because getline removed
    // it. A file with one byte changed keeps its size but gets another checksum, so it is listed.
    if (!std::filesystem::is_regular_file(status) || entry == recorded.end() ||
        ManifestLine(name, ReadFile(path)) != entry->second + "\n")
      foreign.push_back(path.string());
  }
  return foreign;
}

}  // namespace quelvo::sample
