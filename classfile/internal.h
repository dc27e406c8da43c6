// What the model, the writer and the reader of the classification file share
// and no caller needs: the format's key, the program's word, the one way a
// fault is raised, and the UTF-8 test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "classfile/classification.h"

namespace quelvo::classfile {

using Kind = ClassFileErrorKind;

inline constexpr const char* kFormatKey = "quelvo-classification";

[[noreturn]] void Fail(Kind kind, std::string text = {}, std::int64_t number = 0,
                       std::string detail = {});

const char* ProgramKey(Program program);

// Whether text is well-formed UTF-8; counts its UTF-16 code units.
bool Utf8Units(std::string_view text, std::int64_t& units);

bool IsUtf8(std::string_view text);

// A box's code and bounds within what the file takes; key names it in the fault.
void CheckBox(const Box& box, const std::string& key);

}  // namespace quelvo::classfile
