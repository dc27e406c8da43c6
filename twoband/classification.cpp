/*
 * Turns a classification of either program into commented TOML text and back, refusing what cannot
 * describe a possible one. Writing checks the classification, builds the complete text and only
 * then replaces the file. Reading tests size, NUL bytes and the first line, scans for what the
 * parser must not be given, parses, walks the tables refusing unknown entries, and applies the
 * same check as writing. Last it loads the two band files and compares them with what was saved
 * about them. Faults found are thrown as ClassFileError, to which the outermost calls add the
 * file's path.
 */
#include "twoband/classification.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>
#include <set>
#include <sstream>

#include "scene/file_read.h"
#include "scene/file_write.h"

namespace quelvo::classfile {

bool operator==(const TrainedCategory& a, const TrainedCategory& b) {
  // Bit for bit: a reopened file must give the very statistics it was saved
  // with (0 and -0 differ).
  const auto same = [](float x, float y) {
    return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
  };
  // The areas are optional: two absent ones are equal, an absent and a present one are not.
  return a.code == b.code && a.area == b.area && same(a.Mean1, b.Mean1) && same(a.Mean2, b.Mean2) &&
         same(a.Var1, b.Var1) && same(a.Var2, b.Var2) && same(a.Cov12, b.Cov12);
}

namespace {

using Kind = ClassFileErrorKind;

// Has to be the very first text of a file (after a byte-order mark at most):
// StartsAsClassification looks for it before anything is parsed.
constexpr const char* kFormatKey = "quelvo-classification";

// What text and number mean depends on the kind. Text is mostly the key at fault, or a path;
// number is the line for Syntax, the version for NewerVersion and the category's code for
// NameTooLong and ImpossibleStatistics.
[[noreturn]] void Fail(Kind kind, std::string text = {}, std::int64_t number = 0,
                       std::string detail = {}) {
  ClassFileError error(kind, std::move(text), number);
  error.detail = std::move(detail);
  throw error;
}

const char* ProgramKey(Program program) {
  return program == Program::Pelundra ? "pelundra" : "tavisk";
}

// Whether text is well-formed UTF-8; counts its UTF-16 code units.
bool Utf8Units(std::string_view text, std::int64_t& units) {
  // When the result is false, units holds the count only up to the bad sequence, so it may be used
  // only after true.
  units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int more = 0;
    std::uint32_t cp = 0;
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      // The lead bytes C0 and C1 are left out of this case: they could begin only an overlong form
      // of an ASCII character.
      more = 1, cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2, cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3, cp = b & 0x07u;
    } else {
      return false;
    }
    // The last byte of the sequence must exist: a two-byte lead at index 4 of a 5-byte text gives
    // 4 + 1 >= 5, a character cut short.
    if (i + static_cast<std::size_t>(more) >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0u) != 0x80u) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    // The lead byte alone does not rule out overlong forms, surrogates or values past the end of
    // Unicode. E0 80 80 decodes to 0 and F4 90 80 80 to hexadecimal 110000; both are refused here.
    if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    // A character beyond FFFF needs a surrogate pair in UTF-16, hence two units.
    units += cp >= 0x10000 ? 2 : 1;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

bool IsUtf8(std::string_view text) {
  std::int64_t units = 0;
  return Utf8Units(text, units);
}

// --- Checking ---

void CheckInside(bool ok, const std::string& key, const std::string& detail) {
  // The detail states what is allowed, so a caller that changes the bounds in its condition has to
  // change the text as well.
  if (!ok) Fail(Kind::OutOfRange, key, 0, detail);
}

// Only equal levels are refused; a range whose upper level is below its lower one passes.
void CheckRange(const DisplayRange& range, const std::string& key) {
  if (range.lower == range.upper)
    Fail(Kind::OutOfRange, key, 0, "the lower and upper levels must differ");
}

// The limits are uneven because Low1 and High2 come from the start of the drag and High1 and Low2
// from its end (see DragOfBox). The start is held to the picture, the end may lie far outside it,
// even at negative levels. A box whose high level is below its low one passes.
void CheckBox(const Box& box, const std::string& key) {
  const std::string far = std::to_string(kFarestPosition);
  CheckInside(box.code >= 1 && box.code <= kCategoryCount, key + ".code", "a code 1..6");
  CheckInside(box.Low1 >= 0 && box.Low1 <= 255, key + ".low1", "0..255");
  CheckInside(box.High2 >= 1 && box.High2 <= 256, key + ".high2", "1..256");
  CheckInside(box.High1 >= -kFarestPosition && box.High1 <= kFarestPosition, key + ".high1",
              "-" + far + ".." + far);
  CheckInside(box.Low2 >= -kFarestPosition && box.Low2 <= kFarestPosition, key + ".low2",
              "-" + far + ".." + far);
}

// The first corner must be a pixel of the plane, counted from 1; the second may be zero or
// negative, as AreaOfDrag leaves it for a drag that ended outside.
void CheckArea(const TrainingRectangle& area, const std::string& key) {
  const auto& [c1, c2] = area;
  CheckInside(c1.x >= 1 && c1.x <= kBandWidth, key + ".x1", "1..512");
  CheckInside(c1.y >= 1 && c1.y <= kBandHeight, key + ".y1", "1..400");
  CheckInside(c2.x >= -kBandWidth && c2.x <= kBandWidth, key + ".x2", "-512..512");
  CheckInside(c2.y >= -kBandHeight && c2.y <= kBandHeight, key + ".y2", "-400..400");
}

// Has to run before CheckStatisticsPossible: comparisons with NaN are false, so a NaN would pass
// all the tests there. The means get no other check than this one.
void CheckStatistic(float value, const std::string& key) {
  if (!std::isfinite(value)) Fail(Kind::BadNumber, key, 0, "not finite");
}

// What no training area gives: grey levels 0..255 give variances of 0 to
// 255 squared, a covariance no larger, and a covariance whose square is at
// most the product of the variances (Cauchy-Schwarz), allowing for the
// rounding of the single-precision sums. Checked in double, where none of
// these products can overflow. A variance of 0 or a covariance at the bound
// is what a one-pixel or a straight area gives: the discriminant refuses
// those, naming the category, as it does in the window.
void CheckStatisticsPossible(const TrainedCategory& t) {
  const double v1 = t.Var1, v2 = t.Var2, c = t.Cov12;
  constexpr double kLargest = 255.0 * 255.0;
  const char* why = nullptr;
  if (v1 < 0 || v2 < 0) {
    why = "a variance below 0";
  } else if (v1 > kLargest || v2 > kLargest || std::abs(c) > kLargest) {
    why = "beyond 65025, the most grey levels 0..255 give";
  } else if (c * c > v1 * v2 * (1 + 1.0 / 1024)) {
    // With var1 = 4 and var2 = 9 the bound is 36 * (1 + 1/1024), about 36.035: a covariance of 6
    // passes, 6.01 (squared 36.12) does not. Where a variance is 0 the covariance has to be 0 too.
    why = "cov12 squared above var1 times var2";
  }
  if (why)
    Fail(Kind::ImpossibleStatistics,
         "var1 = " + FloatDecimal(t.Var1) + ", var2 = " + FloatDecimal(t.Var2) +
             ", cov12 = " + FloatDecimal(t.Cov12),
         t.code, why);
}

}  // namespace

// Runs before writing and again after parsing, so both directions keep the same rules. The keys in
// its errors are spelled as in the file and count list entries from 1, as in tavisk.boxes[2].low1.
void CheckClassification(const Classification& c) {
  // An enum variable can hold a value that is none of its enumerators, and ProgramKey would write
  // such a value as tavisk.
  if (c.program != Program::Tavisk && c.program != Program::Pelundra)
    Fail(Kind::OutOfRange, std::string(kFormatKey) + ".program", 0, "tavisk or pelundra");
  for (int b = 0; b < 2; ++b) {
    const BandReference& band = c.bands[static_cast<std::size_t>(b)];
    const std::string key = "band" + std::to_string(b + 1);
    // These four are written as TOML strings, which have to be UTF-8. Nothing more is asked of
    // scene, band and header here, since OpenBand compares them with the band file itself.
    for (const auto& [text, name] : {std::pair{&band.path, ".path"},
                                     {&band.scene, ".scene"},
                                     {&band.band, ".band"},
                                     {&band.header, ".header"}})
      if (!IsUtf8(*text)) Fail(Kind::PathNotText, *text);
    if (band.path.empty()) Fail(Kind::MissingKey, key + ".path");
    CheckInside(band.size >= 0, key + ".size", "a size in bytes");
    CheckRange(band.range, key + ".range");
  }
  for (int k = 0; k < kCategoryCount; ++k) {
    // The limit counts UTF-16 code units, so a character beyond FFFF uses up two of kNameLimit. An
    // empty name is accepted.
    std::int64_t units = 0;
    if (!Utf8Units(c.names[static_cast<std::size_t>(k)], units))
      Fail(Kind::WrongType, "categories.names", 0, "not UTF-8 text");
    if (units > kNameLimit) Fail(Kind::NameTooLong, {}, k + 1, std::to_string(kNameLimit));
  }
  if (c.program == Program::Tavisk) {
    // Parts of the other program are refused as unknown keys, just as they are when a file holds
    // them. Without this ClassificationText would leave them out and the data would be lost in
    // silence.
    if (!c.categories.empty()) Fail(Kind::UnknownKey, "training");
    if (c.reject) Fail(Kind::UnknownKey, "discriminant.reject");
    for (std::size_t i = 0; i < c.boxes.size(); ++i)
      CheckBox(c.boxes[i], "tavisk.boxes[" + std::to_string(i + 1) + "]");
  } else {
    if (!c.boxes.empty()) Fail(Kind::UnknownKey, "tavisk");
    // Codes must rise strictly from here, which rules out duplicates as well: 1, 3, 3 fails at the
    // third entry because 3 > 3 is false.
    std::int32_t last = 0;
    for (std::size_t i = 0; i < c.categories.size(); ++i) {
      const TrainedCategory& t = c.categories[i];
      const std::string key = "training[" + std::to_string(i + 1) + "]";
      CheckInside(t.code >= 1 && t.code <= kCategoryCount, key + ".code", "a code 1..6");
      CheckInside(t.code > last, key + ".code", "each code once, in ascending order");
      last = t.code;
      if (t.area) CheckArea(*t.area, key + ".area");
      CheckStatistic(t.Mean1, key + ".mean1");
      CheckStatistic(t.Mean2, key + ".mean2");
      CheckStatistic(t.Var1, key + ".var1");
      CheckStatistic(t.Var2, key + ".var2");
      CheckStatistic(t.Cov12, key + ".cov12");
      CheckStatisticsPossible(t);
    }
    // Compared exactly, so a value merely close to a threshold is refused. This works for a
    // reopened file because DoubleDecimal writes digits that read back as the same double.
    if (c.reject && std::find(kRejectThresholds.begin(), kRejectThresholds.end(), *c.reject) ==
                        kRejectThresholds.end())
      Fail(Kind::OutOfRange, "discriminant.reject", 0, "0.9, 0.95, 0.99 or 0.999");
  }
  // No reference at all is fine, but one that is present must not be empty: it counts as a missing
  // key.
  if (c.reference && (c.reference->empty() || !IsUtf8(*c.reference)))
    Fail(c.reference->empty() ? Kind::MissingKey : Kind::PathNotText,
         c.reference->empty() ? "accuracy.reference" : *c.reference);
}

// Clamps to exactly the limits CheckArea accepts, so an area made here passes that check. An end
// at x = -30 is kept, one at 600 becomes 512; a start at -30 becomes 1.
TrainingRectangle AreaOfDrag(Point corner1, Point corner2) {
  return {{std::clamp(corner1.x, 1, kBandWidth), std::clamp(corner1.y, 1, kBandHeight)},
          {std::clamp(corner2.x, -kBandWidth, kBandWidth),
           std::clamp(corner2.y, -kBandHeight, kBandHeight)}};
}

// Finds a drag that gives the box back. Low1 = 50, High2 = 201, High1 = 100, Low2 = 100 give the
// start (100, 110) and the end (201, 311), and (512 - 311) div 2 is 100 again. A negative level
// gets no odd pixel: High1 = -3 gives -6, while -5 div 2 would be -2.
DragPoints DragOfBox(const Box& box) {
  // Low1 = start.x div 2, High2 = (512 - start.y) div 2, High1 = end.x div 2,
  // Low2 = (512 - end.y) div 2, div truncating toward zero: the odd pixel of
  // a cell keeps a non-negative level inside the picture.
  return {{2 * box.Low1, 512 - 2 * box.High2},
          {2 * box.High1 + (box.High1 >= 0 ? 1 : 0), 512 - 2 * box.Low2 - (box.Low2 >= 0 ? 1 : 0)}};
}

// Plane positions count from 1 and picture pixels from 0, so the corner (1, 1) becomes (0, 0). An
// end corner may become negative.
DragPoints DragOfArea(const TrainingRectangle& area) {
  return {{area.corner1.x - 1, area.corner1.y - 1}, {area.corner2.x - 1, area.corner2.y - 1}};
}

// --- Writing ---

std::string FloatDecimal(float value) {
  // The shortest form of a float or a double fits well within 64 characters, so the error code of
  // to_chars is not looked at.
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  // Repeats what reading does: the parser makes a double of the text and Entries::statistic
  // narrows it to float. Being rounded twice, the shortest text of a float may come back as its
  // neighbour. In that case the digits of the float's exact double value are written instead,
  // which narrow to the same bits.
  double back = 0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  if (std::bit_cast<std::uint32_t>(static_cast<float>(back)) !=
      std::bit_cast<std::uint32_t>(value)) {
    end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value)).ptr;
    text.assign(buffer, end);
  }
  // Without a dot or an exponent TOML would read a whole number. For -0 that would lose the sign:
  // "-0" is the integer 0, "-0.0" keeps the bits that operator== compares. Infinity and NaN must
  // not come here, which CheckStatistic sees to for the statistics.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

namespace {

// toml++ does the quoting and escaping. The one flag keeps characters beyond ASCII readable
// instead of escaped; with no flag for literal or multi-line strings, the result is an ordinary
// string on one line. The text has to be UTF-8 already.
std::string Quoted(const std::string& text) {
  std::ostringstream out;
  out << toml::toml_formatter(toml::value<std::string>(text),
                              toml::format_flags::allow_unicode_strings);
  return out.str();
}

// The shortest digits that give the same double back. The added ".0" matters here too, because
// ParseClassification accepts the reject threshold only as a floating-point number.
std::string DoubleDecimal(double value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string ClassificationText(const Classification& c) {
  // The text below relies on this: strings are UTF-8, numbers are finite, and the parts of the
  // other program are empty.
  CheckClassification(c);
  const bool tavisk = c.program == Program::Tavisk;
  std::string out;
  // Has to stay ahead of the first [table] line, not only for StartsAsClassification: after
  // [band1] the key would belong to that table instead of the document.
  out += std::string(kFormatKey) + " = { version = " + std::to_string(kFormatVersion) +
         ", program = \"" + ProgramKey(c.program) + "\" }\n";
  out += tavisk ? "# A classification of Tavisk (level slicing), from Quelvo.\n"
                : "# A classification of Pelundra (maximum likelihood), from Quelvo.\n";
  out +=
      "# Band paths are relative to this file's folder unless they start with /.\n"
      "# scene, band, size and header tell whether a band file has changed since;\n"
      "# range is the display range: lower and upper grey level.\n";
  for (int b = 0; b < 2; ++b) {
    const BandReference& band = c.bands[static_cast<std::size_t>(b)];
    out += b == 0 ? "\n[band1]  # the first band: the cyan plane\n"
                  : "\n[band2]  # the second band: the red plane\n";
    out += "path = " + Quoted(band.path) + "\n";
    out += "scene = " + Quoted(band.scene) + "\n";
    out += "band = " + Quoted(band.band) + "\n";
    out += "size = " + std::to_string(band.size) + "\n";
    out += "header = " + Quoted(band.header) + "\n";
    out += "range = [" + std::to_string(band.range.lower) + ", " +
           std::to_string(band.range.upper) + "]\n";
  }
  out +=
      "\n[categories]\n"
      "# What each colour stands for: blue, cyan, green, yellow, red, magenta.\n"
      "names = [";
  for (int k = 0; k < kCategoryCount; ++k)
    out += (k ? ", " : "") + Quoted(c.names[static_cast<std::size_t>(k)]);
  out += "]\n";
  // The boxes list is written even when it is empty, because reading requires both the tavisk
  // table and its boxes. TOML allows the comma after the last box.
  if (tavisk) {
    out +=
        "\n[tavisk]\n"
        "# The boxes in the order they were dragged; where boxes overlap the later\n"
        "# one wins. low1..high1: first-band levels, low2..high2: second-band levels.\n"
        "boxes = [\n";
    for (const Box& box : c.boxes)
      out += "  { code = " + std::to_string(box.code) + ", low1 = " + std::to_string(box.Low1) +
             ", high1 = " + std::to_string(box.High1) + ", low2 = " + std::to_string(box.Low2) +
             ", high2 = " + std::to_string(box.High2) + " },\n";
    out += "]\n";
  } else {
    // Without a threshold the whole table is left out, and reading takes its absence as none. The
    // same holds for the training tables and the accuracy table below.
    if (c.reject) {
      out +=
          "\n[discriminant]\n"
          "# Pairs of levels less likely than this under their category's Gaussian\n"
          "# are left without a category.\n"
          "reject = " +
          DoubleDecimal(*c.reject) + "\n";
    }
    if (!c.categories.empty())
      out +=
          "\n# The categories taking part: the last training area (plane columns x and\n"
          "# lines y, 1-based, from the start corner to the end corner) and the\n"
          "# statistics it gave, exactly as computed.\n";
    for (const TrainedCategory& t : c.categories) {
      out += "\n[[training]]\ncode = " + std::to_string(t.code) + "\n";
      if (t.area)
        out += "area = { x1 = " + std::to_string(t.area->corner1.x) +
               ", y1 = " + std::to_string(t.area->corner1.y) +
               ", x2 = " + std::to_string(t.area->corner2.x) +
               ", y2 = " + std::to_string(t.area->corner2.y) + " }\n";
      out += "mean1 = " + FloatDecimal(t.Mean1) + "\n";
      out += "mean2 = " + FloatDecimal(t.Mean2) + "\n";
      out += "var1 = " + FloatDecimal(t.Var1) + "\n";
      out += "var2 = " + FloatDecimal(t.Var2) + "\n";
      out += "cov12 = " + FloatDecimal(t.Cov12) + "\n";
    }
  }
  if (c.reference) {
    out +=
        "\n[accuracy]\n"
        "# The reference data the accuracy check offers first.\n"
        "reference = " +
        Quoted(*c.reference) + "\n";
  }
  return out;
}

// Gives a relative path only when the file lies in or below the classification file's folder.
// Beside /data/run/a.toml, /data/run/bands/b1 becomes bands/b1, while /data/b1 would need a
// leading ".." and stays absolute. A folder moved as a whole therefore keeps its references.
std::string PathAsWritten(const std::string& path, const std::string& classFile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // lexically_normal removes "." and ".." by text alone, without following links. If the absolute
  // path cannot be found, the path is written as it was given.
  const fs::path file = fs::absolute(path, ec).lexically_normal();
  if (ec) return path;
  const fs::path folder = fs::absolute(classFile, ec).lexically_normal().parent_path();
  if (ec) return file.string();
  const fs::path relative = file.lexically_relative(folder);
  if (!relative.empty() && *relative.begin() != ".." && *relative.begin() != ".")
    return relative.string();
  return file.string();
}

// The counterpart of PathAsWritten. For a classification file named without a folder the parent
// path is empty, so the result is relative to the current directory.
std::string ResolvePath(const std::string& written, const std::string& classFile) {
  namespace fs = std::filesystem;
  const fs::path path(written);
  if (path.is_absolute()) return written;
  return (fs::path(classFile).parent_path() / path).string();
}

std::string SceneText(const HeaderBytes& header) {
  const auto field = [&](HeaderField f) {
    std::string text;
    for (int k = 0; k < f.length; ++k) {
      const auto byte = header[static_cast<std::size_t>(f.offset + k)];
      // The result is printable ASCII whatever the header holds, so it can stand in the file as
      // text. The backslash is escaped too (as \x5C): otherwise those characters standing in the
      // header could not be told from an escaped byte.
      if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
        text += static_cast<char>(byte);
      } else {
        // Room for a backslash, an x, two hexadecimal digits and the closing NUL.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        text += escaped;
      }
    }
    // Trailing blanks (spaces, NULs) say nothing of the scene.
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Trimming comes after escaping, so a NUL is four characters here. Spaces and NULs may
    // alternate, hence the inner loop: "AB \x00 \x00" ends as "AB".
    while (text.size() >= 4 && text.compare(text.size() - 4, 4, "\\x00") == 0) {
      text.resize(text.size() - 4);
      while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    return text;
  };
  // OpenBand compares this text with the saved one character by character, so a change of the
  // fields, their order or the separators would make bands of existing files look like another
  // scene.
  return field(kSatelliteField) + "/" + field(kSensorField) + " " + field(kPathRowField) + " " +
         field(kCaptureDateField) + " " + field(kBeginFirstField) + "," + field(kBeginSecondField) +
         " " + field(kWeedField);
}

std::string BandText(const HeaderBytes& header) {
  // Borrows SceneText by placing the band field where the satellite field belongs, in a header
  // otherwise blank. SceneText reads no further than the satellite field's length, so the band
  // field must not be longer than that.
  HeaderBytes only{};
  only.fill(' ');
  std::copy_n(header.begin() + kBandField.offset, kBandField.length,
              only.begin() + kSatelliteField.offset);
  // The band field alone, escaped and trimmed as the scene's fields are.
  const std::string text = SceneText(only);
  // SceneText puts a slash right after the satellite field; what stands before it is the band
  // field.
  return text.substr(0, text.find('/'));
}

std::string HeaderChecksum(const HeaderBytes& header) {
  // A 64-bit FNV-1a hash over the whole header, wrapping modulo 2 to the 64th. It serves to notice
  // that a header has changed. The files store the result, so the calculation has to stay as it
  // is.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::uint8_t byte : header) hash = (hash ^ byte) * 0x100000001b3ull;
  char text[17];
  // Leading zeros are kept, so the text is always 16 digits long; the seventeenth place is for the
  // NUL.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The size is taken from the disk now, while the header is the caller's. The file at bandPath
// therefore has to be the one the header was read from, or the reference will not match when it is
// opened again.
BandReference DescribeBand(const std::string& bandPath, const std::string& classFile,
                           const HeaderBytes& header, DisplayRange range) {
  BandReference band;
  band.path = PathAsWritten(bandPath, classFile);
  if (!IsUtf8(band.path)) Fail(Kind::PathNotText, bandPath);
  struct stat st {};
  if (::stat(bandPath.c_str(), &st) != 0) {
    // Kept at once, since the calls that build the error may change errno.
    const int err = errno;
    ClassFileError error(Kind::BandUnreadable, bandPath);
    error.bandError = QuelvoError(FileErrorKind(err), bandPath, err);
    throw error;
  }
  band.scene = SceneText(header);
  band.band = BandText(header);
  band.size = st.st_size;
  band.header = HeaderChecksum(header);
  band.range = range;
  return band;
}

// The text is complete before the path is touched, so a classification that fails its check leaves
// an existing file as it was. The error is caught by reference and rethrown, so the path set here
// travels with it.
void WriteClassificationFile(const std::string& path, const Classification& classification) {
  std::string text;
  try {
    text = ClassificationText(classification);
  } catch (ClassFileError& e) {
    e.setFile(path);
    throw;
  }
  ReplaceFile(path, text);
}

// --- Reading ---

namespace {

// A table walked entry by entry: every entry taken is noted, and what is left
// at the end is an entry this version does not know.
class Entries {
 public:
  // Only a reference to the table is kept, so the parsed document must outlive this object. The
  // prefix brings its own dot: with "band1." the key of path reads band1.path.
  Entries(const toml::table& table, std::string prefix)
      : table_(table), prefix_(std::move(prefix)) {}

  std::string key(std::string_view name) const { return prefix_ + std::string(name); }

  // The name is noted even when the entry is absent. That does no harm, since finish looks only at
  // entries the table holds.
  const toml::node* optional(std::string_view name) {
    taken_.insert(std::string(name));
    return table_.get(name);
  }
  const toml::node& required(std::string_view name) {
    const toml::node* node = optional(name);
    if (!node) Fail(Kind::MissingKey, key(name));
    return *node;
  }
  const toml::table& table(std::string_view name) {
    const toml::node& node = required(name);
    if (!node.is_table()) Fail(Kind::WrongType, key(name), 0, "a table");
    return *node.as_table();
  }
  std::string text(std::string_view name) {
    const toml::node& node = required(name);
    if (!node.is_string()) Fail(Kind::WrongType, key(name), 0, "a text in quotes");
    return node.as_string()->get();
  }
  std::int64_t integer(std::string_view name, std::int64_t low, std::int64_t high) {
    return Integer(required(name), key(name), low, high);
  }
  // A whole number is accepted as well, so mean1 = 12 is as good as 12.0.
  float statistic(std::string_view name) {
    const toml::node& node = required(name);
    double value = 0;
    if (node.is_floating_point()) {
      value = node.as_floating_point()->get();
    } else if (node.is_integer()) {
      value = static_cast<double>(node.as_integer()->get());
    } else {
      Fail(Kind::WrongType, key(name), 0, "a number");
    }
    // Both values are tested below because a finite double may be too large for a float: 1e39
    // becomes infinite.
    const float single = static_cast<float>(value);
    if (!std::isfinite(value) || !std::isfinite(single))
      Fail(Kind::BadNumber, key(name), 0, "a finite single-precision number");
    return single;
  }
  // Has to come after all the look-ups in this table: an entry not yet asked for would be refused
  // as unknown.
  void finish() const {
    for (const auto& [name, node] : table_)
      if (!taken_.count(std::string(name.str()))) Fail(Kind::UnknownKey, key(name.str()));
  }

  // Static because list elements have no name to look up; the caller passes the key to report. A
  // number written 3.0 is a floating-point value in TOML and is refused.
  static std::int64_t Integer(const toml::node& node, const std::string& key, std::int64_t low,
                              std::int64_t high) {
    if (!node.is_integer()) Fail(Kind::WrongType, key, 0, "a whole number");
    const std::int64_t value = node.as_integer()->get();
    if (value < low || value > high)
      Fail(Kind::OutOfRange, key, 0, std::to_string(low) + ".." + std::to_string(high));
    return value;
  }

 private:
  const toml::table& table_;
  std::string prefix_;
  std::set<std::string> taken_;
};

// Limits that make the casts to 32 bits lossless. The narrower limits of each value are checked
// later, by CheckBox or CheckClassification.
constexpr std::int64_t kInt32Low = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32High = std::numeric_limits<std::int32_t>::max();

BandReference ParseBand(Entries& top, const char* name) {
  Entries e(top.table(name), std::string(name) + ".");
  BandReference band;
  band.path = e.text("path");
  if (band.path.empty()) Fail(Kind::MissingKey, e.key("path"));
  band.scene = e.text("scene");
  band.band = e.text("band");
  band.size = e.integer("size", 0, std::numeric_limits<std::int64_t>::max());
  band.header = e.text("header");
  const toml::node& range = e.required("range");
  const toml::array* pair = range.as_array();
  // The size is tested before the elements are fetched, because get returns null for an index past
  // the end. That the two levels differ is left to CheckClassification.
  if (!pair || pair->size() != 2)
    Fail(Kind::WrongType, e.key("range"), 0, "[lower, upper], two whole numbers");
  band.range.lower = static_cast<std::int32_t>(
      Entries::Integer(*pair->get(0), e.key("range"), kInt32Low, kInt32High));
  band.range.upper = static_cast<std::int32_t>(
      Entries::Integer(*pair->get(1), e.key("range"), kInt32Low, kInt32High));
  e.finish();
  return band;
}

const toml::array& ArrayOf(const toml::node& node, const std::string& key) {
  if (!node.is_array()) Fail(Kind::WrongType, key, 0, "a list in [ ]");
  return *node.as_array();
}

const toml::table& TableOf(const toml::node& node, const std::string& key) {
  if (!node.is_table()) Fail(Kind::WrongType, key, 0, "a table in { }");
  return *node.as_table();
}

// The line of the file's first line: the format key, maybe after a byte-order mark.
bool StartsAsClassification(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::string_view key(kFormatKey);
  // The key has to stand at the very start: a blank line or a comment ahead of it makes the file a
  // stranger.
  if (text.substr(0, key.size()) != key) return false;
  const std::string_view rest = text.substr(key.size());
  // Something must end the key, so a longer name such as quelvo-classification-old is not taken
  // for it.
  return !rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '=');
}

// What the parser must not be given: the line, and a word on what stands there.
struct Unsafe {
  std::int64_t line;
  const char* what;
};

// The deepest a table may lie: dotted keys, table names and nested values
// counted together. The parser walks the tables it builds recursively, so a
// key of thousands of dots (a few tens of kilobytes) would run it out of
// stack; a classification goes four deep. The parser itself refuses values
// nested more than 256 deep; this lies beyond, so that a file it took before
// still reaches it.
constexpr int kDeepestTable = 512;
constexpr const char* kTooDeep = "tables or keys nested more than 512 deep";
constexpr const char* kBeyondAscii = "a character beyond ASCII outside quotes";

// The first place the parser must not be given: a key or table nested deeper
// than kDeepestTable, or a character beyond ASCII where toml++ 3.3
// takes a character beyond ASCII for undefined behaviour where it looks for
// white space: anywhere outside strings and comments (also where a quote
// stands where no string may begin, as in 42"... or x = 0["..."]), and in a multi-line basic
// string right after a backslash or where a line-ending backslash trims. TOML
// allows no such character outside strings and comments anyway; after a
// backslash in a multi-line string it is refused too, which no file written
// here holds.
std::optional<Unsafe> UnsafePlace(std::string_view text) {
  enum class In { Normal, Comment, Basic, Literal, MultiBasic, MultiLiteral } in = In::Normal;
  std::int64_t line = 1;
  // The bytes of a byte-order mark are above 7F and would be refused as beyond ASCII, so the scan
  // begins after them.
  std::size_t i = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  // The last character outside strings and blanks on the line: a string
  // begins only where a key or a value may, at the start of a line or after
  // = [ , { or a dot.
  char last = '\n';
  bool token = false;  // within a bare key or value
  bool key = true;     // where a key is read (else a value)
  std::string nest;    // open brackets: [ an array, { an inline table, h a table's name
  // How deep the table lies where the current key begins, the dots of that
  // key so far, the depth at each open bracket (beside nest) and the depth of
  // the last table name (where the keys of the lines after it begin).
  int depth = 0;
  int dots = 0;
  std::vector<int> outer;
  int named = 0;
  const auto mayBeginString = [&] {
    return last == '\n' || last == '=' || last == '[' || last == ',' || last == '{' || last == '.';
  };
  const auto starts = [&](std::size_t at, std::string_view s) {
    return text.substr(at, s.size()) == s;
  };
  // A position past the end gives false, so the code after a backslash may ask without testing the
  // length.
  const auto high = [&](std::size_t at) {
    return at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80;
  };
  // Moves past a closing triple quote and up to two more quote characters.
  const auto close = [&](char quote) {
    // TOML lets one or two quotes stand right before the closing three, so a run of five quotes
    // closes the string as a whole.
    i += 3;
    for (int k = 0; k < 2 && i < text.size() && text[i] == quote; ++k) ++i;
    in = In::Normal;
  };
  while (i < text.size()) {
    const char c = text[i];
    // Counted here whatever the state. The code for backslashes steps over line breaks without
    // coming back to this line and counts those itself.
    if (c == '\n') ++line;
    switch (in) {
      case In::Normal:
        if (high(i)) return Unsafe{line, kBeyondAscii};
        if (token) {
          // A bare key ends at any other character; a bare value (a number,
          // a date) only at a blank or a separator: quotes and brackets in it
          // begin nothing.
          const bool keyEnds = !std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-';
          const bool valueEnds = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ']' ||
                                 c == '}' || c == ',' || c == '#';
          if (!(key ? keyEnds : valueEnds)) {
            last = c;
            break;
          }
          // The character that ended the key or value is not consumed; it goes through the tests
          // below like any other.
          token = false;
        }
        if (c == '#') {
          in = In::Comment;
        } else if ((c == '"' || c == '\'') && mayBeginString()) {
          last = c;  // the string is a key or a value
          // Two quotes without a third are an empty string: the first opens it and the second
          // closes it on the next round.
          if (starts(i, R"(""")") || starts(i, "'''")) {
            in = c == '"' ? In::MultiBasic : In::MultiLiteral;
            i += 3;
            continue;
          }
          in = c == '"' ? In::Basic : In::Literal;
        } else if (c == '\n' || c == '=' || c == '[' || c == ']' || c == '{' || c == '}' ||
                   c == ',' || c == '.') {
          // Inside brackets a line break ends nothing. Outside them the next line begins with a
          // key, which lies in the table last named.
          if (c == '\n' && nest.empty()) {
            key = true;
            depth = named;
            dots = 0;
          }
          // Only dots in keys lead deeper; the dot of a value such as 1.5 is not counted.
          if (c == '.' && key && depth + ++dots > kDeepestTable) return Unsafe{line, kTooDeep};
          if (c == '=') {
            // For a.b.c = at the top level dots is 2, so the value lies at depth 0 + 2 + 1 = 3.
            if (key) depth += dots + 1;  // the value lies in the key's last table
            dots = 0;
            key = false;
          }
          if (c == '{' || c == '[') {
            // At the start of a line a bracket opens a table's name.
            const bool header = c == '[' && key && (nest.empty() || nest.back() == 'h');
            if (header && nest.empty()) named = depth = 0;  // a table's name starts at the top
            // Pushed and popped together with nest, so whenever nest has an open bracket outer
            // holds its depth.
            outer.push_back(depth);
            if (++depth > kDeepestTable) return Unsafe{line, kTooDeep};
            dots = 0;
            nest.push_back(header ? 'h' : c);
            // After { or in a table's name a key follows; after the [ of an array a value does.
            key = c == '{' || header;
          }
          if ((c == ']' || c == '}') && !nest.empty()) {
            // For [a.b] the bracket makes depth 1 and the dot adds 1, so named becomes 1 + 1 + 1 =
            // 3. The maximum serves [[training]]: the inner bracket gives 3, and the outer one,
            // closing with 2, must not lower it.
            if (nest.back() == 'h') named = std::max(named, depth + dots + 1);
            depth = outer.back();
            outer.pop_back();
            dots = 0;
            nest.pop_back();
          }
          if (c == ',') {
            // After a comma an inline table goes on with a key, an array with a value. The depth
            // returns to that just inside the bracket, undoing what the previous key added.
            key = !nest.empty() && nest.back() == '{';
            if (!outer.empty()) depth = outer.back() + 1;
            dots = 0;
          }
          last = c;
        } else if (c != ' ' && c != '\t' && c != '\r') {
          token = true;
          last = c;
        }
        break;
      case In::Comment:
        if (c == '\n') {
          in = In::Normal;
          last = '\n';
          // The line break that ends a comment is used up in this state, so the reset for a new
          // line has to be repeated here.
          if (nest.empty()) {
            key = true;
            depth = named;
            dots = 0;
          }
        }
        break;
      case In::Basic:
        // An escaped quote must not end the string. A line break does end it: such a string is
        // malformed, and the parser is left to report it.
        if (c == '\\') {
          if (i + 1 < text.size() && text[i + 1] == '\n') ++line;
          ++i;  // the escaped character, whatever it is
        } else if (c == '"' || c == '\n') {
          in = In::Normal;
        }
        break;
      case In::Literal:
        if (c == '\'' || c == '\n') in = In::Normal;
        break;
      case In::MultiBasic:
        if (c == '\\') {
          ++i;
          if (high(i)) return Unsafe{line, kBeyondAscii};
          const auto blank = [&] {
            return i < text.size() &&
                   (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n');
          };
          // An ordinary escape: its character is skipped, so an escaped quote cannot count towards
          // a closing triple quote.
          if (!blank()) {
            ++i;  // the escaped character
            continue;
          }
          // A line-ending backslash: white space and line breaks are trimmed.
          for (; blank(); ++i)
            if (text[i] == '\n') ++line;
          if (high(i)) return Unsafe{line, kBeyondAscii};
          continue;
        }
        if (starts(i, R"(""")")) {
          close('"');
          continue;
        }
        break;
      case In::MultiLiteral:
        if (starts(i, "'''")) {
          close('\'');
          continue;
        }
        break;
    }
    // The branches that use continue have already moved i to the next character to look at.
    ++i;
  }
  return std::nullopt;
}

}  // namespace

// The order matters: size, NUL bytes and the scan of UnsafePlace come before toml++ sees the text,
// and the format table before the other tables. With no expected program either one is accepted.
Classification ParseClassification(std::string_view text, std::optional<Program> expected) {
  if (text.size() > kLargestFile)
    Fail(Kind::NotClassification, {}, 0,
         "too large: " + std::to_string(text.size()) + " bytes, more than " +
             std::to_string(kLargestFile) + " (the most a file of its kind holds)");
  if (text.find('\0') != std::string_view::npos)
    Fail(Kind::NotClassification, {}, 0, "it holds NUL bytes: a binary file, not text");
  if (!StartsAsClassification(text)) Fail(Kind::NotClassification);
  if (const auto unsafe = UnsafePlace(text)) Fail(Kind::Syntax, {}, unsafe->line, unsafe->what);
  toml::table document;
  try {
    document = toml::parse(text);
  } catch (const toml::parse_error& e) {
    Fail(Kind::Syntax, {}, static_cast<std::int64_t>(e.source().begin.line),
         std::string(e.description()));
  }
  // Refers to document, which is therefore declared first and lives to the end of the function.
  Entries top(document, "");
  Classification c;
  {
    const std::string key = kFormatKey;
    Entries format(TableOf(top.required(kFormatKey), key), key + ".");
    const std::int64_t version =
        format.integer("version", 1, std::numeric_limits<std::int64_t>::max());
    // Decided before other tables are read; otherwise an entry added by a newer version would be
    // reported as an unknown key.
    if (version > kFormatVersion) Fail(Kind::NewerVersion, {}, version);
    const std::string program = format.text("program");
    if (program == "tavisk") {
      c.program = Program::Tavisk;
    } else if (program == "pelundra") {
      c.program = Program::Pelundra;
    } else {
      Fail(Kind::OutOfRange, format.key("program"), 0, "\"tavisk\" or \"pelundra\"");
    }
    if (expected && c.program != *expected) Fail(Kind::OtherProgram, program);
    format.finish();
  }
  c.bands[0] = ParseBand(top, "band1");
  c.bands[1] = ParseBand(top, "band2");
  {
    Entries categories(top.table("categories"), "categories.");
    const toml::array& names = ArrayOf(categories.required("names"), "categories.names");
    // Checked before the loop so that each get below finds an element.
    if (names.size() != static_cast<std::size_t>(kCategoryCount))
      Fail(Kind::WrongType, "categories.names", 0, "six names");
    for (int k = 0; k < kCategoryCount; ++k) {
      const toml::node& name = *names.get(static_cast<std::size_t>(k));
      if (!name.is_string()) Fail(Kind::WrongType, "categories.names", 0, "texts in quotes");
      c.names[static_cast<std::size_t>(k)] = name.as_string()->get();
    }
    categories.finish();
  }
  if (c.program == Program::Tavisk) {
    Entries tavisk(top.table("tavisk"), "tavisk.");
    const toml::array& boxes = ArrayOf(tavisk.required("boxes"), "tavisk.boxes");
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const std::string key = "tavisk.boxes[" + std::to_string(i + 1) + "]";
      Entries e(TableOf(*boxes.get(i), key), key + ".");
      Box box;
      box.code = static_cast<std::int32_t>(e.integer("code", kInt32Low, kInt32High));
      box.Low1 = static_cast<std::int32_t>(e.integer("low1", kInt32Low, kInt32High));
      box.High1 = static_cast<std::int32_t>(e.integer("high1", kInt32Low, kInt32High));
      box.Low2 = static_cast<std::int32_t>(e.integer("low2", kInt32Low, kInt32High));
      box.High2 = static_cast<std::int32_t>(e.integer("high2", kInt32Low, kInt32High));
      e.finish();
      // Checked as it is read, so a bad box is reported before the boxes after it are looked at.
      // CheckClassification checks the boxes once more, together with the rest.
      CheckBox(box, key);
      c.boxes.push_back(box);
    }
    tavisk.finish();
  } else {
    if (const toml::node* node = top.optional("discriminant")) {
      Entries e(TableOf(*node, "discriminant"), "discriminant.");
      const toml::node& reject = e.required("reject");
      if (!reject.is_floating_point())
        Fail(Kind::WrongType, "discriminant.reject", 0, "a probability such as 0.99");
      c.reject = reject.as_floating_point()->get();
      e.finish();
    }
    // The [[training]] tables arrive as one array of tables. With none in the file the key is
    // absent and the classification has no categories.
    if (const toml::node* node = top.optional("training")) {
      const toml::array& list = ArrayOf(*node, "training");
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string key = "training[" + std::to_string(i + 1) + "]";
        Entries e(TableOf(*list.get(i), key), key + ".");
        TrainedCategory t;
        t.code = static_cast<std::int32_t>(e.integer("code", kInt32Low, kInt32High));
        // A category may come without its area; t.area then stays empty and only the statistics
        // are kept.
        if (const toml::node* area = e.optional("area")) {
          Entries a(TableOf(*area, e.key("area")), e.key("area") + ".");
          TrainingRectangle r;
          r.corner1.x = static_cast<std::int32_t>(a.integer("x1", kInt32Low, kInt32High));
          r.corner1.y = static_cast<std::int32_t>(a.integer("y1", kInt32Low, kInt32High));
          r.corner2.x = static_cast<std::int32_t>(a.integer("x2", kInt32Low, kInt32High));
          r.corner2.y = static_cast<std::int32_t>(a.integer("y2", kInt32Low, kInt32High));
          a.finish();
          t.area = r;
        }
        t.Mean1 = e.statistic("mean1");
        t.Mean2 = e.statistic("mean2");
        t.Var1 = e.statistic("var1");
        t.Var2 = e.statistic("var2");
        t.Cov12 = e.statistic("cov12");
        e.finish();
        // The range and order of the codes, the area and the plausibility of the statistics are
        // not tested in this loop but by CheckClassification at the end.
        c.categories.push_back(t);
      }
    }
  }
  if (const toml::node* node = top.optional("accuracy")) {
    Entries e(TableOf(*node, "accuracy"), "accuracy.");
    c.reference = e.text("reference");
    e.finish();
  }
  // Only now are the entries of the file's own program taken. A training table in a Tavisk file
  // was never asked for, so it is refused here as unknown.
  top.finish();
  CheckClassification(c);
  return c;
}

namespace {

std::string ReadText(const std::string& path) {
  try {
    return ReadWholeFile(path, kLargestFile);
  } catch (const FileReadError& e) {
    // Sorts the faults in two: what cannot be a classification at all (a device, a pipe, a socket,
    // a file too large) and what merely could not be read. The original fault goes along in
    // readError either way.
    const FileReadFault fault = e.fault();
    const bool notText = fault == FileReadFault::Device || fault == FileReadFault::Pipe ||
                         fault == FileReadFault::Socket || fault == FileReadFault::TooLarge;
    ClassFileError error(notText ? Kind::NotClassification : Kind::CannotRead,
                         notText ? std::string() : path);
    // For these two faults the system's error code is passed on; a folder gets EISDIR in its
    // place.
    if (fault == FileReadFault::Open || fault == FileReadFault::Read)
      error.bandError = QuelvoError(FileErrorKind(e.code()), path, e.code());
    if (fault == FileReadFault::Folder)
      error.bandError = QuelvoError(ErrorKind::AccessDenied, path, EISDIR);
    error.readError = e;
    throw error;
  }
}

// Loads one band into band.plane, which must already point to a plane, and compares it with the
// reference. The number, 1 or 2, only labels the errors.
void OpenBand(const BandReference& reference, int number, const std::string& classFile,
              OpenedBand& band) {
  band.path = ResolvePath(reference.path, classFile);
  const auto fail = [&](Kind kind, std::string detail = {}) {
    ClassFileError error(kind, band.path);
    error.band = number;
    error.detail = std::move(detail);
    return error;
  };
  // A pipe or a device named as a band would be waited on, or read forever:
  // it is refused by its kind. The band is read from the file examined.
  std::optional<ReadableFile> file;
  try {
    file.emplace(band.path);
    // A folder is let through on purpose: not being regular, it goes to ReadBandFile below, whose
    // error then describes it.
    if (!S_ISDIR(file->status().st_mode)) file->RequireRegular();
  } catch (const FileReadError& e) {
    if (e.fault() == FileReadFault::Open || e.fault() == FileReadFault::Read) {
      file.reset();  // the band reader says why, as it says it in the windows
    } else {
      ClassFileError error = fail(Kind::BandUnreadable, "not a regular file");
      error.readError = e;
      throw error;
    }
  }
  try {
    if (file && file->regular()) {
      ReadBandFileFrom(file->fd(), band.path, band.header, *band.plane);
    } else {
      ReadBandFile(band.path, band.header, *band.plane);
    }
  } catch (const QuelvoError& e) {
    ClassFileError error = fail(Kind::BandUnreadable);
    error.bandError = e;
    throw error;
  }
  const std::string scene = SceneText(band.header);
  const std::string bandField = BandText(band.header);
  // Compared from the most telling difference to the least. The header of another scene would fail
  // the checksum as well, but this error can say which scene was found.
  if (scene != reference.scene || bandField != reference.band)
    throw fail(Kind::BandOtherScene, "its header says " + scene + ", band " + bandField);
  // Same scene and band, yet some other byte of the header differs.
  if (HeaderChecksum(band.header) != reference.header) throw fail(Kind::BandChanged);
  const std::int64_t size = file->status().st_size;
  if (size != reference.size)
    throw fail(Kind::BandWrongSize,
               std::to_string(size) + " bytes, saved with " + std::to_string(reference.size));
}

}  // namespace

// Gives all or nothing: the result is returned only after the text has passed its checks and both
// bands are loaded and match. A file of the wrong program is refused before any band is opened.
OpenedClassification ReadClassificationFile(const std::string& path,
                                            std::optional<Program> expected) {
  OpenedClassification opened;
  try {
    const std::string text = ReadText(path);
    opened.classification = ParseClassification(text, expected);
    const Classification& c = opened.classification;
    for (int b = 0; b < 2; ++b)
      OpenBand(c.bands[static_cast<std::size_t>(b)], b + 1, path,
               opened.bands[static_cast<std::size_t>(b)]);
    // Only the path is worked out; the reference data is not opened here, so its absence does not
    // stop the classification from opening.
    if (c.reference) opened.reference = ResolvePath(*c.reference, path);
  } catch (ClassFileError& e) {
    // Covers errors about a band too: their text names the band's path, and this adds the
    // classification file that refers to it.
    e.setFile(path);
    throw;
  } catch (const std::bad_alloc&) {
    // Not enough memory for the file's tables (or its bands): this file's
    // fault, said as such, not the end of the program.
    ClassFileError error(Kind::CannotRead, path);
    error.readError = FileReadError(FileReadFault::NoMemory, path);
    error.setFile(path);
    throw error;
  }
  return opened;
}

}  // namespace quelvo::classfile
