// The pixel size record: a band file cut out of a scene whose ground size is
// known says in its header's unused bytes how many metres on the ground one of
// its cells covers (after the cut-out's thinning or any enlargement), so that
// areas can be given in hectares without a guessed size. A header without the
// record (every band file made before, every header of blanks) reads exactly
// as before: the record counts only when its mark and its size are as written
// here.
#pragma once

#include <optional>

#include "scene/band_file.h"

namespace quelvo {

// Where the record lies: bytes 448..479, none of them a text field nor the
// index record's.
constexpr int kPixelSizeRecordOffset = 448;
constexpr int kPixelSizeRecordLength = 32;
// No scene of this suite has cells larger than 10 km.
constexpr double kLargestCellMetres = 10000;

// The ground size of one cell in metres, or nothing when the header holds no
// record (or a damaged one, or a size that is no positive number of at most
// kLargestCellMetres).
std::optional<double> ReadPixelSizeRecord(const HeaderBytes& header);
// Writes the record into bytes 448..479, the size with 6 significant digits
// ("30", "14.25", "0.5"); a size ReadPixelSizeRecord would refuse writes nothing.
void WritePixelSizeRecord(double cellMetres, HeaderBytes& header);

// The hectares of one cell, from the record; nothing without one.
std::optional<double> RecordedCellHectares(const HeaderBytes& header);

}  // namespace quelvo
