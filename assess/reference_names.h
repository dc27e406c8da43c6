// What each code of a reference stands for, where the reference says it: the
// sample scene's ground truth always (its header names it), a teacher's
// reference by a small legend file beside it. The accuracy dialog names the
// reference's rows by them, so that a student sees which cover each code is
// and does not take the row of bare soil for the town the student painted
// in its colour.
//
// The legend file: the reference's name with its extension replaced by
// "_legend.txt" (truth.dat -> truth_legend.txt), UTF-8 text, one code a line:
//   # the Olinda reference, made by hand
//   1 深い水域
//   2 浅い水域
//   7 雲
// a code 0..255, blanks or a tab, the name to the end of the line (at most
// kMaxLegendName bytes); blank lines and lines starting with # are passed
// over. A code given twice or a line that is not so is refused by its line
// number, and no name of the file is used.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "scene/band_file.h"

namespace quelvo {

struct ReferenceNames {
  enum class Source { None, SampleTruth, LegendFile };
  Source source = Source::None;
  std::array<std::string, 256> name;  // UTF-8; "" where the code is not named
  // Where a legend file was there but could not be used: its line (0 for a
  // file that could not be read) and why, in a few English words.
  std::string legendPath;
  int badLine = 0;
  std::string problem;

  bool known(int code) const { return !name[static_cast<std::size_t>(code)].empty(); }
};

constexpr std::size_t kMaxLegendName = 60;
constexpr std::size_t kMaxLegendFileSize = 64 * 1024;

// Whether the header is that of the sample scene's ground truth, as the
// sample scene tool writes it.
bool IsSampleTruthHeader(const HeaderBytes& header);
// The sample truth's covers: 1 deep water ... 6 town, 7 cloud, 8 cloud shadow.
ReferenceNames SampleTruthNames();

// The legend file's name for the reference at path.
std::string LegendPathFor(const std::string& referencePath);

// The names of a legend file's text; on a bad line, no name and badLine and
// problem set.
ReferenceNames ParseLegend(std::string_view text);

// The names of the reference at path with this header: the sample truth's,
// else its legend file's where there is one (read carefully, at most
// kMaxLegendFileSize bytes), else none. Never throws for the legend file.
ReferenceNames FindReferenceNames(const std::string& referencePath, const HeaderBytes& header);

}  // namespace quelvo
