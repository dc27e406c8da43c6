// Writing band files so that a whole import is complete or absent, never half
// written, and naming them so that the programs' open dialog can show them.
#pragma once

#include <string>
#include <vector>

#include "scene/band_file.h"

namespace quelvo {

// The folders of dir that do not exist yet, outermost first (empty when dir
// exists). Raises ImportError (CannotWrite, naming dir) when something that is
// not a folder is in the way, or when the innermost existing folder is not one
// this process may create entries in.
std::vector<std::string> MissingFolders(const std::string& dir);

struct BandFileOutput {
  std::string path;  // in the folder given to WriteBandFilesTogether
  HeaderBytes header{};
  BandPlane plane;
};

// Writes every file or none, as one WriteSet (scene/file_write.h): creates
// the missing folders of dir, writes each file to a temporary file in dir and,
// only when all are complete, renames them into place. Without replace an
// existing file is left alone and the write fails with OutputExists (checked
// again at the rename, so a file that appears meanwhile is not replaced
// either). On any failure, and on an interrupt (SIGINT, SIGTERM, SIGHUP),
// every temporary file is removed, the files renamed so far are taken back
// (a replaced file returns), the folders made are removed; a failure then
// raises its ImportError, an interrupt ends the process.
void WriteBandFilesTogether(const std::string& dir, const std::vector<BandFileOutput>& files,
                            bool replace);

// name with every byte that is not part of a valid UTF-8 sequence replaced by
// '_' (file names the programs' open dialog can show).
std::string ValidUtf8(const std::string& name);

}  // namespace quelvo
