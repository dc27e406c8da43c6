// libFuzzer target: any byte string as a band file, read and shown.
// The reader must fail cleanly or succeed; the header texts must decode
// (Shift-JIS with NULs and invalid bytes) without a crash.
#include <unistd.h>

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <string>

#include "scene/band_file.h"
#include "scene/errors.h"
#include "scene/ui.h"

namespace {
std::string ScratchPath() {
  return "/tmp/quelvo-fuzz-" + std::to_string(getpid()) + ".dat";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = ScratchPath();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  static quelvo::HeaderBytes header;
  static quelvo::BandPlane plane;
  quelvo::SceneHeader fields;
  try {
    quelvo::ReadBandFile(path, header, plane);
  } catch (const quelvo::QuelvoError& e) {
    if (e.kind() != quelvo::ErrorKind::ReadPastEnd) __builtin_trap();  // only a short file may fail
  }
  // Whatever was read, the header fields must turn into text.
  quelvo::TakeHeaderFields(header, fields);
  quelvo::TakeSecondBand(header, fields);
  for (const std::string* f :
       {&fields.Satellite, &fields.Sensor, &fields.Band, &fields.SecondBand, &fields.CaptureDate,
        &fields.PathRow, &fields.BeginFirst, &fields.BeginSecond, &fields.Weed}) {
    const QString text = quelvo::HeaderText(*f + "/" + *f);
    if (text.size() > 64) __builtin_trap();
  }
  // Also decode the raw input as a header text of any length.
  quelvo::HeaderText(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
