// quelvo-samplescene: writes the sample scene (six band files, the ground
// truth and a README) into a folder, the same files for the same seed.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "samplescene/scene_writer.h"
#include "scene/errors.h"

namespace {

constexpr const char* kUsage =
    "Usage: quelvo-samplescene [--seed N] [--force] --out DIR\n"
    "Writes a sample scene for the Quelvo programs into DIR (made if missing):\n"
    "six band files sample_band1.dat .. sample_band7.dat (bands 1 2 3 4 5 7),\n"
    "the ground truth sample_truth.dat and sample_truth.bmp, README.txt, and\n"
    "the worked examples sample_tavisk.qcls and sample_pelundra.qcls.\n"
    "It replaces only files of those names that it wrote itself and that are\n"
    "unchanged since (it keeps a record of them in DIR/.quelvo-samplescene), and\n"
    "writes the whole set or, when it cannot (or is interrupted), nothing.\n"
    "  --seed N   the scene's seed, a whole number 0 .. 18446744073709551615 (default 1);\n"
    "             the same seed always gives the same files\n"
    "  --out DIR  the folder to write into\n"
    "  --force    replace files of those names even if they are not its own\n"
    "  --help     show this text\n";

// Returns 2 so that main can report and leave in one statement, as in return Fail(...). Bad
// command lines thus exit with 2, while a refusal to replace files or a failed write exits with 1.
int Fail(const std::string& message) {
  std::fprintf(stderr, "quelvo-samplescene: %s\n", message.c_str());
  return 2;
}

// Accepts decimal digits only, so a sign, a space or an empty text is refused. The largest value
// has 20 digits, and longer texts are refused even when the extra digits are leading zeros. On
// failure seed keeps its earlier value.
bool ParseSeed(const std::string& text, std::uint64_t& seed) {
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, because unsigned arithmetic would wrap silently. With value
    // 1844674407370955161, digit 5 passes and gives exactly UINT64_MAX, while digit 6 lowers the
    // limit to 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  seed = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  std::string out;
  bool force = false;
  // Arguments take effect from left to right: a repeated option keeps its last value, and --help
  // ends the run before later arguments are looked at.
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--force") {
      force = true;
      continue;
    }
    if (arg == "--seed" || arg == "--out") {
      if (k + 1 >= argc) return Fail(arg + " needs a value (try --help)");
      // Steps past the value, whatever it looks like: "--out --force" names a folder called
      // --force.
      const std::string value = argv[++k];
      if (arg == "--out") {
        out = value;
      } else if (!ParseSeed(value, seed)) {
        return Fail("the seed must be a whole number 0 .. 18446744073709551615, not '" + value +
                    "'");
      }
      continue;
    }
    return Fail("unknown argument '" + arg + "' (try --help)");
  }
  // Also catches an --out given with an empty value.
  if (out.empty()) return Fail("no output folder: give --out DIR (try --help)");

  // Asked before the scene is made, so a refusal comes early and leaves the folder untouched.
  if (!force) {
    const auto foreign = quelvo::sample::ForeignFiles(out);
    if (!foreign.empty()) {
      std::string names;
      for (const std::string& path : foreign) names += (names.empty() ? "" : ", ") + path;
      std::fprintf(stderr,
                   "quelvo-samplescene: will not replace %s: not written by quelvo-samplescene or "
                   "changed since; nothing written (--force replaces %s)\n",
                   names.c_str(), foreign.size() == 1 ? "it" : "them");
      return 1;
    }
  }
  try {
    const auto scene = quelvo::sample::MakeSampleScene(seed);
    quelvo::sample::WriteSampleScene(*scene, out);
  } catch (const quelvo::QuelvoError& e) {
    // The error's text is the path that failed and its code an errno value.
    std::fprintf(stderr, "quelvo-samplescene: cannot write %s: %s\n", e.text().c_str(),
                 std::strerror(e.code()));
    return 1;
  }
  return 0;
}
