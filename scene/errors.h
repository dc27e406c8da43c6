// Failures of the suite's commands. The core raises a QuelvoError that carries
// what went wrong and its data; each program turns it into its own text (full-
// or half-width katakana) in one place, the window's default error handler.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quelvo {

enum class ErrorKind {
  FileNotFound,     // no such file in an existing folder
  BadFileName,      // a folder of the path is missing, or is not a folder
  TooManyFiles,     // the process or the system is out of file handles
  AccessDenied,     // permission refused, or a folder chosen as the file
  ReadPastEnd,      // the file ends before the band is complete
  IoError,          // any other input/output error; code holds errno
  NotInteger,       // a range text that is not a whole number; text holds it
  FloatZeroDivide,  // floating-point division by zero
  FloatInvalid,     // floating-point invalid operation (0/0, ln of a negative...)
  FloatOverflow,    // floating-point overflow
  CannotCreate,     // a file that cannot be created; text holds the path
  NameNotOpenable,  // a chosen name the toolkit cannot turn back into the file's bytes
  CannotSave,       // a save of the additions failed; text holds the path, code the errno
                    // of the reason (0 when none is known)
};

class QuelvoError : public std::runtime_error {
 public:
  QuelvoError(ErrorKind kind, std::string text = {}, int code = 0);
  ErrorKind kind() const { return kind_; }
  // The path, or the offending text, as raw bytes (UTF-8 for paths).
  const std::string& text() const { return text_; }
  int code() const { return code_; }

 private:
  ErrorKind kind_;
  std::string text_;
  int code_;
};

// Tavisk writes its run-time texts with full-width katakana, Pelundra and
// Ulvin with half-width katakana.
enum class KanaWidth { Full, Half };

// The text the program shows for a failure, UTF-8.
std::string ErrorMessage(const QuelvoError& error, KanaWidth width);

// text with its control characters written out, for a terminal or a message
// box: \n, \r and \t as such, the other C0 characters and DEL as \x1b and
// the like, C1 characters (U+0080..U+009F, which some terminals obey) as
// \u009b and the like, and each byte that is not part of valid UTF-8 as \xe9
// and the like. A path or a name from a file can then neither move the
// cursor, retitle the terminal nor forge a line. Everything else (printable
// ASCII, UTF-8 text such as Japanese) is left as it is. The one escaping of
// the suite: every tool and message that shows text from a file or a file
// name goes through it.
std::string ControlsEscaped(std::string_view text);

// Maps an errno of open/read to the failure kind of the band-file reader.
ErrorKind FileErrorKind(int err);

// Why path cannot be written, found by looking at it and its folder: an errno
// (ENAMETOOLONG, EISDIR, EEXIST for a device or pipe of that name, ENOENT or
// ENOTDIR for a missing folder, EACCES, EROFS, ENOSPC, EDQUOT...), or 0 when
// nothing in the way is found.
int WhyNotWritable(const std::string& path);

// A failed save of the commands the suite adds (the category map, the
// accuracy table): CannotSave naming path and the reason, the failure's own
// errno where it carries one, else what WhyNotWritable finds; the failure
// itself where no reason is found.
QuelvoError SaveFailure(const QuelvoError& failure, const std::string& path);

// The reason of a failed save in plain words, with what to do (UTF-8).
std::string SaveFailureReason(int err, KanaWidth width);

}  // namespace quelvo
