#include "scene/sample_scene_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The build tree may be out of reach (a user who cannot enter the folder it
// lies in): then it is passed over, as a missing one is.
TEST(SampleSceneDir, PrefersTheBuildTreeFolder) {
  const std::string dir = SampleSceneDir();
  std::error_code ec;
  if (std::filesystem::is_directory(QUELVO_SAMPLE_BUILD_DIR_FOR_TEST, ec))
    EXPECT_EQ(dir, QUELVO_SAMPLE_BUILD_DIR_FOR_TEST);
  else
    EXPECT_TRUE(dir.empty() || std::filesystem::is_directory(dir, ec));
}

// An installed program (<prefix>/bin/ulvin) starts in <prefix>/share/quelvo/sample,
// whatever prefix it was installed under, before any other folder; without
// it, the first existing folder of the list; without any, nowhere.
TEST(SampleSceneDir, InstalledProgramFindsTheSceneBesideItsPrefix) {
  TempDir root;
  const fs::path prefix = root.path() / "opt" / "quelvo";
  const fs::path installed = prefix / "share" / "quelvo" / "sample";
  const fs::path build = root.path() / "build" / "sample";
  fs::create_directories(prefix / "bin");
  fs::create_directories(build);
  const std::string exe = (prefix / "bin" / "ulvin").string();
  const std::string missing = (root.path() / "missing").string();

  EXPECT_EQ(SampleSceneDir(exe, {missing, build.string()}), build.string());
  fs::create_directories(installed);
  EXPECT_EQ(SampleSceneDir(exe, {build.string()}), installed.string());
  EXPECT_EQ(SampleSceneDir("", {missing, build.string()}), build.string());
  EXPECT_EQ(SampleSceneDir((root.path() / "bin" / "ulvin").string(), {missing, ""}), "");
}

}  // namespace
}  // namespace quelvo
