#pragma once

#include <string>

#include "scene/errors.h"
#include "scene/file_read.h"

namespace quelvo {

// What ReadBandFile raises when path cannot be opened (the careful reader's
// open error e) or names a folder (e null). For a caller that opens the file
// itself and reads it through ReadBandFileFrom, so that it says what the band
// reader says without opening the name a second time.
QuelvoError BandOpenError(const std::string& path, const FileReadError* e);

}  // namespace quelvo
