// libFuzzer target over the classification-file reader (no Qt, no band file
// opened): any byte string as the text of a .qcls file.
//  - The reader must return a classification or raise ClassFileError, nothing
//    else, and never for a text it wrote itself.
//  - What it returns must be sound (CheckClassification passes), and written
//    again and read back it must be the same classification, bit for bit,
//    and give the same text a second time.
//  - Every failure must give its message in both kana widths and in English.
#include <cstdint>
#include <string>
#include <string_view>

#include "classfile/reader.h"
#include "classfile/writer.h"

namespace {

using quelvo::classfile::ClassFileError;
using quelvo::classfile::Classification;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Classification c;
  try {
    c = quelvo::classfile::ParseClassification(text);
  } catch (ClassFileError& e) {
    e.setFile("fuzz.qcls");
    Check(!quelvo::classfile::ClassFileErrorMessage(e, quelvo::KanaWidth::Full).empty());
    Check(!quelvo::classfile::ClassFileErrorMessage(e, quelvo::KanaWidth::Half).empty());
    Check(!quelvo::classfile::ClassFileErrorText(e).empty());
    return 0;
  }
  quelvo::classfile::CheckClassification(c);  // raises nothing for what was read
  const std::string written = quelvo::classfile::ClassificationText(c);
  const Classification back = quelvo::classfile::ParseClassification(written);
  Check(back == c);
  Check(quelvo::classfile::ClassificationText(back) == written);
  return 0;
}
