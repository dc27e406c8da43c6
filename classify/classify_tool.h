// quelvo-classify: applies classification files without a window and writes
// each one's category map as a band file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quelvo::classify {

// Runs the whole command: returns the exit status (0 every file classified,
// 1 a file failed, 2 wrong command line). One line per classified file goes to
// out; one line per failure, naming the file, to err.
int RunClassify(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The --help text.
std::string ClassifyHelpText();

// Where the category map of a classification file goes: DIR/NAME.dat for
// FILE NAME.qcls (any other name keeps its whole name before .dat); without
// an output folder, beside the classification file.
std::string MapPathFor(const std::string& classFile, const std::string& outDir);

}  // namespace quelvo::classify
