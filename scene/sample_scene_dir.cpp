/*
 * Finds the sample scene's folder and the lesson sheet by the same search: a path worked out from
 * the program's own location first, then a list of fallbacks, the first that exists winning. The
 * overloads without arguments supply the program path and the configured fallbacks to those that
 * search.
 */
#include "scene/sample_scene_dir.h"

#include <filesystem>
#include <system_error>

namespace quelvo {

std::string SampleSceneDir(const std::string& exe, const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  // With an error code, a folder that cannot be reached counts as absent instead of throwing, and
  // the search goes on.
  std::error_code ec;
  // An installed program finds the scene beside it (<prefix>/bin and
  // <prefix>/share/quelvo/sample), whatever the prefix it was packaged for.
  if (!exe.empty()) {
    // Dropping the program name and then its folder leaves the prefix: /opt/quelvo/bin/ulvin gives
    // /opt/quelvo/share/quelvo/sample.
    const fs::path beside =
        fs::path(exe).parent_path().parent_path() / "share" / "quelvo" / "sample";
    if (fs::is_directory(beside, ec)) return beside.string();
  }
  for (const std::string& dir : folders) {
    if (!dir.empty() && fs::is_directory(dir, ec)) return dir;
  }
  return {};
}

std::string SampleSceneDir() {
  std::error_code ec;
  // On Linux this link names the running executable whatever the working directory; if it cannot
  // be read, the empty path skips the first candidate.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return SampleSceneDir(ec ? std::string() : exe.string(),
                        {QUELVO_SAMPLE_BUILD_DIR, QUELVO_SAMPLE_INSTALL_DIR});
}

std::string LessonSheetPath(const std::string& exe, const std::vector<std::string>& files) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!exe.empty()) {
    const fs::path beside = fs::path(exe).parent_path().parent_path() / "share" / "quelvo" /
                            "lesson" / kLessonSheetName;
    if (fs::is_regular_file(beside, ec)) return beside.string();
  }
  for (const std::string& file : files) {
    if (!file.empty() && fs::is_regular_file(file, ec)) return file;
  }
  return {};
}

std::string LessonSheetPath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return LessonSheetPath(ec ? std::string() : exe.string(),
                         {QUELVO_LESSON_SOURCE_FILE, QUELVO_LESSON_INSTALL_FILE});
}

}  // namespace quelvo
