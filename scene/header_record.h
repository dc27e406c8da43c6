#pragma once

#include <cstdint>
#include <string>

#include "scene/band_file.h"

// The blank-padded text fields of the records the suite keeps in a band
// header's unused bytes (the index record, the pixel size).
namespace quelvo::header_record {

// The field's bytes as they stand.
inline std::string Raw(const HeaderBytes& h, HeaderField f) {
  return std::string(reinterpret_cast<const char*>(h.data()) + f.offset,
                     static_cast<std::size_t>(f.length));
}

// The text before the padding blanks (and NULs).
inline std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// Writes text into the field, padded with blanks (cut at the field's length).
inline void Put(HeaderBytes& h, HeaderField f, const std::string& text) {
  for (int i = 0; i < f.length; ++i)
    h[static_cast<std::size_t>(f.offset + i)] =
        static_cast<std::uint8_t>(i < static_cast<int>(text.size()) ? text[i] : ' ');
}

}  // namespace quelvo::header_record
