#include "classfile/reader.h"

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

#include "classfile/band_reference.h"
#include "classfile/internal.h"
#include "scene/band_open_error.h"
#include "scene/file_read.h"
#include "scene/file_write.h"

namespace quelvo::classfile {

namespace {

// A table walked entry by entry: every entry taken is noted, and what is left
// at the end is an entry this version does not know.
class Entries {
 public:
  Entries(const toml::table& table, std::string prefix)
      : table_(table), prefix_(std::move(prefix)) {}

  std::string key(std::string_view name) const { return prefix_ + std::string(name); }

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
  // A number written with or without a decimal point.
  double number(std::string_view name) {
    const toml::node& node = required(name);
    if (node.is_floating_point()) return node.as_floating_point()->get();
    if (node.is_integer()) return static_cast<double>(node.as_integer()->get());
    Fail(Kind::WrongType, key(name), 0, "a number");
  }
  float statistic(std::string_view name) {
    const double value = number(name);
    const float single = static_cast<float>(value);
    if (!std::isfinite(value) || !std::isfinite(single))
      Fail(Kind::BadNumber, key(name), 0, "a finite single-precision number");
    return single;
  }
  void finish() const {
    for (const auto& [name, node] : table_)
      if (!taken_.count(std::string(name.str()))) Fail(Kind::UnknownKey, key(name.str()));
  }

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
  if (text.substr(0, key.size()) != key) return false;
  const std::string_view rest = text.substr(key.size());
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
  const auto high = [&](std::size_t at) {
    return at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80;
  };
  // Moves past a closing triple quote and up to two more quote characters.
  const auto close = [&](char quote) {
    i += 3;
    for (int k = 0; k < 2 && i < text.size() && text[i] == quote; ++k) ++i;
    in = In::Normal;
  };
  while (i < text.size()) {
    const char c = text[i];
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
          token = false;
        }
        if (c == '#') {
          in = In::Comment;
        } else if ((c == '"' || c == '\'') && mayBeginString()) {
          last = c;  // the string is a key or a value
          if (starts(i, R"(""")") || starts(i, "'''")) {
            in = c == '"' ? In::MultiBasic : In::MultiLiteral;
            i += 3;
            continue;
          }
          in = c == '"' ? In::Basic : In::Literal;
        } else if (c == '\n' || c == '=' || c == '[' || c == ']' || c == '{' || c == '}' ||
                   c == ',' || c == '.') {
          if (c == '\n' && nest.empty()) {
            key = true;
            depth = named;
            dots = 0;
          }
          if (c == '.' && key && depth + ++dots > kDeepestTable) return Unsafe{line, kTooDeep};
          if (c == '=') {
            if (key) depth += dots + 1;  // the value lies in the key's last table
            dots = 0;
            key = false;
          }
          if (c == '{' || c == '[') {
            // At the start of a line a bracket opens a table's name.
            const bool header = c == '[' && key && (nest.empty() || nest.back() == 'h');
            if (header && nest.empty()) named = depth = 0;  // a table's name starts at the top
            outer.push_back(depth);
            if (++depth > kDeepestTable) return Unsafe{line, kTooDeep};
            dots = 0;
            nest.push_back(header ? 'h' : c);
            key = c == '{' || header;
          }
          if ((c == ']' || c == '}') && !nest.empty()) {
            if (nest.back() == 'h') named = std::max(named, depth + dots + 1);
            depth = outer.back();
            outer.pop_back();
            dots = 0;
            nest.pop_back();
          }
          if (c == ',') {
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
          if (nest.empty()) {
            key = true;
            depth = named;
            dots = 0;
          }
        }
        break;
      case In::Basic:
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
    ++i;
  }
  return std::nullopt;
}

}  // namespace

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
  Entries top(document, "");
  Classification c;
  {
    const std::string key = kFormatKey;
    Entries format(TableOf(top.required(kFormatKey), key), key + ".");
    const std::int64_t version =
        format.integer("version", 1, std::numeric_limits<std::int64_t>::max());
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
    if (const toml::node* node = top.optional("clustering")) {
      Entries e(TableOf(*node, "clustering"), "clustering.");
      Clustering k;
      k.clusters = static_cast<std::int32_t>(e.integer("clusters", kInt32Low, kInt32High));
      k.convergence = e.number("convergence");
      k.iterations = static_cast<std::int32_t>(e.integer("iterations", kInt32Low, kInt32High));
      k.minSize = static_cast<std::int32_t>(e.integer("min_size", kInt32Low, kInt32High));
      k.separation = e.number("separation");
      e.finish();
      c.clustering = k;
    }
    if (const toml::node* node = top.optional("training")) {
      const toml::array& list = ArrayOf(*node, "training");
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string key = "training[" + std::to_string(i + 1) + "]";
        Entries e(TableOf(*list.get(i), key), key + ".");
        TrainedCategory t;
        t.code = static_cast<std::int32_t>(e.integer("code", kInt32Low, kInt32High));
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
        c.categories.push_back(t);
      }
    }
  }
  if (const toml::node* node = top.optional("accuracy")) {
    Entries e(TableOf(*node, "accuracy"), "accuracy.");
    c.reference = e.text("reference");
    e.finish();
  }
  top.finish();
  CheckClassification(c);
  return c;
}

namespace {

std::string ReadText(const std::string& path) {
  try {
    return ReadWholeFile(path, kLargestFile);
  } catch (const FileReadError& e) {
    const FileReadFault fault = e.fault();
    const bool notText = fault == FileReadFault::Device || fault == FileReadFault::Pipe ||
                         fault == FileReadFault::Socket || fault == FileReadFault::TooLarge;
    ClassFileError error(notText ? Kind::NotClassification : Kind::CannotRead,
                         notText ? std::string() : path);
    if (fault == FileReadFault::Open || fault == FileReadFault::Read)
      error.bandError = QuelvoError(FileErrorKind(e.code()), path, e.code());
    if (fault == FileReadFault::Folder)
      error.bandError = QuelvoError(ErrorKind::AccessDenied, path, EISDIR);
    error.readError = e;
    throw error;
  }
}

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
  // it is refused by its kind. The band is read from the one file examined;
  // a name that cannot be opened, or a folder, gets the band reader's own
  // reason, as the windows say it, without opening the name again.
  const auto unreadable = [&](const QuelvoError& e) {
    ClassFileError error = fail(Kind::BandUnreadable);
    error.bandError = e;
    return error;
  };
  std::optional<ReadableFile> file;
  try {
    file.emplace(band.path);
  } catch (const FileReadError& e) {
    throw unreadable(BandOpenError(band.path, &e));
  }
  if (S_ISDIR(file->status().st_mode)) throw unreadable(BandOpenError(band.path, nullptr));
  try {
    file->RequireRegular();
  } catch (const FileReadError& e) {
    ClassFileError error = fail(Kind::BandUnreadable, "not a regular file");
    error.readError = e;
    throw error;
  }
  try {
    ReadBandFileFrom(file->fd(), band.path, band.header, *band.plane);
  } catch (const QuelvoError& e) {
    throw unreadable(e);
  }
  const std::string scene = SceneText(band.header);
  const std::string bandField = BandText(band.header);
  if (scene != reference.scene || bandField != reference.band)
    throw fail(Kind::BandOtherScene, "its header says " + scene + ", band " + bandField);
  if (HeaderChecksum(band.header) != reference.header) throw fail(Kind::BandChanged);
  const std::int64_t size = file->status().st_size;
  if (size != reference.size)
    throw fail(Kind::BandWrongSize,
               std::to_string(size) + " bytes, saved with " + std::to_string(reference.size));
}

}  // namespace

OpenedClassification ReadClassificationFile(const std::string& path,
                                            std::optional<Program> expected, BandSearch search) {
  OpenedClassification opened;
  try {
    const std::string text = ReadText(path);
    opened.classification = ParseClassification(text, expected);
    const Classification& c = opened.classification;
    for (int b = 0; b < 2; ++b) {
      BandReference band = c.bands[static_cast<std::size_t>(b)];
      // A hand-in collected into another folder: its stored path leads
      // nowhere, a file of that name lies beside it. The checks below tell
      // whether it is the band it was saved with.
      if (search == BandSearch::AlsoBesideFile) {
        std::error_code ec;
        const std::filesystem::path stored(ResolvePath(band.path, path));
        const std::filesystem::path beside =
            std::filesystem::path(path).parent_path() / stored.filename();
        if (!std::filesystem::exists(stored, ec) && std::filesystem::exists(beside, ec))
          band.path = stored.filename().string();
      }
      OpenBand(band, b + 1, path, opened.bands[static_cast<std::size_t>(b)]);
    }
    if (c.reference) opened.reference = ResolvePath(*c.reference, path);
  } catch (ClassFileError& e) {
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
