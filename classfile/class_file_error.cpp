/*
 * Turns a classification file error into words, twice over: a Japanese message in full-width or
 * half-width katakana, and a plain English line. Both are chosen by the error's kind and filled in
 * from its text, number and band, and from the optional causes and detail the thrower adds.
 * ClassFileErrorMessage gets its second half from Reason, and ClassFileErrorText gets its line
 * from ClassFileErrorLine. Each passes the finished string through ControlsEscaped as the last
 * step, so a new kind needs a case in both switches but no escaping of its own.
 */
#include "classfile/class_file_error.h"

#include <cerrno>
#include <cstring>

#include "classfile/category_codes.h"
#include "scene/band_file.h"

namespace quelvo::classfile {

// what() gives the same fixed text for every kind; the useful wording is built later from the
// fields. Causes such as bandError are set on the object after construction and before the throw,
// as DescribeBand does.
ClassFileError::ClassFileError(ClassFileErrorKind kind, std::string text, std::int64_t number)
    : std::runtime_error("classification file error"),
      kind_(kind),
      text_(std::move(text)),
      number_(number) {}

namespace {

// Half-width forms of U+30A1 (small a) .. U+30F6 (small ke), in order.
constexpr const char* kHalfKatakana[] = {
    "ｧ",  "ｱ",  "ｨ",  "ｲ",  "ｩ",  "ｳ",  "ｪ",  "ｴ", "ｫ",  "ｵ",  "ｶ",  "ｶﾞ", "ｷ",  "ｷﾞ", "ｸ",
    "ｸﾞ", "ｹ",  "ｹﾞ", "ｺ",  "ｺﾞ", "ｻ",  "ｻﾞ", "ｼ", "ｼﾞ", "ｽ",  "ｽﾞ", "ｾ",  "ｾﾞ", "ｿ",  "ｿﾞ",
    "ﾀ",  "ﾀﾞ", "ﾁ",  "ﾁﾞ", "ｯ",  "ﾂ",  "ﾂﾞ", "ﾃ", "ﾃﾞ", "ﾄ",  "ﾄﾞ", "ﾅ",  "ﾆ",  "ﾇ",  "ﾈ",
    "ﾉ",  "ﾊ",  "ﾊﾞ", "ﾊﾟ", "ﾋ",  "ﾋﾞ", "ﾋﾟ", "ﾌ", "ﾌﾞ", "ﾌﾟ", "ﾍ",  "ﾍﾞ", "ﾍﾟ", "ﾎ",  "ﾎﾞ",
    "ﾎﾟ", "ﾏ",  "ﾐ",  "ﾑ",  "ﾒ",  "ﾓ",  "ｬ",  "ﾔ", "ｭ",  "ﾕ",  "ｮ",  "ﾖ",  "ﾗ",  "ﾘ",  "ﾙ",
    "ﾚ",  "ﾛ",  "ﾜ",  "ﾜ",  "ｲ",  "ｴ",  "ｦ",  "ﾝ", "ｳﾞ", "ｶ",  "ｹ"};
// HalfWidthKatakana indexes the table by code point less 0x30A1, so one entry too few or too many
// would shift the letters after it. The range holds 86 code points; the check covers the count,
// not the order.
static_assert(sizeof kHalfKatakana / sizeof *kHalfKatakana == 0x30F6 - 0x30A1 + 1);

// Maps the program entry of a file to the name shown to the user. An entry that is not known comes
// back unchanged, so the message still shows what the file says.
std::string ProgramName(const std::string& program) {
  if (program == "tavisk") return "Tavisk";
  if (program == "pelundra") return "Pelundra";
  return program;
}

// The reason, in the given width: the fixed texts are written with
// full-width katakana and turned half-width for Pelundra; what the file and
// the band reader bring (paths, entries, the reader's own text) goes in as it is.
std::string Reason(const ClassFileError& e, KanaWidth width) {
  const auto k = [width](const std::string& full) {
    return width == KanaWidth::Full ? full : HalfWidthKatakana(full);
  };
  const std::string number = std::to_string(e.number());
  // Starts a sentence about one of the two bands. A band number other than 2 is worded as the
  // first band.
  const auto bandFile = [&](const char* what) {
    return k(e.band == 2 ? "第２のバンドファイル " : "第１のバンドファイル ") + e.text() + k(what);
  };
  switch (e.kind()) {
    case ClassFileErrorKind::CannotRead:
      // ErrorMessage is given the width itself, so its result does not go through k.
      return e.bandError ? ErrorMessage(*e.bandError, width) : k("読み込めません。");
    case ClassFileErrorKind::NotClassification:
      return k("分類ファイルではありません。");
    case ClassFileErrorKind::OtherProgram:
      return ProgramName(e.text()) + k(" の分類ファイルです。") + ProgramName(e.text()) +
             k(" で開いてください。");
    case ClassFileErrorKind::NewerVersion:
      return k("新しいバージョン（形式 ") + number +
             k("）の分類ファイルです。プログラムを新しくしてください。");
    case ClassFileErrorKind::Syntax:
      return number +
             k(" 行目の書き方が正しくありません。ファイルが途中で切れていないか確かめてください。");
    case ClassFileErrorKind::MissingKey:
      return k("項目 ") + e.text() + k(" がありません。");
    case ClassFileErrorKind::UnknownKey:
      return k("項目 ") + e.text() + k(" は分類ファイルの項目ではありません。");
    case ClassFileErrorKind::WrongType:
      return k("項目 ") + e.text() + k(" の値の種類が正しくありません。");
    case ClassFileErrorKind::BadNumber:
      return k("項目 ") + e.text() + k(" の数値が正しくありません。");
    case ClassFileErrorKind::OutOfRange:
      return k("項目 ") + e.text() + k(" の値が範囲外です。");
    case ClassFileErrorKind::NameTooLong: {
      // A negative number becomes a huge unsigned one and fails the size test, so one comparison
      // covers both ends. Code 3 gives its colour name; 0, whose name is empty, and 9 or -1 are
      // shown as digits.
      const auto code = static_cast<std::size_t>(e.number());
      const std::string colour = code >= 1 && code < CategoryColorNames.size()
                                     ? CategoryColorNames[code]
                                     : std::to_string(e.number());
      return colour + k("のカテゴリーの名前が長すぎます。");
    }
    case ClassFileErrorKind::ImpossibleStatistics: {
      const auto code = static_cast<std::size_t>(e.number());
      const std::string colour = code >= 1 && code < CategoryColorNames.size()
                                     ? CategoryColorNames[code]
                                     : std::to_string(e.number());
      return colour + k("のカテゴリーの統計量（") + e.text() +
             k("）は、トレーニングエリアから計算できない値です。");
    }
    case ClassFileErrorKind::BandUnreadable:
      // The cause is added after the general sentence: bandError first, then the special-file text
      // when only readError is set, and nothing when neither is.
      return bandFile(" を読み込めません。") +
             (e.bandError ? ErrorMessage(*e.bandError, width)
              : e.readError
                  ? k("装置やパイプなどの特別なファイルで、通常のファイルではありません。")
                  : std::string());
    case ClassFileErrorKind::BandOtherScene:
      return bandFile(" は保存したときと別の画像です。");
    case ClassFileErrorKind::BandChanged:
      return bandFile(" のヘッダーが保存したときから変わっています。");
    case ClassFileErrorKind::BandWrongSize:
      return bandFile(" の大きさが保存したときから変わっています。");
    case ClassFileErrorKind::PathNotText:
      return k("ファイル名 ") + e.text() +
             k(" は分類ファイルに書けません。名前を変更してください。");
  }
  // Reached only with a value that matches no case. The switch has no default, so a compiler that
  // checks enum switches can point out a kind left without a text.
  return {};
}

// Chooses between "cannot be saved" and "cannot be opened" in the Japanese message. Kinds not
// named here are worded as failures to open.
bool Saving(ClassFileErrorKind kind) {
  return kind == ClassFileErrorKind::PathNotText;
}

// Why a file could not be read, in plain English.
std::string ReadFailure(const QuelvoError& e) {
  // The first switch handles the kinds that may carry an errno from opening the file. With code 0
  // there is none to explain, and the second switch words the failure from the kind alone.
  switch (e.kind()) {
    case ErrorKind::FileNotFound:
    case ErrorKind::BadFileName:
    case ErrorKind::TooManyFiles:
    case ErrorKind::AccessDenied:
      // The errno tells a loop of links and a name too long from a missing folder.
      if (e.code() != 0) return OpenFailureReason(e.text(), e.code());
      break;
    default:
      break;
  }
  switch (e.kind()) {
    case ErrorKind::FileNotFound:
      return "no such file";
    case ErrorKind::BadFileName:
      return "no such folder on the way to the file";
    case ErrorKind::TooManyFiles:
      return "too many open files";
    case ErrorKind::AccessDenied:
      return e.code() == EISDIR ? "is a folder" : "permission denied";
    case ErrorKind::ReadPastEnd:
      return "not a band file: it ends before " + std::to_string(kBandFileSize) + " bytes";
    case ErrorKind::IoError:
      return std::string("read error: ") + std::strerror(e.code());
    default:
      return "cannot be read";
  }
}

}  // namespace

// Decodes only what may be katakana and copies the rest. U+30A2 is E3 82 A2 in UTF-8, which gives
// 0x3000 + 0x80 + 0x22, so entry 1 of the table. A voiced letter such as U+30AC, entry 11, becomes
// two characters, so the result can outgrow the space reserved.
std::string HalfWidthKatakana(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    // Code points U+3000 to U+3FFF all start with the byte E3 in UTF-8. The length test keeps a
    // sequence cut off at the end from being read past the string.
    if (b0 == 0xE3 && i + 2 < utf8.size()) {
      const unsigned cp = ((b0 & 0x0Fu) << 12) |
                          ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                          (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      if (cp >= 0x30A1 && cp <= 0x30F6) {
        out += kHalfKatakana[cp - 0x30A1];
        i += 3;
        continue;
      }
      // U+30FC lies beyond the table's last entry, U+30F6, and so needs its own case.
      if (cp == 0x30FC) {  // the prolonged sound mark
        out += "ｰ";
        i += 3;
        continue;
      }
    }
    // Copying byte by byte keeps other characters whole: continuation bytes lie in 80 to BF, so
    // none can be mistaken for a leading E3.
    out += utf8[i++];
  }
  return out;
}

std::string ClassFileErrorMessage(const ClassFileError& error, KanaWidth width) {
  const auto k = [width](const std::string& full) {
    return width == KanaWidth::Full ? full : HalfWidthKatakana(full);
  };
  // Paths, entries and names come from the user or the file: their control
  // characters are shown, not obeyed.
  return ControlsEscaped(k("分類ファイル ") + error.file() +
                         k(Saving(error.kind()) ? " を保存できません。" : " を開けません。") +
                         Reason(error, width));
}

namespace {

// The tool's line as the parts give it.
std::string ClassFileErrorLine(const ClassFileError& e) {
  const std::string band = "band file " + std::to_string(e.band) + " " + e.text();
  const std::string more = e.detail.empty() ? std::string() : " (" + e.detail + ")";
  switch (e.kind()) {
    case ClassFileErrorKind::CannotRead:
      // The read error is preferred to the band error when both are set, and a fixed phrase
      // remains when neither is.
      return e.readError   ? FileReadReason(*e.readError)
             : e.bandError ? ReadFailure(*e.bandError)
                           : "cannot be read";
    case ClassFileErrorKind::NotClassification:
      // The most specific cause known wins: a failed read, then the detail, and last the general
      // hint about the first line.
      if (e.readError) return "not a classification file (" + FileReadReason(*e.readError) + ")";
      if (!e.detail.empty()) return "not a classification file (" + e.detail + ")";
      return "not a classification file (its first line must be 'quelvo-classification = { "
             "version = 1, program = ... }')";
    case ClassFileErrorKind::OtherProgram:
      return "a classification of " + ProgramName(e.text());
    case ClassFileErrorKind::NewerVersion:
      return "made by a newer Quelvo (format version " + std::to_string(e.number()) +
             "; this one reads version 1)";
    case ClassFileErrorKind::Syntax:
      return "line " + std::to_string(e.number()) + ": not well-formed" + more;
    case ClassFileErrorKind::MissingKey:
      return e.text() + " is missing";
    case ClassFileErrorKind::UnknownKey:
      return "unknown entry " + e.text();
    case ClassFileErrorKind::WrongType:
      return e.text() + " has the wrong type" + more;
    case ClassFileErrorKind::BadNumber:
      return e.text() + " is not a usable number" + more;
    case ClassFileErrorKind::OutOfRange:
      return e.text() + " is out of range" + more;
    case ClassFileErrorKind::NameTooLong:
      return "the name of category " + std::to_string(e.number()) +
             " is longer than its field holds" + more;
    case ClassFileErrorKind::ImpossibleStatistics:
      return "category " + std::to_string(e.number()) + ": statistics no training area gives (" +
             e.text() + ": " + e.detail + ")";
    case ClassFileErrorKind::BandUnreadable:
      // A detail from the thrower replaces the reason derived from bandError; here it is the
      // reason itself, not an addition in brackets.
      return band + ": " +
             (!e.detail.empty() ? e.detail
              : e.bandError     ? ReadFailure(*e.bandError)
                                : "cannot be read");
    case ClassFileErrorKind::BandOtherScene:
      return band + " holds another scene or band than when the classification was saved" + more;
    case ClassFileErrorKind::BandChanged:
      return band + ": its header has changed since the classification was saved";
    case ClassFileErrorKind::BandWrongSize:
      return band + ": its size has changed since the classification was saved" + more;
    case ClassFileErrorKind::PathNotText:
      return "the path " + e.text() + " is not UTF-8 text and cannot be written";
  }
  return {};
}

}  // namespace

// Escaping the whole line here covers each return of ClassFileErrorLine, including paths and
// entries taken from the file.
std::string ClassFileErrorText(const ClassFileError& e) {
  return ControlsEscaped(ClassFileErrorLine(e));
}

}  // namespace quelvo::classfile
