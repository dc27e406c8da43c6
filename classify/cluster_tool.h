// quelvo-cluster: clusters the pixels of two band files (k-means) and writes
// the clusters' statistics as a Pelundra classification file, the same file
// Pelundra's "ｸﾗｽﾀﾘﾝｸﾞ(&K)..." saves.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "classfile/classification.h"
#include "mlclass/clustering.h"
#include "scene/band_file.h"

namespace quelvo::classify {

// Runs the whole command: returns the exit status (0 written, 1 a file could
// not be read or written, 2 wrong command line). One line on what was
// written goes to out, a failure naming the file to err.
int RunCluster(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The --help text.
std::string ClusterHelpText();

// The classification of the clusters, as the window saves it after
// "ｸﾗｽﾀﾘﾝｸﾞ(&K)..." with nothing typed: categories 1..K with the clusters'
// statistics and no training area, the names "ｸﾗｽﾀｰ1".."ｸﾗｽﾀｰK", the
// settings recorded. The bands are described as at classFile.
classfile::Classification ClusterClassification(
    const std::array<classfile::BandReference, 2>& bands, const pelundra::ClusterSettings& settings,
    const pelundra::SceneClusters& clusters);

// The line that says how the clustering went, e.g.
// "6 clusters, converged after 9 iterations (98.4 % kept; 1 dropped, 0 merged)".
std::string ClusterOutcome(const pelundra::ClusterResult& result,
                           const pelundra::ClusterSettings& settings);

}  // namespace quelvo::classify
