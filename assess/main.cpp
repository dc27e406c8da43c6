// quelvo-assess: scores category maps against reference data (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "assess/assess_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return quelvo::RunAssess(args, std::cout, std::cerr);
}
