// quelvo-bands: index bands (NDVI, normalised differences, band ratios) made
// from two band files of one scene (see --help).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quelvo::bands {

// Runs the whole command: returns the exit status (0 done, 1 a file could not
// be read or written, 2 wrong command line). What was made goes to out, one
// line; failures to err.
int RunBands(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The --help text.
std::string BandsHelpText();

}  // namespace quelvo::bands
