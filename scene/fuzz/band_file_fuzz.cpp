// libFuzzer target over the plain core (no Qt): any byte string as a band
// file, as a display-range text and as the data of every failure.
//  - The reader must succeed or fail with a short file only, and the header
//    fields must be cut at their places and lengths.
//  - The range-text parser must agree with an independent oracle built on
//    strtol: blanks, an optional sign, decimal digits, nothing after, and a
//    value in the signed 32-bit range.
//  - Every failure kind must give its text in both kana widths, with the data
//    it carries shown unchanged and no full-width katakana in the half-width
//    texts.
// The input reaches the reader through an anonymous memory file, so nothing
// is left behind in any folder.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "scene/band_file.h"
#include "scene/errors.h"
#include "scene/stretch.h"

namespace {

using quelvo::ErrorKind;
using quelvo::QuelvoError;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The anonymous file the reader opens by its /proc name, rewritten per input.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("quelvo-fuzz", MFD_CLOEXEC)) {
    Check(fd_ >= 0);
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  const std::string& Fill(const std::uint8_t* data, std::size_t size) {
    Check(ftruncate(fd_, 0) == 0);
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      Check(n > 0);
      done += static_cast<std::size_t>(n);
    }
    return path_;
  }

 private:
  int fd_;
  std::string path_;
};

void ReadAsBandFile(const std::uint8_t* data, std::size_t size) {
  static MemoryFile file;
  static quelvo::HeaderBytes header;
  static quelvo::BandPlane plane;
  const std::string& path = file.Fill(data, size);
  try {
    quelvo::ReadBandFile(path, header, plane);
    Check(size >= static_cast<std::size_t>(quelvo::kBandFileSize));
  } catch (const QuelvoError& e) {
    Check(e.kind() == ErrorKind::ReadPastEnd);  // only a short file may fail
    Check(size < static_cast<std::size_t>(quelvo::kBandFileSize));
  }
  quelvo::SceneHeader fields;
  quelvo::TakeHeaderFields(header, fields);
  quelvo::TakeSecondBand(header, fields);
  const auto same = [&](const std::string& field, quelvo::HeaderField place) {
    return field == std::string(reinterpret_cast<const char*>(header.data()) + place.offset,
                                static_cast<std::size_t>(place.length));
  };
  Check(same(fields.Satellite, quelvo::kSatelliteField) &&
        same(fields.Sensor, quelvo::kSensorField) && same(fields.Band, quelvo::kBandField) &&
        same(fields.SecondBand, quelvo::kBandField) &&
        same(fields.CaptureDate, quelvo::kCaptureDateField) &&
        same(fields.PathRow, quelvo::kPathRowField) &&
        same(fields.BeginFirst, quelvo::kBeginFirstField) &&
        same(fields.BeginSecond, quelvo::kBeginSecondField) &&
        same(fields.Weed, quelvo::kWeedField));
}

// The oracle: what a whole number in a display-range field is, through strtol.
std::optional<std::int32_t> OracleInteger(std::string_view text) {
  std::size_t p = text.find_first_not_of(' ');
  if (p == std::string_view::npos) return std::nullopt;
  text.remove_prefix(p);
  // strtol would also skip other white space, and take a sign before it.
  const char first = text.front();
  if (!(first == '+' || first == '-' || (first >= '0' && first <= '9'))) return std::nullopt;
  if (text.size() > 1 && (first == '+' || first == '-') && !(text[1] >= '0' && text[1] <= '9'))
    return std::nullopt;
  const std::string copy(text);  // NUL-terminated; an inner NUL ends strtol early
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(copy.c_str(), &end, 10);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

void ParseAsRangeText(std::string_view text) {
  const std::optional<std::int32_t> expected = OracleInteger(text);
  try {
    const std::int32_t value = quelvo::ParseInteger(text);
    Check(expected && *expected == value);
  } catch (const QuelvoError& e) {
    Check(!expected && e.kind() == ErrorKind::NotInteger && e.text() == text);
  }
}

bool HasFullWidthKatakana(std::string_view utf8) {
  // U+30A1..U+30FA are E3 82 A1 .. E3 83 BA in UTF-8.
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
    const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
    if (b0 == 0xE3 && ((b1 == 0x82 && b2 >= 0xA1) || (b1 == 0x83 && b2 <= 0xBA))) return true;
  }
  return false;
}

void ShowAsFailures(const std::string& text, int code) {
  for (int k = static_cast<int>(ErrorKind::FileNotFound);
       k <= static_cast<int>(ErrorKind::NameNotOpenable); ++k) {
    const QuelvoError error(static_cast<ErrorKind>(k), text, code);
    const std::string full = quelvo::ErrorMessage(error, quelvo::KanaWidth::Full);
    const std::string half = quelvo::ErrorMessage(error, quelvo::KanaWidth::Half);
    Check(!full.empty() && !half.empty());
    switch (error.kind()) {
      case ErrorKind::NotInteger:
        Check(half == "'" + text + "' は整数ではありません" && full == half);
        break;
      case ErrorKind::CannotCreate:
        Check(full == "ファイル " + text + " を作成できません");
        Check(half == "ﾌｧｲﾙ " + text + " を作成できません");
        break;
      case ErrorKind::IoError:
        Check(full == "I/O エラー (" + std::to_string(code) + ")");
        Check(half == "I/O ｴﾗｰ (" + std::to_string(code) + ")");
        break;
      default:  // fixed texts
        break;
    }
    if (error.kind() != ErrorKind::NotInteger && error.kind() != ErrorKind::CannotCreate)
      Check(!HasFullWidthKatakana(half));
  }
  // Every errno maps to some failure kind of the reader.
  const ErrorKind kind = quelvo::FileErrorKind(code);
  Check(kind >= ErrorKind::FileNotFound && kind <= ErrorKind::CannotCreate);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReadAsBandFile(data, size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Range texts are short: the parser sees the first line of the input and
  // the whole input.
  ParseAsRangeText(bytes.substr(0, bytes.find('\n')));
  ParseAsRangeText(bytes);
  int code = 0;
  for (std::size_t i = 0; i < size && i < sizeof code; ++i)
    code = static_cast<int>(static_cast<unsigned>(code) << 8 | data[i]);
  ShowAsFailures(std::string(bytes.substr(0, 64)), code);
  return 0;
}
