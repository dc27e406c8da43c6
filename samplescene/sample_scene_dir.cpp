#include "samplescene/sample_scene_dir.h"

#include <filesystem>
#include <system_error>

namespace quelvo {

std::string SampleSceneDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // An installed program finds the scene beside it (<prefix>/bin and
  // <prefix>/share/quelvo/sample), whatever the prefix it was packaged for.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = exe.parent_path().parent_path() / "share" / "quelvo" / "sample";
    if (fs::is_directory(beside, ec)) return beside.string();
  }
  for (const char* dir : {QUELVO_SAMPLE_BUILD_DIR, QUELVO_SAMPLE_INSTALL_DIR}) {
    if (fs::is_directory(dir, ec)) return dir;
  }
  return {};
}

}  // namespace quelvo
