// The 512-byte text header of a written band file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scene/band_file.h"

namespace quelvo {

// The texts of the header fields, as they should read; each is cut or padded
// with blanks to its field's length when the header is made.
struct BandHeaderTexts {
  std::string begin_first;   // line of the cut-out's upper-left pixel, 1-based
  std::string begin_second;  // column of that pixel, 1-based
  std::string weed;          // thinning rate
  std::string band;
  std::string capture_date;
  std::string path_row;
  std::string satellite;
  std::string sensor;
};

// text cut to length bytes, or padded with blanks to it.
std::string FitField(std::string_view text, int length);

// A header of blanks with each field at its offset.
HeaderBytes MakeBandHeader(const BandHeaderTexts& texts);

// The names of the fields whose text is longer than the field (and so is cut).
std::vector<std::string> CutFields(const BandHeaderTexts& texts);

}  // namespace quelvo
