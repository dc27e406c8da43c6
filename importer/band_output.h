// Writing a band file so that it is complete or absent, never half written.
#pragma once

#include <string>

#include "scene/band_file.h"

namespace quelvo {

// Writes header and plane to a temporary file in the folder of path, then
// renames it to path. Without replace an existing path is left alone and the
// write fails with OutputExists (checked again at the rename, so a file that
// appears meanwhile is not replaced either). Raises ImportError.
void WriteBandFileSafely(const std::string& path, const HeaderBytes& header, const BandPlane& plane,
                         bool replace);

// Raises ImportError (CannotWrite) unless dir is a folder this process may
// create files in.
void CheckOutputFolder(const std::string& dir);

}  // namespace quelvo
