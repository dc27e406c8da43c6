// quelvo-classify: applies classification files and writes their category
// maps (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "classify/classify_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return quelvo::classify::RunClassify(args, std::cout, std::cerr);
}
