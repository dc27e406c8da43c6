// Small helpers that write band files and read files back for tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scene/band_file.h"

namespace quelvo::testing {

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Writes a band file whose level at picture pixel (x, y) is level(x, y); the
// header is blanks with the given Band field. Returns the path.
std::string WriteBand(const std::string& path, const std::function<int(int x, int y)>& level,
                      const std::string& band = "1   ");
std::string WriteUniformBand(const std::string& path, int level, const std::string& band = "1   ");
// Writes raw bytes.
std::string WriteBytes(const std::string& path, const std::string& bytes);
// The bytes of a file; empty when it cannot be read.
std::string Contents(const std::filesystem::path& path);
// The bytes of a complete band file: header then pixels.
std::string BandFileBytes(const HeaderBytes& header, const BandPlane& plane);

// The names in a folder (files, folders and hidden names alike), sorted.
std::vector<std::string> FolderListing(const std::filesystem::path& folder);

// The folder of the real scenes kept beside the project (QUELVO_SHARED, or
// ../shared next to the source tree), or empty where there is none (tests
// that use them skip).
std::string RealDataDir();
// Success when every file exists; else a failure naming the first missing
// path (the real scenes are there, so a missing file is a fault, not a skip).
::testing::AssertionResult FilesPresent(const std::vector<std::string>& paths);

}  // namespace quelvo::testing
