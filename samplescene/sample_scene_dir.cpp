#include "samplescene/sample_scene_dir.h"

#include <filesystem>
#include <system_error>

namespace quelvo {

std::string SampleSceneDir() {
  for (const char* dir : {QUELVO_SAMPLE_BUILD_DIR, QUELVO_SAMPLE_INSTALL_DIR}) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return dir;
  }
  return {};
}

}  // namespace quelvo
