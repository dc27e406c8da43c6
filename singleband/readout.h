// What the pointer is over in Ulvin's scene picture, in words: the pixel's
// column and line, the band's level there and what the view in hand shows
// for it (the stretched level, the class of the classic scale, the filter's
// value). UTF-8, one line each, joined by '\n'; empty for nothing to show.
#pragma once

#include <optional>
#include <string>

#include "scene/band_file.h"
#include "scene/index_record.h"
#include "scene/stretch.h"
#include "singleband/views.h"

namespace quelvo {

// The text for picture pixel (x, y) of the 512 x 400 picture, showing the
// band through view (none: the level alone) with the range. Limits that are
// equal stop a view before it paints, so the picture still shows an earlier
// range: the shown value is then left out.
// An index band (index given) shows its value beside the level:
// "NDVI 0.42 (ﾚﾍﾞﾙ 181)".
std::string UlvinReadout(const BandPlane& plane, std::optional<ViewCommand> view,
                         DisplayRange range, int x, int y,
                         const std::optional<IndexRecord>& index = std::nullopt);

}  // namespace quelvo
