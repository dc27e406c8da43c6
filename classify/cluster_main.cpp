// quelvo-cluster: clusters two bands and writes the clusters' statistics as a
// Pelundra classification file (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "classify/cluster_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return quelvo::classify::RunCluster(args, std::cout, std::cerr);
}
