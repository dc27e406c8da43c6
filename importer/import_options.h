// The command line of quelvo-import.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "importer/levels.h"

namespace quelvo {

enum class ScaleMode {
  Auto,    // Unchanged for 8-bit data, Percentiles otherwise
  Linear,  // between --range MIN,MAX
  Percentiles,
  Unchanged,  // 8-bit data only
};

struct ImportOptions {
  std::vector<std::string> inputs;
  std::vector<int> bands;           // 1-based band numbers of each input; empty = all
  std::optional<long long> line;    // 1-based upper-left line of the cut-out
  std::optional<long long> column;  // 1-based upper-left column
  int weed = 1;
  bool fit = false;  // choose the thinning step that shows the whole image or window
  std::optional<std::pair<long long, long long>> size;  // --size: the window's columns, lines
  ScaleMode scale = ScaleMode::Auto;
  double range_low = 0, range_high = 0;
  MilliPercent percent_low = 2000, percent_high = 98000;
  std::optional<double> nodata;
  int nodata_level = 0;  // the grey level of no-data pixels
  std::optional<std::string> satellite, sensor, date, path_row;
  std::vector<std::string> band_labels;  // one per written file, in order
  std::string out_dir = ".";
  std::optional<std::string> prefix;
  bool force = false;
  bool progress = false;
  bool quiet = false;  // no summary of each band file
  bool help = false;
};

// A command line that cannot be used; what() is the one-line reason.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name. Raises UsageError.
ImportOptions ParseImportOptions(const std::vector<std::string>& args);

// The --help text.
std::string ImportHelpText();

}  // namespace quelvo
