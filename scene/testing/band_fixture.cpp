/*
 * Gives tests a scratch folder, writes band files into it and reads files and folders back.
 * WriteUniformBand goes through WriteBand, which builds header and plane in memory, joins them
 * with BandFileBytes and hands them to WriteBytes. The writers return the path they were given, so
 * a call can stand where a path is needed.
 */
#include "scene/testing/band_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace quelvo::testing {

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() / ("quelvo-test-" + std::to_string(rd()));
    // False means the name already exists, so another number is drawn; a folder left by another
    // run is never adopted. Other errors throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Restores the owner's rights first, so a folder that a test made read-only can still be
  // emptied. The error codes keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string BandFileBytes(const HeaderBytes& header, const BandPlane& plane) {
  std::string bytes(reinterpret_cast<const char*>(header.data()), header.size());
  bytes.append(reinterpret_cast<const char*>(plane.cells.data()), plane.cells.size());
  return bytes;
}

std::string WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A stream that failed to open yields an iterator equal to the end, hence the empty string.
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string WriteBand(const std::string& path, const std::function<int(int x, int y)>& level,
                      const std::string& band) {
  HeaderBytes header;
  header.fill(' ');
  // At most four characters are copied, and a shorter band keeps the blanks filled in above.
  for (std::size_t i = 0; i < 4 && i < band.size(); ++i)
    header[kBandField.offset + i] = static_cast<std::uint8_t>(band[i]);
  BandPlane plane;
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) plane.line(y)[x] = static_cast<std::uint8_t>(level(x, y));
  return WriteBytes(path, BandFileBytes(header, plane));
}

std::string WriteUniformBand(const std::string& path, int level, const std::string& band) {
  return WriteBand(
      path, [level](int, int) { return level; }, band);
}

std::string RealDataDir() {
  const char* shared = std::getenv("QUELVO_SHARED");
  if (!shared) shared = QUELVO_DEFAULT_SHARED;
  const auto dir = std::filesystem::path(shared) / "data" / "real";
  return std::filesystem::is_directory(dir) ? dir.string() : std::string();
}

std::vector<std::string> FolderListing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // The iteration order is unspecified, so the names are sorted before tests compare them.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

::testing::AssertionResult FilesPresent(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    std::error_code ec;
    // With ec a failed query returns false instead of throwing, and the path is reported as
    // missing.
    if (!std::filesystem::is_regular_file(path, ec))
      return ::testing::AssertionFailure() << "missing from the real scenes: " << path;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quelvo::testing
