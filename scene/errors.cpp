#include "scene/errors.h"

#include <cerrno>
#include <cstdio>

namespace quelvo {

QuelvoError::QuelvoError(ErrorKind kind, std::string text, int code)
    : std::runtime_error("quelvo error"), kind_(kind), text_(std::move(text)), code_(code) {}

namespace {
std::string Format(const char* pattern, const std::string& value) {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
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
  }
  return {};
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

}  // namespace quelvo
