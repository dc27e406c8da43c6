// A class labels together: a points file split into parts, one for each
// student or group, and the labels of the parts brought back into it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "checkpoints/points_file.h"

namespace quelvo::checkpoints {

// The points dealt into `parts` files (2..the number of points): disjoint,
// together every point, each a points file with every column of the file.
// The points are dealt stratum by stratum in the file's order, one to each
// part in turn, so each part holds points of every stratum it can and the
// parts differ in size by at most one; each part keeps the file's order and
// the points their numbers.
std::vector<PointsFile> SplitPoints(const PointsFile& file, int parts);

// A part that does not belong to the file: reason in plain words.
struct PartMismatch : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct LabelConflict {
  int number = 0, column = 0, line = 0;
  // "3 in P-1.csv", "? in P-2.csv", "4 in P.csv": every label the point has.
  std::vector<std::string> labels;
};

struct MergeResult {
  int taken = 0;  // labels (and "?") taken into the file
  std::vector<LabelConflict> conflicts;
};

// Brings the labels of the parts (named by names, for the conflicts) into
// file: a point unlabelled in the file takes the label its parts agree on; a
// point labelled differently in two places (two parts, or a part and the
// file) is listed and left as it was. Raises PartMismatch, with the file
// unchanged, for a part of another scene or with a point the file does not
// hold (the same number at the same pixel, stratum and stratum size).
MergeResult MergeParts(PointsFile& file, const std::vector<PointsFile>& parts,
                       const std::vector<std::string>& names, const std::string& fileName);

}  // namespace quelvo::checkpoints
