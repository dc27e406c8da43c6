// quelvo-bands: index bands made from two band files of one scene (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "bands/bands_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return quelvo::bands::RunBands(args, std::cout, std::cerr);
}
