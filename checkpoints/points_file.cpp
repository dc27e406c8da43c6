/*
 * Turns the CSV text of labelled check points into a PointsFile and back, and checks band files
 * against the scene the points were taken from. Parsing runs once over the text: the header row
 * fixes where each column stands, then each record is read, range-checked and compared with the
 * earlier ones before the next is touched, and the first failure ends it with a PointsFileError
 * naming the file and, where there is one, the line. Writing keeps the columns it does not know as
 * they stood. Labelling from a reference band checks no scene itself, so ReadReferenceFor has to
 * come before it.
 */
#include "checkpoints/points_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "scene/errors.h"
#include "scene/file_read.h"
#include "scene/file_write.h"

namespace quelvo::checkpoints {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The order must match the enum Column below: a name's position here is the enumerator used to
// look up its place in the file.
constexpr const char* kColumns[] = {"point",   "column",         "line",
                                    "stratum", "stratum_pixels", "reference"};
// kRequired is no column but the number of them; it sizes the index table and ends the loops over
// kColumns.
enum Column { kPoint, kColumn, kLine, kStratum, kStratumPixels, kReference, kRequired };
// 64 << 20 is 67108864 bytes, 64 MiB; ReadPointsFile passes it to the reader as the bound.
constexpr std::int64_t kLargestFile = 64 << 20;

constexpr int kMostColumns = 256;  // columns of the header row, the six and scene included

// One field of a record: as it stands in the file (quotes included) and its
// value (quotes taken off; a field without quotes is its own value, so that
// most fields cost no copy).
struct Field {
  // A view into the parsed text, so it is valid only while that text lives. Further columns are
  // copied from it, which is how their quotes survive a round trip.
  std::string_view raw;
  bool quoted = false;
  std::string unquoted;
  // For a quoted field this views the field's own buffer, which the next record overwrites;
  // anything kept beyond the current record must be copied.
  std::string_view value() const { return quoted ? std::string_view(unquoted) : raw; }
};

// Reads CSV text one record at a time: fields separated by commas, a record
// ended by LF, CRLF or a lone CR; a field in double quotes may hold commas,
// line ends and doubled quotes. Nothing is split ahead: each record is
// checked before the next is read, fields past those a record may have are
// counted but not kept, and blank lines cost nothing, so that the memory
// stays a fraction of the file's, whatever its shape.
class RecordReader {
 public:
  // Both the text and the file name are borrowed, not copied, and must outlive the reader.
  RecordReader(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  // Passes over blank lines; false at the end of the text.
  bool SkipBlank() {
    while (i_ < text_.size() && (text_[i_] == '\n' || text_[i_] == '\r')) {
      // CRLF is taken as one line end; counting its two characters apart would put the later line
      // numbers in error messages too high.
      if (text_[i_] == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n') ++i_;
      ++i_;
      ++line_;
    }
    return i_ < text_.size();
  }

  // The line the next record starts on.
  int line() const { return line_; }

  // Reads the record that starts here into fields (kept is set to how many),
  // keeping at most keep of its fields; returns how many fields it has. The
  // fields are reused from record to record.
  std::size_t Next(std::vector<Field>& fields, std::size_t& kept, std::size_t keep) {
    // Kept because line_ moves on inside a quoted field with line ends; an unclosed quote is
    // reported at the line where its record began.
    const int recordLine = line_;
    std::size_t count = 0;
    kept = 0;
    for (;;) {
      const std::size_t start = i_;
      Field* field = nullptr;
      // Past keep the field pointer stays null, yet the characters are still scanned, so the count
      // returned is the true one and i_ ends after the whole record.
      if (count < keep) {
        // The vector grows but never shrinks here, so after a shorter record it still holds old
        // fields at its end. Callers must go by kept, not by the vector's size.
        if (fields.size() <= kept) fields.emplace_back();
        field = &fields[kept++];
        field->quoted = false;
      }
      if (i_ < text_.size() && text_[i_] == '"') {
        if (field) {
          field->quoted = true;
          field->unquoted.clear();
        }
        ++i_;
        for (;;) {
          if (i_ >= text_.size())
            throw PointsFileError(file_, recordLine, "a quoted field is not closed");
          const char c = text_[i_];
          if (c == '"') {
            // A doubled quote stands for one quote and does not close the field: "a""b" in the
            // file gives the value a"b.
            if (i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
              if (field) field->unquoted += '"';
              i_ += 2;
              continue;
            }
            ++i_;
            break;
          }
          // A CRLF inside quotes is counted once, by its LF, and both characters stay in the
          // value.
          if (c == '\n') ++line_;
          if (field) field->unquoted += c;
          ++i_;
        }
      }
      // Up to the separator; whatever follows a closing quote is kept.
      const std::size_t rest = i_;
      while (i_ < text_.size() && text_[i_] != ',' && text_[i_] != '\n' && text_[i_] != '\r') ++i_;
      if (field) {
        field->raw = text_.substr(start, i_ - start);
        // Text after the closing quote joins the value: "ab"c is read as abc, while raw keeps the
        // quotes.
        if (field->quoted) field->unquoted.append(text_.substr(rest, i_ - rest));
      }
      ++count;
      // After a comma another field is always read, even at the end of the line or text, so "1,"
      // has two fields, the second empty.
      if (i_ < text_.size() && text_[i_] == ',') {
        ++i_;
        continue;
      }
      break;
    }
    // These two tests take LF, CRLF or a lone CR alike; at the end of the text neither matches.
    if (i_ < text_.size() && text_[i_] == '\r') ++i_;
    if (i_ < text_.size() && text_[i_] == '\n') ++i_;
    ++line_;
    return count;
  }

 private:
  std::string_view text_;
  const std::string& file_;
  std::size_t i_ = 0;
  int line_ = 1;
};

// Only spaces and tabs are taken off; text of nothing else gives an empty string.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 0x7F would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A CSV field for text: quoted where it holds a comma, quote or line end.
std::string Quoted(std::string_view text) {
  // The counterpart of RecordReader's unquoting: a"b is written as "a""b" and read back as a"b.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// A whole number field: blanks around it, one optional sign, then digits.
// None for anything else ("+-0", "1e3", "0x10", "") or a number beyond 64 bits.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
  const std::string t = Trimmed(text);
  const std::size_t digits = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  // Refuses the empty text and a sign alone, which also makes t[0] below valid to read.
  if (t.size() == digits) return std::nullopt;
  for (std::size_t k = digits; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return std::nullopt;
  std::int64_t n = 0;
  // std::from_chars takes a leading minus but not a plus, so only the plus is stepped over: "+12"
  // is parsed from the 1, "-12" from its sign.
  const char* begin = t.data() + (t[0] == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), n);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return n;
}

// The scene tag's fields, in its order.
struct TagField {
  const char* name;
  HeaderField field;
};
// The order here is the order in the tag, and the names are the keys looked up in tags already
// written. A renamed key would no longer be found in them, and SceneFieldsThatDiffer passes over a
// field it cannot find.
constexpr TagField kTagFields[] = {
    {"satellite", kSatelliteField},        {"path/row", kPathRowField},
    {"date", kCaptureDateField},           {"cut-out line", kBeginFirstField},
    {"cut-out column", kBeginSecondField}, {"thinning", kWeedField},
};

// A header field without the blanks (spaces, NULs) around it.
std::string HeaderValue(const HeaderBytes& header, HeaderField f) {
  std::string text(header.begin() + f.offset, header.begin() + f.offset + f.length);
  // The length is given because a plain literal would end at the NUL and leave only the space to
  // be trimmed.
  const std::string blank(" \0", 2);
  const auto first = text.find_first_not_of(blank);
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(blank);
  return text.substr(first, last - first + 1);
}

std::string Escaped(const std::string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    // The tag's own separators and the percent sign are escaped with everything outside printable
    // ASCII, so a value can never be split in the wrong place: "a;b" becomes "a%3Bb".
    if (c < 0x20 || c > 0x7E || c == '%' || c == ';' || c == '=') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The tag's fields by name, values as written (still escaped).
std::map<std::string, std::string> TagValues(const std::string& tag) {
  std::map<std::string, std::string> values;
  std::size_t start = 0;
  // The last part has no semicolon after it: end becomes the tag's size, start one more, and the
  // loop stops. Parts without an equals sign are dropped, and of a repeated name the last value
  // stays.
  while (start <= tag.size()) {
    auto end = tag.find(';', start);
    if (end == std::string::npos) end = tag.size();
    const std::string part = Trimmed(std::string_view(tag).substr(start, end - start));
    const auto equals = part.find('=');
    if (equals != std::string::npos)
      values[Trimmed(part.substr(0, equals))] = Trimmed(part.substr(equals + 1));
    start = end + 1;
  }
  return values;
}

}  // namespace

int PointsFile::Labelled() const {
  // A reference of 0 counts as labelled: it is an answer, "none of the categories", unlike a
  // missing one.
  return static_cast<int>(std::count_if(
      points.begin(), points.end(), [](const CheckPoint& p) { return p.reference.has_value(); }));
}

int PointsFile::Unsure() const {
  return static_cast<int>(
      std::count_if(points.begin(), points.end(), [](const CheckPoint& p) { return p.unsure; }));
}

int PointsFile::Unlabelled() const {
  // Right only while no point has both a reference and the unsure mark, for it would be subtracted
  // twice. ParsePointsCsv and LabelFromReference both keep the two apart.
  return static_cast<int>(points.size()) - Labelled() - Unsure();
}

// A line of 0 means the file as a whole, and the message then names no line. The base is
// initialised first, so the message is built before file and reason are moved into the members.
PointsFileError::PointsFileError(std::string file, int line, std::string reason)
    : std::runtime_error(ControlsEscaped(
          file + ": " + (line > 0 ? "line " + std::to_string(line) + ": " : "") + reason)),
      file_(std::move(file)),
      line_(line),
      reason_(std::move(reason)) {}

PointsFile ParsePointsCsv(std::string_view bytes, const std::string& file) {
  // Left in place, the mark would become part of the first column's name, and "point" would not be
  // recognised.
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  RecordReader reader(bytes, file);
  if (!reader.SkipBlank()) throw PointsFileError(file, 0, "empty: not a points file");

  // The header: the six columns by name, scene, the further columns.
  const int headerLine = reader.line();
  std::vector<Field> header;
  std::size_t headerKept = 0;
  // The count may be larger than what was kept; the check below uses the count, so a header of
  // very many columns is refused without having been stored.
  const std::size_t columns = reader.Next(header, headerKept, kMostColumns);
  header.resize(headerKept);
  if (columns > kMostColumns)
    throw PointsFileError(file, headerLine,
                          "the header row has " + std::to_string(columns) +
                              " columns, more than the " + std::to_string(kMostColumns) +
                              " a points file may have");
  int index[kRequired];
  // -1 means not found yet. Once the check for missing columns has passed, each entry is a real
  // position; sceneIndex may stay -1, since that column is optional.
  std::fill(std::begin(index), std::end(index), -1);
  int sceneIndex = -1;
  std::vector<int> further;
  PointsFile out;
  for (int i = 0; i < static_cast<int>(header.size()); ++i) {
    // Names are matched without regard to ASCII case or the blanks around them, and in any order.
    const std::string name = Lower(Trimmed(header[i].value()));
    int* slot = nullptr;
    for (int c = 0; c < kRequired; ++c)
      if (name == kColumns[c]) slot = &index[c];
    if (name == "scene") slot = &sceneIndex;
    // An unknown name is no error: its position and its raw text are kept so that PointsCsv can
    // write the column again.
    if (slot == nullptr) {
      further.push_back(i);
      out.furtherColumns.emplace_back(header[i].raw);
    } else if (*slot >= 0) {
      throw PointsFileError(file, headerLine, "the column \"" + name + "\" is there twice");
    } else {
      *slot = i;
    }
  }
  std::string missing;
  for (int c = 0; c < kRequired; ++c)
    if (index[c] < 0) missing += (missing.empty() ? "" : ", ") + std::string(kColumns[c]);
  if (!missing.empty()) {
    std::string reason = "not a points file: the header row lacks the column" +
                         std::string(missing.find(',') == std::string::npos ? " " : "s ") +
                         missing +
                         " (a points file begins point,column,line,stratum,stratum_pixels,"
                         "reference)";
    // One single field with a semicolon in it suggests a file exported with another separator, so
    // the message says so.
    if (header.size() == 1 && header[0].value().find(';') != std::string_view::npos)
      reason += "; its fields seem separated by semicolons, not commas";
    throw PointsFileError(file, headerLine, reason);
  }

  // 0 means no point of that stratum has been read yet, which is unambiguous because
  // stratum_pixels must be at least 1.
  std::array<std::int64_t, kCodes> stratumPixels{};
  std::array<int, kCodes> stratumLine{};
  std::array<std::int64_t, kCodes> stratumPoints{};
  std::map<int, int> numberLine;  // point number -> its line
  // Each pixel's point (its index + 1), 0 where none is; and each point's line.
  std::vector<std::int32_t> pixelPoint(static_cast<std::size_t>(kScenePixels), 0);
  std::vector<int> pointLine;
  int sceneLine = 0;
  std::vector<Field> rec;
  std::size_t kept = 0;
  while (reader.SkipBlank()) {
    // Taken before Next, which moves the reader on to the line after the record.
    const int line = reader.line();
    const auto fail = [&](const std::string& reason) { throw PointsFileError(file, line, reason); };
    // Every point is a pixel of its own: a file of more points than the
    // scene has pixels is not read to its end.
    if (static_cast<std::int64_t>(out.points.size()) >= kScenePixels)
      fail("more than " + std::to_string(kScenePixels) +
           " points, the pixels of the scene (is it a points file?)");
    // Keeping as many fields as the header has columns is enough, since a record with more is
    // refused. A shorter one is allowed: its absent fields read as empty, which then fails for a
    // required number but not for the reference.
    const std::size_t fields = reader.Next(rec, kept, columns);
    if (fields > columns)
      fail("it has " + std::to_string(fields) + " fields, the header row " +
           std::to_string(columns));
    const auto field = [&](int i) {
      return i < static_cast<int>(kept) ? rec[static_cast<std::size_t>(i)].value()
                                        : std::string_view();
    };
    const auto number = [&](Column c, std::int64_t low, std::int64_t high,
                            const std::string& range) -> std::int64_t {
      const std::string_view text = field(index[c]);
      const auto n = WholeNumber(text);
      if (!n) {
        if (Trimmed(text).empty()) fail(std::string(kColumns[c]) + " is empty");
        fail(std::string(kColumns[c]) + " \"" + std::string(text) + "\" is not a whole number");
      }
      // The range check comes before the callers' casts to int and their use as array indexes, so
      // a number that would not fit never reaches either.
      if (*n < low || *n > high)
        fail(std::string(kColumns[c]) + " " + std::to_string(*n) + " is outside " + range);
      return *n;
    };
    CheckPoint p;
    p.number = static_cast<int>(number(kPoint, 1, 1 << 30, "1, 2, ... (a point's number)"));
    p.column = static_cast<int>(number(kColumn, 1, kBandWidth, "the scene (columns 1..512)"));
    p.line = static_cast<int>(number(kLine, 1, kBandHeight, "the scene (lines 1..400)"));
    // This bound is what makes the stratum a valid index into the three per-stratum arrays.
    p.stratum = static_cast<int>(number(kStratum, 0, kCodes - 1, "the codes 0..6"));
    p.stratumPixels = number(kStratumPixels, 1, kScenePixels, "1..204800 (the scene's pixels)");
    const std::string_view reference = field(index[kReference]);
    // Three cases: "?" marks the point unsure, blank leaves it unlabelled, and anything else must
    // be a code from 0 to 6.
    if (Trimmed(reference) == "?")
      p.unsure = true;
    else if (!Trimmed(reference).empty())
      p.reference = static_cast<int>(number(
          kReference, 0, kCodes - 1,
          "the codes 0..6 (1..6 a category, 0 none of them, ? unsure, empty while not labelled)"));
    // The further fields as they stand, one string for them all (a field a
    // line lacks is empty), so that many small fields cost what they take
    // in the file.
    std::size_t length = further.empty() ? 0 : further.size() - 1;
    for (const int i : further)
      if (static_cast<std::size_t>(i) < kept) length += rec[static_cast<std::size_t>(i)].raw.size();
    p.further.reserve(length);
    for (std::size_t k = 0; k < further.size(); ++k) {
      if (k > 0) p.further += ',';
      const auto i = static_cast<std::size_t>(further[k]);
      if (i < kept) p.further.append(rec[i].raw);
    }

    if (sceneIndex >= 0) {
      const std::string_view scene = field(sceneIndex);
      // The first record sets the scene, even to an empty text, and the later ones must equal it
      // exactly, blanks included.
      if (!out.scene) {
        out.scene = scene;
        sceneLine = line;
      } else if (*out.scene != scene) {
        fail("its scene \"" + std::string(scene) + "\" differs from \"" + *out.scene +
             "\" on line " + std::to_string(sceneLine));
      }
    }
    // Numbers need not be in order or without gaps, only different from each other.
    if (const auto seen = numberLine.find(p.number); seen != numberLine.end())
      fail("point " + std::to_string(p.number) + " is there twice (also on line " +
           std::to_string(seen->second) + ")");
    numberLine[p.number] = line;
    const auto pixel = static_cast<std::size_t>((p.line - 1) * kBandWidth + (p.column - 1));
    if (const std::int32_t seen = pixelPoint[pixel]; seen > 0) {
      const CheckPoint& earlier = out.points[static_cast<std::size_t>(seen - 1)];
      fail("the pixel at column " + std::to_string(p.column) + ", line " + std::to_string(p.line) +
           " is there twice (also point " + std::to_string(earlier.number) + " on line " +
           std::to_string(pointLine[static_cast<std::size_t>(seen - 1)]) + ")");
    }
    // Stored before the point is appended, so the size plus 1 is this point's index plus 1,
    // leaving 0 to mean a free pixel.
    pixelPoint[pixel] = static_cast<std::int32_t>(out.points.size() + 1);
    // A reference into the array: the stratum's first point stores its size through it, and later
    // points are compared with that.
    std::int64_t& pixels = stratumPixels[p.stratum];
    if (pixels == 0) {
      pixels = p.stratumPixels;
      stratumLine[p.stratum] = line;
    } else if (pixels != p.stratumPixels) {
      fail("stratum " + std::to_string(p.stratum) + " has stratum_pixels " +
           std::to_string(p.stratumPixels) + " here but " + std::to_string(pixels) + " on line " +
           std::to_string(stratumLine[p.stratum]));
    }
    // Counts this point first: with stratum_pixels 3 the third point passes and the fourth fails.
    if (++stratumPoints[p.stratum] > pixels)
      fail("stratum " + std::to_string(p.stratum) + " has more points than its " +
           std::to_string(pixels) + " pixels");
    // The point is moved away, so this must stay after its last use. pointLine grows in step, as
    // the duplicate message above looks up both by the same index.
    out.points.push_back(std::move(p));
    pointLine.push_back(line);
  }
  // Only strata with at least one point add to the sum, so it may be less than the scene; more
  // would mean that strata overlap or their sizes are wrong.
  std::int64_t strata = 0;
  for (std::int64_t n : stratumPixels) strata += n;
  if (strata > kScenePixels)
    throw PointsFileError(file, 0,
                          "the strata hold " + std::to_string(strata) +
                              " pixels together, more than the scene's 204800");
  return out;
}

PointsFile ReadPointsFile(const std::string& path) {
  std::string bytes;
  try {
    // The suite's careful read: a regular file only, its size bounded before
    // and while reading, each failure its own reason.
    bytes = ReadWholeFile(path, static_cast<std::size_t>(kLargestFile));
  } catch (const FileReadError& e) {
    throw PointsFileError(path, 0, FileReadReason(e));
  }
  return ParsePointsCsv(bytes, path);
}

std::string PointsCsv(const PointsFile& file) {
  // The order written is fixed: the six columns, scene, then the further ones, wherever scene
  // stood in the file that was read.
  std::string csv(kBom);
  csv += "point,column,line,stratum,stratum_pixels,reference";
  if (file.scene) csv += ",scene";
  // These names are raw text from the header row with their own quotes, so quoting them again
  // would change them.
  for (const auto& name : file.furtherColumns) csv += ',' + name;
  csv += '\n';
  for (const CheckPoint& p : file.points) {
    csv += std::to_string(p.number) + ',' + std::to_string(p.column) + ',' +
           std::to_string(p.line) + ',' + std::to_string(p.stratum) + ',' +
           std::to_string(p.stratumPixels) + ',' +
           (p.reference ? std::to_string(*p.reference) : std::string(p.unsure ? "?" : ""));
    // Unlike the further fields, the scene was stored with its quotes taken off and must be quoted
    // anew if it needs it.
    if (file.scene) csv += ',' + Quoted(*file.scene);
    // The number of fields must match the header row. With two further columns an empty string
    // gives ",,"; one read from a file already holds its inner comma and needs only the one before
    // it.
    if (!file.furtherColumns.empty()) {
      // A point made here has no further fields yet: empty ones.
      if (p.further.empty())
        csv.append(file.furtherColumns.size(), ',');
      else
        csv += ',' + p.further;
    }
    csv += '\n';
  }
  return csv;
}

void WritePointsFile(const std::string& path, const PointsFile& file) {
  ReplaceFile(path, PointsCsv(file));
}

std::string SceneTag(const HeaderBytes& header) {
  std::string tag;
  for (const auto& [name, field] : kTagFields) {
    const std::string value = HeaderValue(header, field);
    // A blank header field is left out altogether, so a header with none of the six filled gives
    // an empty tag.
    if (value.empty()) continue;
    if (!tag.empty()) tag += "; ";
    tag += std::string(name) + '=' + Escaped(value);
  }
  return tag;
}

std::vector<std::string> SceneFieldsThatDiffer(const std::string& tag, const HeaderBytes& header) {
  const auto values = TagValues(tag);
  std::vector<std::string> differ;
  for (const auto& [name, field] : kTagFields) {
    const std::string value = HeaderValue(header, field);
    const auto it = values.find(name);
    // Only a field with a value on both sides can differ. A tag that shares no filled field with
    // the header therefore gives an empty list, the same as full agreement.
    if (value.empty() || it == values.end() || it->second.empty()) continue;
    // TagValues leaves its values escaped, so the header's value is escaped too before the two are
    // compared.
    if (it->second != Escaped(value)) differ.push_back(name);
  }
  return differ;
}

void ReadWholeBand(const std::string& path, HeaderBytes& header, BandPlane& plane) {
  if (path.empty()) throw PointsFileError(path, 0, "no such file");
  std::optional<ReadableFile> file;
  try {
    file.emplace(path);
  } catch (const FileReadError& e) {
    throw PointsFileError(path, 0, FileReadReason(e));
  }
  // The status comes from the opened file and the read below uses the same descriptor, so what is
  // checked and what is read are one file even if the path is replaced meanwhile.
  const struct stat& st = file->status();
  // Tested before the general check for a regular file, which would also refuse a folder but with
  // a less helpful reason.
  if (S_ISDIR(st.st_mode)) throw PointsFileError(path, 0, "is a folder, not a band file");
  if (!S_ISREG(st.st_mode)) throw PointsFileError(path, 0, "not a band file: not a regular file");
  if (st.st_size != kBandFileSize)
    throw PointsFileError(
        path, 0,
        "not a band file of this suite's scene size: " + std::to_string(st.st_size) +
            " bytes, not " + std::to_string(kBandFileSize) +
            " (a 512-byte header and 400 lines of 512 pixels)");
  try {
    ReadBandFileFrom(file->fd(), path, header, plane);
  } catch (const QuelvoError& e) {
    std::string reason = std::strerror(e.code());
    if (!reason.empty())
      reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    throw PointsFileError(path, 0, "read error: " + reason);
  }
}

void ReadReferenceFor(const PointsFile& points, const std::string& pointsName,
                      const std::string& path, HeaderBytes& header, BandPlane& plane) {
  // The header and plane are filled before the scenes are compared. When this function throws over
  // a differing scene they hold the other scene's data and must not be used.
  ReadWholeBand(path, header, plane);
  // Points without a scene cannot be compared, so the band is accepted as it is.
  if (!points.scene) return;
  const auto differ = SceneFieldsThatDiffer(*points.scene, header);
  if (differ.empty()) return;
  std::string names;
  for (const auto& d : differ) names += (names.empty() ? "" : ", ") + d;
  throw PointsFileError(path, 0,
                        "its header names another scene than " + pointsName + " (" + names +
                            " differ); nothing written");
}

Filled LabelFromReference(PointsFile& file, const BandPlane& reference, bool replace) {
  Filled f;
  for (CheckPoint& p : file.points) {
    // True for any point that already has an answer, a label from an earlier reference included;
    // without replace, a second call changes nothing.
    const bool hand = p.reference || p.unsure;
    if (hand && !replace) continue;
    // The conditional picks which counter to raise, so each point that is changed is counted once,
    // as replaced or as newly filled.
    ++(hand ? f.replaced : f.filled);
    const int code = reference.at(p.column, p.line);
    // A code outside 1 to 6 becomes 0, itself a label: a reference pixel of 9 gives "none of
    // them", not an unlabelled point.
    p.reference = code >= 1 && code <= 6 ? code : 0;
    // Clearing the mark keeps a point from being labelled and unsure at once, which Unlabelled
    // relies on.
    p.unsure = false;
  }
  return f;
}

int HandLabels(const PointsFile& file) {
  // The number of points LabelFromReference leaves alone without replace, and replaces with it.
  return file.Labelled() + file.Unsure();
}

int HeaderThinning(const HeaderBytes& header) {
  // A field that is blank, not a whole number or outside 1 to 512 counts as no thinning, so the
  // factor returned is at least 1.
  if (const auto n = WholeNumber(HeaderValue(header, kWeedField)); n && *n >= 1 && *n <= 512)
    return static_cast<int>(*n);
  return 1;
}

std::optional<double> PixelHectares(double pixelMetres, const HeaderBytes& header) {
  // The finite test is needed for NaN, for which both comparisons are false and which would
  // otherwise pass through.
  if (!std::isfinite(pixelMetres) || pixelMetres <= 0 || pixelMetres > kLargestPixelMetres)
    return std::nullopt;
  // Thinning enlarges the pixel along both sides, so the area grows with its square: 30 m with a
  // thinning of 2 gives 60 m, 3600 square metres, 0.36 hectares.
  const double side = pixelMetres * HeaderThinning(header);
  return side * side / 10000.0;
}

}  // namespace quelvo::checkpoints
