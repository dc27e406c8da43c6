// quelvo-assess --points: category maps scored with labelled check points
// (checkpoints/) instead of a reference band file: design-based estimates of
// overall, user's and producer's accuracy and of each cover's area, with
// standard errors.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "checkpoints/estimates.h"
#include "scene/band_file.h"

namespace quelvo {

// Reads a band file whole, or returns why it cannot (one line, no path).
using BandReader =
    std::function<std::optional<std::string>(const std::string& path, HeaderBytes&, BandPlane&)>;

struct PointsScoring {
  bool read = false;  // the points file could be used; when not, nothing was scored
  int status = 0;     // 1 where a map failed
  int scored = 0;     // maps scored
  std::string csv;    // byte-order mark, header row, a row per scored map
};

// Scores each map with the labelled points of the points file: one line per
// map to out, one line per failure (and the file's warnings) to err.
PointsScoring ScoreWithPoints(const std::string& pointsPath, const std::vector<std::string>& maps,
                              const BandReader& read, std::ostream& out, std::ostream& err);

// The CSV header row (with LF) and the row of one map.
// withHectares adds area_hectares_C, _se, _lo, _hi for each code after the
// other columns (empty in a row whose estimates have no hectares).
std::string PointsCsvHeader(bool withHectares = false);
std::string PointsCsvRow(const std::string& map, const checkpoints::PointEstimates& e,
                         bool withHectares = false);
// The whole file --csv writes for the one map: byte-order mark, header, row
// (withHectares as the tool sets it: where the map's header says its pixel size).
std::string PointsCsv(const std::string& map, const checkpoints::PointEstimates& e,
                      bool withHectares = false);

// The part of --help on --points.
std::string AssessPointsHelpText();

}  // namespace quelvo
