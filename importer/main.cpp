// quelvo-import: cuts band files for the Quelvo programs out of satellite
// images (see --help).
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "importer/importer.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return quelvo::RunImport(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
}
