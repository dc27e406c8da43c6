/*
 * Turns failures into Japanese messages, finds what keeps a path from being written, and escapes
 * text for display. FileErrorKind maps an errno to a kind, and ErrorMessage picks the text for
 * that kind, with Format putting in the path, the text or the number. For a failed save,
 * SaveFailure settles on one errno, the failure's own or the one WhyNotWritable finds, and
 * ErrorMessage passes it to SaveFailureReason for the second line. ControlsEscaped stands apart:
 * ErrorMessage inserts e.text() as it is, without calling it. The functions keep no state between
 * calls.
 */
#include "scene/errors.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>

namespace quelvo {

// what() gives only a fixed string; the text to show is built later by ErrorMessage, because the
// katakana width is not known here.
QuelvoError::QuelvoError(ErrorKind kind, std::string text, int code)
    : std::runtime_error("quelvo error"), kind_(kind), text_(std::move(text)), code_(code) {}

namespace {
// Puts value in place of each %s or %d, whichever of the two is written, so numbers must come
// already converted to text. Any other % is copied unchanged. The value is not scanned again, so a
// path that contains "%s" stays intact.
std::string Format(const char* pattern, const std::string& value) {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    // Looking at p[1] is within bounds even at the last character, where it is the terminating
    // zero.
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
      out += value;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}
}  // namespace

std::string ErrorMessage(const QuelvoError& e, KanaWidth width) {
  const bool full = width == KanaWidth::Full;
  switch (e.kind()) {
    case ErrorKind::FileNotFound:
      return full ? "ファイルが見つかりません" : "ﾌｧｲﾙが見つかりません";
    case ErrorKind::BadFileName:
      return full ? "不正なファイル名です" : "不正なﾌｧｲﾙ名です";
    case ErrorKind::TooManyFiles:
      return full ? "オープンしたファイルが多すぎます" : "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます";
    case ErrorKind::AccessDenied:
      return full ? "ファイルへのアクセスが拒否されました" : "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
    case ErrorKind::ReadPastEnd:
      return full ? "ファイルの末尾以降を読み込みました" : "ﾌｧｲﾙの末尾以降を読み込みました";
    case ErrorKind::IoError:
      return Format(full ? "I/O エラー (%d)" : "I/O ｴﾗｰ (%d)", std::to_string(e.code()));
    case ErrorKind::NotInteger:
      return Format("'%s' は整数ではありません", e.text());
    case ErrorKind::FloatZeroDivide:
      return "0 による浮動小数点数除算";
    case ErrorKind::FloatInvalid:
      return "不正な浮動小数点数演算命令";
    case ErrorKind::FloatOverflow:
      return full ? "浮動小数点数のオーバーフロー" : "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ";
    case ErrorKind::CannotCreate:
      return Format(full ? "ファイル %s を作成できません" : "ﾌｧｲﾙ %s を作成できません", e.text());
    case ErrorKind::NameNotOpenable:
      return full ? "このファイル名は開けません。名前を変更してください"
                  : "このﾌｧｲﾙ名は開けません。名前を変更してください";
    case ErrorKind::CannotSave:
      // Two lines: the path first, then the reason for the errno. A code of 0 gets the general
      // sentence with the number 0.
      return Format(full ? "ファイル %s を保存できません。\n" : "ﾌｧｲﾙ %s を保存できません。\n",
                    e.text()) +
             SaveFailureReason(e.code(), width);
  }
  // Reached only by a value outside the enumerators, as the switch handles each of them. There is
  // no default, so a compiler can warn when a new kind has no text.
  return {};
}

namespace {

// The length of the UTF-8 sequence that starts at text[i], or 0 where the
// bytes there are not one (a stray continuation byte, a sequence cut short,
// an overlong form, a surrogate or a code point beyond U+10FFFF).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char c = at(0);
  std::size_t n = 0;
  // Only the second byte has a range that depends on the first; narrowing it is enough to shut out
  // the overlong, surrogate and too large forms. E0 80 80 fails as 80 is below A0, while E3 81 82
  // passes with length 3.
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length test must come first, as it keeps at(1) and the loop below inside text.
  if (i + n > text.size() || at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  return n;
}

}  // namespace

std::string ControlsEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char code[8];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(code, sizeof code, "\\x%02x", c);
      out += code;
    } else if (c < 0x80) {
      // Printable ASCII, the backslash included, goes through unchanged.
      out += static_cast<char>(c);
    } else if (const std::size_t n = Utf8Length(text, i); n == 0) {
      // Not UTF-8: the byte written out, as a terminal might otherwise take
      // it with what follows for a character of its own.
      std::snprintf(code, sizeof code, "\\x%02x", c);
      // Only this one byte is consumed, so the scan starts afresh at the next one, which may begin
      // a valid sequence.
      out += code;
    } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(text[++i]));
      out += code;
    } else {
      out.append(text.substr(i, n));
      // The loop's own ++i adds the last step: for a sequence of 3 bytes, i moves by 2 here and by
      // 1 there.
      i += n - 1;
    }
  }
  return out;
}

ErrorKind FileErrorKind(int err) {
  switch (err) {
    case ENOENT:
      return ErrorKind::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ErrorKind::BadFileName;
    case EMFILE:
    case ENFILE:
      return ErrorKind::TooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ErrorKind::AccessDenied;
    default:
      return ErrorKind::IoError;
  }
}

// Only looks, and creates or changes nothing. The checks run from the name to the existing target,
// then the folder, then the disk, and the first obstacle found is returned. The answer describes
// the moment of the call, so 0 does not promise that a later write succeeds.
int WhyNotWritable(const std::string& path) {
  if (path.empty()) return ENOENT;
  // PATH_MAX counts the terminating zero, so a path of exactly that length is already too long.
  if (path.size() >= PATH_MAX) return ENAMETOOLONG;
  const std::filesystem::path target = path;
  for (const std::filesystem::path& part : target)
    if (part.native().size() > NAME_MAX) return ENAMETOOLONG;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return EEXIST;
    // An existing file must be writable itself; the folder is checked below as well.
    if (::access(path.c_str(), W_OK) != 0) return errno;
  } else if (errno != ENOENT) {
    return errno;  // a folder on the way that is not one, a loop, no search permission
  }
  // A bare name such as "map.txt" has no parent path, so the current folder is checked.
  const std::string folder =
      target.has_parent_path() ? target.parent_path().string() : std::string(".");
  if (::stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (::access(folder.c_str(), W_OK) != 0) return errno;
  struct statvfs disk {};
  // If the disk cannot be queried, this check is skipped and not reported as an obstacle.
  if (::statvfs(folder.c_str(), &disk) == 0) {
    if (disk.f_flag & ST_RDONLY) return EROFS;
    // Counted only where the file system counts them at all.
    if ((disk.f_blocks > 0 && disk.f_bavail == 0) || (disk.f_files > 0 && disk.f_favail == 0))
      return ENOSPC;
  }
  return 0;
}

QuelvoError SaveFailure(const QuelvoError& failure, const std::string& path) {
  // The failure's own errno comes first, as it tells what really happened; WhyNotWritable sees
  // only the state afterwards.
  const int err = failure.code() != 0 ? failure.code() : WhyNotWritable(path);
  if (err == 0) return failure;
  return QuelvoError(ErrorKind::CannotSave, path, err);
}

// Expects an errno, not an ErrorKind. Values without a sentence of their own reach the default,
// which shows the number.
std::string SaveFailureReason(int err, KanaWidth width) {
  const bool full = width == KanaWidth::Full;
  switch (err) {
    case ENOSPC:
      return full ? "ディスクがいっぱいです。いらないファイルを消すか、別の場所に保存してください。"
                  : "ﾃﾞｨｽｸがいっぱいです。いらないﾌｧｲﾙを消すか、別の場所に保存してください。";
    case EDQUOT:
      return full ? "このユーザーが使える容量を使い切りました。いらないファイルを消すか、"
                    "別の場所に保存してください。"
                  : "このﾕｰｻﾞｰが使える容量を使い切りました。いらないﾌｧｲﾙを消すか、"
                    "別の場所に保存してください。";
    case EROFS:
      return full ? "読み取り専用の場所なので書き込めません。別のフォルダーに保存してください。"
                  : "読み取り専用の場所なので書き込めません。別のﾌｫﾙﾀﾞｰに保存してください。";
    case EACCES:
    case EPERM:
      return full ? "ここに書き込む権限がありません。別のフォルダーに保存してください。"
                  : "ここに書き込む権限がありません。別のﾌｫﾙﾀﾞｰに保存してください。";
    case ENAMETOOLONG:
      return full ? "ファイル名が長すぎます。短い名前にしてください。"
                  : "ﾌｧｲﾙ名が長すぎます。短い名前にしてください。";
    case EISDIR:
      return full ? "同じ名前のフォルダーがあります。別の名前にしてください。"
                  : "同じ名前のﾌｫﾙﾀﾞｰがあります。別の名前にしてください。";
    case EEXIST:
      return full ? "同じ名前の特別なファイル（装置やパイプ）があります。別の名前にしてください。"
                  : "同じ名前の特別なﾌｧｲﾙ（装置やﾊﾟｲﾌﾟ）があります。別の名前にしてください。";
    case ENOENT:
      return full ? "保存先のフォルダーがありません。" : "保存先のﾌｫﾙﾀﾞｰがありません。";
    case ENOTDIR:
      return full ? "保存先のフォルダーの途中に、フォルダーでないものがあります。"
                  : "保存先のﾌｫﾙﾀﾞｰの途中に、ﾌｫﾙﾀﾞｰでないものがあります。";
    case ELOOP:
      return full ? "シンボリックリンクが輪になっています。" : "ｼﾝﾎﾞﾘｯｸﾘﾝｸが輪になっています。";
    case EFBIG:
      return full ? "ファイルが大きすぎます。" : "ﾌｧｲﾙが大きすぎます。";
    case EIO:
      return full ? "ディスクの読み書きに失敗しました。" : "ﾃﾞｨｽｸの読み書きに失敗しました。";
    default:
      return Format(full ? "書き込みに失敗しました（エラー番号 %d）。"
                         : "書き込みに失敗しました（ｴﾗｰ番号 %d）。",
                    std::to_string(err));
  }
}

}  // namespace quelvo
