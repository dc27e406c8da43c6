#include "checkpoints/points_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

#include "scene/file_read.h"
#include "scene/file_write.h"

namespace quelvo::checkpoints {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kColumns[] = {"point",   "column",         "line",
                                    "stratum", "stratum_pixels", "reference"};
enum Column { kPoint, kColumn, kLine, kStratum, kStratumPixels, kReference, kRequired };
constexpr std::int64_t kLargestFile = 64 << 20;

// One record of the CSV text: each field as it stands (quotes included) and
// its value (quotes taken off), and the line of the file it starts on.
struct Record {
  int line = 0;
  std::vector<std::string> raw;
  std::vector<std::string> value;
  bool Empty() const { return raw.size() == 1 && raw[0].empty(); }
};

// Splits CSV text into records: fields separated by commas, a record ended by
// LF, CRLF or a lone CR; a field in double quotes may hold commas, line ends
// and doubled quotes.
std::vector<Record> SplitRecords(std::string_view text, const std::string& file) {
  std::vector<Record> records;
  std::size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    Record record;
    record.line = line;
    for (;;) {
      const std::size_t start = i;
      std::string value;
      if (i < text.size() && text[i] == '"') {
        ++i;
        for (;;) {
          if (i >= text.size())
            throw PointsFileError(file, record.line, "a quoted field is not closed");
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              value += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          value += text[i++];
        }
        // Whatever follows the closing quote before the separator is kept.
        while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
          value += text[i++];
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
          value += text[i++];
      }
      record.raw.emplace_back(text.substr(start, i - start));
      record.value.push_back(std::move(value));
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
    ++line;
    records.push_back(std::move(record));
  }
  return records;
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A CSV field for text: quoted where it holds a comma, quote or line end.
std::string Quoted(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// A whole number field, or none (empty, or not a whole number).
std::optional<std::int64_t> WholeNumber(const std::string& text) {
  const std::string t = Trimmed(text);
  if (t.empty()) return std::nullopt;
  std::int64_t n = 0;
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
constexpr TagField kTagFields[] = {
    {"satellite", kSatelliteField},        {"path/row", kPathRowField},
    {"date", kCaptureDateField},           {"cut-out line", kBeginFirstField},
    {"cut-out column", kBeginSecondField}, {"thinning", kWeedField},
};

// A header field without the blanks (spaces, NULs) around it.
std::string HeaderValue(const HeaderBytes& header, HeaderField f) {
  std::string text(header.begin() + f.offset, header.begin() + f.offset + f.length);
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
  return static_cast<int>(std::count_if(
      points.begin(), points.end(), [](const CheckPoint& p) { return p.reference.has_value(); }));
}

int PointsFile::Unsure() const {
  return static_cast<int>(
      std::count_if(points.begin(), points.end(), [](const CheckPoint& p) { return p.unsure; }));
}

int PointsFile::Unlabelled() const {
  return static_cast<int>(points.size()) - Labelled() - Unsure();
}

PointsFileError::PointsFileError(std::string file, int line, std::string reason)
    : std::runtime_error(file + ": " + (line > 0 ? "line " + std::to_string(line) + ": " : "") +
                         reason),
      file_(std::move(file)),
      line_(line),
      reason_(std::move(reason)) {}

PointsFile ParsePointsCsv(std::string_view bytes, const std::string& file) {
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  std::vector<Record> records = SplitRecords(bytes, file);
  std::erase_if(records, [](const Record& r) { return r.Empty(); });
  if (records.empty()) throw PointsFileError(file, 0, "empty: not a points file");

  // The header: the six columns by name, scene, the further columns.
  const Record& header = records.front();
  int index[kRequired];
  std::fill(std::begin(index), std::end(index), -1);
  int sceneIndex = -1;
  std::vector<int> further;
  PointsFile out;
  for (int i = 0; i < static_cast<int>(header.value.size()); ++i) {
    const std::string name = Lower(Trimmed(header.value[i]));
    int* slot = nullptr;
    for (int c = 0; c < kRequired; ++c)
      if (name == kColumns[c]) slot = &index[c];
    if (name == "scene") slot = &sceneIndex;
    if (slot == nullptr) {
      further.push_back(i);
      out.furtherColumns.push_back(header.raw[i]);
    } else if (*slot >= 0) {
      throw PointsFileError(file, header.line, "the column \"" + name + "\" is there twice");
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
    if (header.value.size() == 1 && header.value[0].find(';') != std::string::npos)
      reason += "; its fields seem separated by semicolons, not commas";
    throw PointsFileError(file, header.line, reason);
  }

  std::array<std::int64_t, kCodes> stratumPixels{};
  std::array<int, kCodes> stratumLine{};
  std::array<std::int64_t, kCodes> stratumPoints{};
  std::map<int, int> numberLine;                 // point number -> its line
  std::map<int, std::pair<int, int>> pixelSeen;  // pixel -> (point, line)
  int sceneLine = 0;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const Record& rec = records[r];
    const auto fail = [&](const std::string& reason) {
      throw PointsFileError(file, rec.line, reason);
    };
    if (rec.raw.size() > header.raw.size())
      fail("it has " + std::to_string(rec.raw.size()) + " fields, the header row " +
           std::to_string(header.raw.size()));
    const auto field = [&](int i) {
      return i < static_cast<int>(rec.value.size()) ? rec.value[i] : std::string();
    };
    const auto number = [&](Column c, std::int64_t low, std::int64_t high,
                            const std::string& range) -> std::int64_t {
      const std::string text = field(index[c]);
      const auto n = WholeNumber(text);
      if (!n) {
        if (Trimmed(text).empty()) fail(std::string(kColumns[c]) + " is empty");
        fail(std::string(kColumns[c]) + " \"" + text + "\" is not a whole number");
      }
      if (*n < low || *n > high)
        fail(std::string(kColumns[c]) + " " + std::to_string(*n) + " is outside " + range);
      return *n;
    };
    CheckPoint p;
    p.number = static_cast<int>(number(kPoint, 1, 1 << 30, "1, 2, ... (a point's number)"));
    p.column = static_cast<int>(number(kColumn, 1, kBandWidth, "the scene (columns 1..512)"));
    p.line = static_cast<int>(number(kLine, 1, kBandHeight, "the scene (lines 1..400)"));
    p.stratum = static_cast<int>(number(kStratum, 0, kCodes - 1, "the codes 0..6"));
    p.stratumPixels = number(kStratumPixels, 1, kScenePixels, "1..204800 (the scene's pixels)");
    const std::string reference = field(index[kReference]);
    if (Trimmed(reference) == "?")
      p.unsure = true;
    else if (!Trimmed(reference).empty())
      p.reference = static_cast<int>(number(
          kReference, 0, kCodes - 1,
          "the codes 0..6 (1..6 a category, 0 none of them, ? unsure, empty while not labelled)"));
    for (int i : further)
      p.further.push_back(i < static_cast<int>(rec.raw.size()) ? rec.raw[i] : "");

    if (sceneIndex >= 0) {
      const std::string scene = field(sceneIndex);
      if (!out.scene) {
        out.scene = scene;
        sceneLine = rec.line;
      } else if (*out.scene != scene) {
        fail("its scene \"" + scene + "\" differs from \"" + *out.scene + "\" on line " +
             std::to_string(sceneLine));
      }
    }
    if (const auto seen = numberLine.find(p.number); seen != numberLine.end())
      fail("point " + std::to_string(p.number) + " is there twice (also on line " +
           std::to_string(seen->second) + ")");
    numberLine[p.number] = rec.line;
    const int pixel = (p.line - 1) * kBandWidth + (p.column - 1);
    if (const auto seen = pixelSeen.find(pixel); seen != pixelSeen.end())
      fail("the pixel at column " + std::to_string(p.column) + ", line " + std::to_string(p.line) +
           " is there twice (also point " + std::to_string(seen->second.first) + " on line " +
           std::to_string(seen->second.second) + ")");
    pixelSeen[pixel] = {p.number, rec.line};
    std::int64_t& pixels = stratumPixels[p.stratum];
    if (pixels == 0) {
      pixels = p.stratumPixels;
      stratumLine[p.stratum] = rec.line;
    } else if (pixels != p.stratumPixels) {
      fail("stratum " + std::to_string(p.stratum) + " has stratum_pixels " +
           std::to_string(p.stratumPixels) + " here but " + std::to_string(pixels) + " on line " +
           std::to_string(stratumLine[p.stratum]));
    }
    if (++stratumPoints[p.stratum] > pixels)
      fail("stratum " + std::to_string(p.stratum) + " has more points than its " +
           std::to_string(pixels) + " pixels");
    out.points.push_back(std::move(p));
  }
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
  std::string csv(kBom);
  csv += "point,column,line,stratum,stratum_pixels,reference";
  if (file.scene) csv += ",scene";
  for (const auto& name : file.furtherColumns) csv += ',' + name;
  csv += '\n';
  for (const CheckPoint& p : file.points) {
    csv += std::to_string(p.number) + ',' + std::to_string(p.column) + ',' +
           std::to_string(p.line) + ',' + std::to_string(p.stratum) + ',' +
           std::to_string(p.stratumPixels) + ',' +
           (p.reference ? std::to_string(*p.reference) : std::string(p.unsure ? "?" : ""));
    if (file.scene) csv += ',' + Quoted(*file.scene);
    for (std::size_t i = 0; i < file.furtherColumns.size(); ++i)
      csv += ',' + (i < p.further.size() ? p.further[i] : std::string());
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
    if (value.empty() || it == values.end() || it->second.empty()) continue;
    if (it->second != Escaped(value)) differ.push_back(name);
  }
  return differ;
}

Filled LabelFromReference(PointsFile& file, const BandPlane& reference, bool replace) {
  Filled f;
  for (CheckPoint& p : file.points) {
    const bool hand = p.reference || p.unsure;
    if (hand && !replace) continue;
    ++(hand ? f.replaced : f.filled);
    const int code = reference.at(p.column, p.line);
    p.reference = code >= 1 && code <= 6 ? code : 0;
    p.unsure = false;
  }
  return f;
}

int HandLabels(const PointsFile& file) {
  return file.Labelled() + file.Unsure();
}

std::optional<double> PixelHectares(double pixelMetres, const HeaderBytes& header) {
  if (!std::isfinite(pixelMetres) || pixelMetres <= 0) return std::nullopt;
  int thinning = 1;
  if (const auto n = WholeNumber(HeaderValue(header, kWeedField)); n && *n >= 1 && *n <= 512)
    thinning = static_cast<int>(*n);
  const double side = pixelMetres * thinning;
  return side * side / 10000.0;
}

}  // namespace quelvo::checkpoints
