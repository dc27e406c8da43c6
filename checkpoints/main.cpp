// quelvo-points: draws check points from a category map and fills their
// labels from a reference band file (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "checkpoints/points_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return quelvo::checkpoints::RunPoints(args, std::cout, std::cerr);
}
