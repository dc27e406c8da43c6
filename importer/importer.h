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

// The part of a width x height image that --fit shows: the whole image, the
// rest of it from --line, --column, or a window of --size there or centred.
// Nothing is returned when it has no pixel in the image.
std::optional<Window> FitWindow(const ImportOptions& options, long long width, long long height);

// The cut-out the options ask for in a width x height image: at --line,
// --column (1-based) or centred, or fitted to FitWindow. Nothing is returned
// when an unfitted cut-out leaves the image, or the window has no pixel in it.
std::optional<CutOut> ChooseCutOut(const ImportOptions& options, long long width, long long height);

// The rule that turns a band's cut-out values into grey levels: percentiles
// are taken over values, nodata excluded; where values hold no data, its
// level is kept for it alone in a linear stretch. Raises ImportError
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
