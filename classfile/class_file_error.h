// Why a classification file cannot be opened or saved. The reader raises one
// ClassFileError that carries what went wrong and where; each program turns it
// into one message naming the file, in its own katakana width, and the
// command-line tool into one line of English.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "scene/errors.h"
#include "scene/file_read.h"

namespace quelvo::classfile {

enum class ClassFileErrorKind {
  CannotRead,            // the classification file itself: bandError says why
  NotClassification,     // not a classification file (no format line, binary, too large)
  OtherProgram,          // a file of the other program; text: the program it names
  NewerVersion,          // made by a newer version; number: its format version
  Syntax,                // not well-formed (a file cut short, a typing slip); number: the line
  MissingKey,            // text: the missing entry, e.g. "band1.range"
  UnknownKey,            // text: an entry this version does not know
  WrongType,             // text: an entry of the wrong kind (a range that is not whole numbers)
  BadNumber,             // text: a number that is not finite, or beyond what the entry takes
  OutOfRange,            // text: a code, box, area or range outside what the programs make
  NameTooLong,           // number: the category code 1..6 whose name the field cannot hold
  ImpossibleStatistics,  // number: the category code; text: its variances and covariance
                         // (detail: why no training area gives them)
  BandUnreadable,        // band file `band` (1 or 2) at `text`: bandError says why
  BandOtherScene,        // band file `band` at `text` holds another scene or band (detail: which)
  BandChanged,           // band file `band` at `text`: its header changed since the save
  BandWrongSize,         // band file `band` at `text`: number is its size now
  PathNotText,           // saving: a path (text) that is not UTF-8 and cannot be written
};

class ClassFileError : public std::runtime_error {
 public:
  ClassFileError(ClassFileErrorKind kind, std::string text = {}, std::int64_t number = 0);
  ClassFileErrorKind kind() const { return kind_; }
  // The entry, path or program name the kind speaks of (UTF-8, raw for paths).
  const std::string& text() const { return text_; }
  std::int64_t number() const { return number_; }
  // The classification file; set by the reader before the error leaves it.
  const std::string& file() const { return file_; }
  void setFile(std::string file) { file_ = std::move(file); }
  // Which band file (1 or 2) for the Band* kinds, else 0.
  int band = 0;
  // What the band reader (or the file's own read) raised, for CannotRead and BandUnreadable.
  std::optional<QuelvoError> bandError;
  // Why the careful reading refused the file itself or a band file (a pipe, a
  // device, a file too large...), for the reason in the tool's line.
  std::optional<FileReadError> readError;
  // A word more for the tool's line (the parser's description, the scene found).
  std::string detail;

 private:
  ClassFileErrorKind kind_;
  std::string text_;
  std::int64_t number_;
  std::string file_;
};

// The message the window shows, UTF-8: one sentence naming the file, then what
// is wrong. Full: Tavisk's full-width katakana; Half: Pelundra's half-width.
std::string ClassFileErrorMessage(const ClassFileError& error, KanaWidth width);

// The same in one line of English for the tool, without the file's name
// (the tool puts it in front).
std::string ClassFileErrorText(const ClassFileError& error);

// Full-width katakana (and the prolonged sound mark) turned into half-width,
// voiced marks separate; every other character unchanged.
std::string HalfWidthKatakana(const std::string& utf8);

}  // namespace quelvo::classfile
