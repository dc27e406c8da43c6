/*
 * Finds the text names for a reference's codes 0..255. FindReferenceNames tests the header first
 * and answers with built-in names for the sample scene; otherwise it derives the legend's path,
 * reads that file whole and passes the text to ParseLegend. The outcome is a ReferenceNames value
 * whose source says where the names came from. No state is kept between calls.
 */
#include "assess/reference_names.h"

#include <cerrno>
#include <charconv>

#include "scene/file_read.h"

namespace quelvo {

namespace {

constexpr std::string_view kSampleTruthBand = "TRUE";
constexpr std::string_view kSampleTruthDescription = "Quelvo sample scene";
// Where the sample scene tool writes its description of a band.
constexpr std::size_t kDescriptionOffset = 256;

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

// Also drops '\r', so a line ending in CRLF parses like one ending in LF. The result is a view
// into the caller's text, not a copy.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (Blank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (Blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Starts from a fresh value, so names gathered before the bad line are dropped and source stays
// None.
ReferenceNames Refused(int line, std::string problem) {
  ReferenceNames names;
  names.badLine = line;
  names.problem = std::move(problem);
  return names;
}

}  // namespace

bool IsSampleTruthHeader(const HeaderBytes& header) {
  const auto at = [&](std::size_t offset, std::string_view text) {
    return std::string_view(reinterpret_cast<const char*>(header.data()) + offset, text.size()) ==
           text;
  };
  // Both fields must match, since a band of the same scene can carry the same description start.
  // Only the beginning of the description is compared; a seed after it makes no difference.
  return at(static_cast<std::size_t>(kBandField.offset), kSampleTruthBand) &&
         at(kDescriptionOffset, kSampleTruthDescription);
}

ReferenceNames SampleTruthNames() {
  ReferenceNames names;
  names.source = ReferenceNames::Source::SampleTruth;
  const char* const covers[] = {"深い水域", "浅い水域", "森林", "畑・草地",
                                "裸地",     "市街地",   "雲",   "雲の影"};
  // Codes start at 1 and the array at 0: code 7 takes covers[6]. Code 0 stays unnamed.
  for (int code = 1; code <= 8; ++code)
    names.name[static_cast<std::size_t>(code)] = covers[code - 1];
  return names;
}

std::string LegendPathFor(const std::string& referencePath) {
  const auto slash = referencePath.find_last_of('/');
  const auto dot = referencePath.find_last_of('.');
  // A name's leading dot (".ref") starts no extension.
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A dot in a folder name is no extension either: in "class.v2/ref" the dot is at 5 and the name
  // starts at 9, so the whole path is kept.
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  return (hasExtension ? referencePath.substr(0, dot) : referencePath) + "_legend.txt";
}

ReferenceNames ParseLegend(std::string_view text) {
  ReferenceNames names;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  int lineNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank and # lines are skipped, so a reported number matches the line in an
    // editor.
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    int code = -1;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), code);
    const std::size_t digits = static_cast<std::size_t>(rest - line.data());
    // from_chars accepts a minus sign, hence the test for negative codes; a number too large for
    // int comes back as an error.
    if (error != std::errc() || code < 0 || code > 255)
      return Refused(lineNumber, "no code 0..255 at the start of the line");
    // The line is already trimmed, so "4" followed by blanks ends here too. Past this check the
    // name cannot be empty, which the test for duplicates relies on.
    if (digits == line.size()) return Refused(lineNumber, "a code without a name");
    if (!Blank(line[digits])) return Refused(lineNumber, "no blank between the code and the name");
    const std::string_view name = Trimmed(line.substr(digits));
    if (name.size() > kMaxLegendName)
      return Refused(lineNumber,
                     "the name is longer than " + std::to_string(kMaxLegendName) + " bytes");
    if (names.known(code))
      return Refused(lineNumber, "code " + std::to_string(code) + " is named twice");
    names.name[static_cast<std::size_t>(code)] = std::string(name);
  }
  names.source = ReferenceNames::Source::LegendFile;
  return names;
}

ReferenceNames FindReferenceNames(const std::string& referencePath, const HeaderBytes& header) {
  if (IsSampleTruthHeader(header)) return SampleTruthNames();
  const std::string legend = LegendPathFor(referencePath);
  std::string text;
  try {
    text = ReadWholeFile(legend, kMaxLegendFileSize);
  } catch (const FileReadError& e) {
    // No legend file is the usual case, not a problem.
    if (e.fault() == FileReadFault::Open && e.code() == ENOENT) return {};
    ReferenceNames names = Refused(0, FileReadReason(e));
    names.legendPath = legend;
    return names;
  }
  // A refused legend gets its path as well, so the problem can be reported with the file it
  // belongs to.
  ReferenceNames names = ParseLegend(text);
  names.legendPath = legend;
  return names;
}

}  // namespace quelvo
