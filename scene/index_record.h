// The index record: a band computed from two bands (a vegetation index, a
// band ratio) says in its header's unused bytes how its levels turn back into
// the index and from which bands it came, so that every program can show the
// value beside the level. A header without the record (every band file made
// before, every header of blanks) reads exactly as before: the record counts
// only when its mark and every field are as written here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scene/band_file.h"

namespace quelvo {

// Where the record lies: bytes 256..319, none of them a text field.
constexpr int kIndexRecordOffset = 256;
constexpr int kIndexRecordLength = 64;

enum class IndexKind {
  NormalizedDifference,  // (A - B) / (A + B)
  Ratio,                 // A / B
};

// value = (step * level + offset) / divisor, exactly: a normalised difference
// has step 2, offset -255, divisor 255 (level 0 is -1, 255 is +1); a ratio of
// scale s has step 1, offset 0, divisor s.
struct IndexRecord {
  IndexKind kind = IndexKind::NormalizedDifference;
  std::string name;   // "NDVI", "ND", "RATIO"... (at most 8 bytes, no blanks)
  std::string bandA;  // the Band fields of the two bands, blanks trimmed
  std::string bandB;
  std::int32_t step = 2;
  std::int32_t offset = -255;
  std::int32_t divisor = 255;

  friend bool operator==(const IndexRecord&, const IndexRecord&) = default;
};

// The record of a header, or nothing when it holds none (or a damaged one).
std::optional<IndexRecord> ReadIndexRecord(const HeaderBytes& header);
// Writes the record into the header's bytes 256..319 (blank-padded text).
void WriteIndexRecord(const IndexRecord& record, HeaderBytes& header);
// Blanks the record's bytes: a band made from an index band (a category map,
// say) is no index.
void ClearIndexRecord(HeaderBytes& header);

// The index value of a level.
double IndexValue(const IndexRecord& record, int level);
// The value as shown beside a level: two decimals ("0.42", "-0.07"); a
// ratio's top level, where larger ratios are clipped, reads ">=6.37".
std::string IndexValueText(const IndexRecord& record, int level);
// The readout line of a level: "NDVI 0.42 (" + levelWord + " 181)".
std::string IndexReadoutLine(const IndexRecord& record, int level, const std::string& levelWord);
// The formula in words, for the scene information:
// "NDVI = (B4 - B3) / (B4 + B3)", and the value of a level:
// "NDVI = (2 x level - 255) / 255".
std::string IndexFormulaText(const IndexRecord& record);
std::string IndexLevelText(const IndexRecord& record, const std::string& levelWord);

// The scene information's lines for an index band: its formula and the value of its level, prefix
// (a band's name in a two-band program, or nothing) before the formula; none for a plain band.
std::vector<std::string> IndexInfoLines(const std::optional<IndexRecord>& record,
                                        const std::string& prefix, const std::string& levelWord);

}  // namespace quelvo
