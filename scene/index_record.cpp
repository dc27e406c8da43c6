/*
 * Stores in a band file's header how a computed index was made, as short text fields, and turns
 * that record into the texts shown to the user. ReadIndexRecord is the gate: it returns a record
 * only when mark, version, kind, name and numbers pass, and the functions that compute values and
 * texts do not check again. WriteIndexRecord fills the same fields, and ClearIndexRecord blanks
 * them only where the reader finds a record.
 */
#include "scene/index_record.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "scene/header_record.h"

namespace quelvo {

namespace {

// The record's fields: offset within the header and length, blank-padded text.
constexpr HeaderField kMark{256, 12};
constexpr HeaderField kVersion{268, 4};
constexpr HeaderField kName{272, 8};
constexpr HeaderField kKind{280, 8};
constexpr HeaderField kBandA{288, 4};
constexpr HeaderField kBandB{292, 4};
constexpr HeaderField kStep{296, 8};
constexpr HeaderField kOffset{304, 8};
constexpr HeaderField kDivisor{312, 8};
constexpr char kMarkText[] = "QUELVO-INDEX";
constexpr char kVersionText[] = "1";

using header_record::Put;
using header_record::Raw;
using header_record::Trimmed;

// A whole number in its field, padded with blanks after it; nothing else.
std::optional<std::int32_t> Whole(const HeaderBytes& h, HeaderField f) {
  const std::string text = Trimmed(Raw(h, f));
  std::int32_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops at the first character that is no digit, so the end is compared too: "12x"
  // gives 12 but ends early and is refused, as is a number beyond 32 bits.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Bytes from 0x80 up fail as well, whether char is signed (negative, so below the blank) or
// unsigned.
bool PlainWord(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// ReadIndexRecord does not check the band fields, so an empty one can arrive here.
std::string Band(const std::string& field) {
  return field.empty() ? std::string("?") : "B" + field;
}

std::string Fixed2(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  std::string text = buffer;
  if (text == "-0.00") text = "0.00";  // a value just below zero is no negative number shown
  return text;
}

}  // namespace

std::optional<IndexRecord> ReadIndexRecord(const HeaderBytes& h) {
  if (Raw(h, kMark) != kMarkText || Trimmed(Raw(h, kVersion)) != kVersionText) return std::nullopt;
  IndexRecord r;
  r.name = Trimmed(Raw(h, kName));
  const std::string kind = Trimmed(Raw(h, kKind));
  if (kind == "ND") {
    r.kind = IndexKind::NormalizedDifference;
  } else if (kind == "RATIO") {
    r.kind = IndexKind::Ratio;
  } else {
    return std::nullopt;
  }
  r.bandA = Trimmed(Raw(h, kBandA));
  r.bandB = Trimmed(Raw(h, kBandB));
  const auto step = Whole(h, kStep);
  const auto offset = Whole(h, kOffset);
  const auto divisor = Whole(h, kDivisor);
  // Step 0 would give every level the same value, and a divisor above 0 keeps IndexValue from
  // dividing by zero.
  if (!PlainWord(r.name) || !step || !offset || !divisor || *step == 0 || *divisor <= 0)
    return std::nullopt;
  r.step = *step;
  r.offset = *offset;
  r.divisor = *divisor;
  return r;
}

// Nothing is checked here: each number has eight bytes, so the caller keeps it within
// -9999999..99999999.
void WriteIndexRecord(const IndexRecord& r, HeaderBytes& h) {
  Put(h, kMark, kMarkText);
  Put(h, kVersion, kVersionText);
  Put(h, kName, r.name);
  Put(h, kKind, r.kind == IndexKind::Ratio ? "RATIO" : "ND");
  Put(h, kBandA, r.bandA);
  Put(h, kBandB, r.bandB);
  Put(h, kStep, std::to_string(r.step));
  Put(h, kOffset, std::to_string(r.offset));
  Put(h, kDivisor, std::to_string(r.divisor));
}

void ClearIndexRecord(HeaderBytes& h) {
  if (!ReadIndexRecord(h)) return;  // bytes that are no record stay as they were
  Put(h, {kIndexRecordOffset, kIndexRecordLength}, "");
}

double IndexValue(const IndexRecord& r, int level) {
  // The cast comes first so that the product is formed in double and cannot overflow an int. NDVI
  // at level 181: (2 x 181 - 255) / 255 = 107 / 255, shown as 0.42.
  return (static_cast<double>(r.step) * level + r.offset) / r.divisor;
}

std::string IndexValueText(const IndexRecord& r, int level) {
  const std::string value = Fixed2(IndexValue(r, level));
  return r.kind == IndexKind::Ratio && level == 255 ? ">=" + value : value;
}

std::string IndexReadoutLine(const IndexRecord& r, int level, const std::string& levelWord) {
  return r.name + " " + IndexValueText(r, level) + " (" + levelWord + " " + std::to_string(level) +
         ")";
}

std::string IndexFormulaText(const IndexRecord& r) {
  const std::string a = Band(r.bandA);
  const std::string b = Band(r.bandB);
  if (r.kind == IndexKind::Ratio) return r.name + " = " + a + " / " + b;
  return r.name + " = (" + a + " - " + b + ") / (" + a + " + " + b + ")";
}

std::string IndexLevelText(const IndexRecord& r, const std::string& levelWord) {
  std::string top = (r.step != 1 ? std::to_string(r.step) + " x " : std::string()) + levelWord;
  // The sign becomes the operator and the magnitude follows it; widening to 64 bits first lets
  // even the lowest 32-bit offset be negated.
  if (r.offset != 0)
    top = "(" + top + (r.offset < 0 ? " - " : " + ") +
          std::to_string(r.offset < 0 ? -static_cast<std::int64_t>(r.offset) : r.offset) + ")";
  return r.name + " = " + top + (r.divisor != 1 ? " / " + std::to_string(r.divisor) : "");
}

std::vector<std::string> IndexInfoLines(const std::optional<IndexRecord>& record,
                                        const std::string& prefix, const std::string& levelWord) {
  if (!record) return {};
  return {prefix + IndexFormulaText(*record), IndexLevelText(*record, levelWord)};
}

}  // namespace quelvo
