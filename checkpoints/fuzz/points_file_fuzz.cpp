// libFuzzer target over the check points' file reader: any byte string as
// the text of a points file.
//  - The reader must return a points file or raise PointsFileError, nothing
//    else.
//  - What it returns, written and read back, must be the same points file,
//    and give the same text a second time.
//  - Its memory stays a small multiple of the input, whatever its shape:
//    ./quelvo fuzz runs it also on inputs up to 1 MiB with -rss_limit_mb
//    and -malloc_limit_mb low enough that a reader storing every line or
//    field of a file of newlines or commas is caught.
#include <cstdint>
#include <string>
#include <string_view>

#include "checkpoints/points_file.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quelvo::checkpoints;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PointsFile file;
  try {
    file = ParsePointsCsv(text, "fuzz.csv");
  } catch (const PointsFileError& e) {
    Check(e.file() == "fuzz.csv" && e.line() >= 0 && !e.reason().empty());
    return 0;
  }
  for (const CheckPoint& p : file.points) {
    Check(p.column >= 1 && p.column <= 512 && p.line >= 1 && p.line <= 400);
    Check(p.stratum >= 0 && p.stratum <= 6 && p.stratumPixels >= 1);
    Check(!p.reference || (*p.reference >= 0 && *p.reference <= 6));
    // The further fields, joined: empty without further columns, never
    // empty with two or more (their commas).
    const std::size_t further = file.furtherColumns.size();
    Check(further == 0 ? p.further.empty() : further == 1 || !p.further.empty());
  }
  const std::string written = PointsCsv(file);
  PointsFile again;
  try {
    again = ParsePointsCsv(written, "again.csv");
  } catch (const PointsFileError&) {
    Check(false);
  }
  Check(again == file);
  Check(PointsCsv(again) == written);
  return 0;
}
