// quelvo-assess: scores saved category maps against one reference band file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quelvo {

// Runs the whole command: returns the exit status (0 every map scored, 1 the
// reference, a map or the CSV file failed, 2 wrong command line). One summary
// line per scored map goes to out; one line per failure to err.
int RunAssess(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The --help text.
std::string AssessHelpText();

}  // namespace quelvo
