// quelvo-points: draws check points from a category map, and fills their
// labels from a reference band file (see --help).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quelvo::checkpoints {

// Runs the whole command: returns the exit status (0 done, 1 a file could not
// be read or written, 2 wrong command line). What was done goes to out
// (make: the points per stratum), failures to err, one line each.
int RunPoints(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The --help text.
std::string PointsHelpText();

}  // namespace quelvo::checkpoints
