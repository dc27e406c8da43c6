// quelvo-import: band files cut out of rasters GDAL reads.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "importer/band_header.h"
#include "importer/cut_out.h"
#include "importer/import_options.h"
#include "importer/levels.h"
#include "importer/scene_names.h"

namespace quelvo {

// The cut-out the options ask for in a width x height image: at --line,
// --column (1-based) or centred. Nothing is returned when it leaves the image.
std::optional<CutOut> ChooseCutOut(const ImportOptions& options, long long width, long long height);

// The rule that turns a band's cut-out values into grey levels: percentiles
// are taken over values, nodata excluded. Raises ImportError
// (UnsupportedData) for unchanged levels of data that are not 8-bit; file
// names the raster in that message.
LevelRule ChooseLevelRule(const ImportOptions& options, bool eight_bit,
                          const std::optional<double>& nodata, std::span<const double> values,
                          const std::string& file);

// The header texts of a band file cut at cut, with the facts in hand (options
// have already been applied to facts).
BandHeaderTexts HeaderTextsFor(const CutOut& cut, const SceneFacts& facts);

// Runs the whole command: returns the exit status (0 done, 1 failed, 2 wrong
// command line). Written files are listed on out, messages go to err;
// progress goes to err when options.progress or err_is_terminal.
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool err_is_terminal);

}  // namespace quelvo
