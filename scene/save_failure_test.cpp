// A failed save of the suite's additions names the file and its real reason:
// each case is made for real in a temporary folder, written by the careful
// writer, and the failure turned into the message the program shows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "scene/errors.h"
#include "scene/file_write.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A write that fails at once with err.
WriteChunk Failing(int err) {
  return [err](int, const void*, std::size_t) -> ssize_t {
    errno = err;
    return -1;
  };
}

// The failure of saving path as the additions report it.
QuelvoError FailureOf(const std::string& path, const WriteChunk& write = nullptr) {
  try {
    ReplaceFile(path, "abc", write);
  } catch (const QuelvoError& e) {
    return SaveFailure(e, path);
  }
  ADD_FAILURE() << "no error for " << path;
  return QuelvoError(ErrorKind::IoError);
}

struct Case {
  const char* what;
  std::string path;
  WriteChunk write;
  int reason;
  const char* half;  // a phrase of the half-width message
  const char* full;  // and of the full-width one
};

void Check(const Case& c) {
  SCOPED_TRACE(c.what);
  const QuelvoError e = FailureOf(c.path, c.write);
  ASSERT_EQ(e.kind(), ErrorKind::CannotSave);
  EXPECT_EQ(e.code(), c.reason);
  EXPECT_EQ(e.text(), c.path);
  const std::string half = ErrorMessage(e, KanaWidth::Half);
  const std::string full = ErrorMessage(e, KanaWidth::Full);
  EXPECT_EQ(half.rfind("ﾌｧｲﾙ " + c.path + " を保存できません。\n", 0), 0u) << half;
  EXPECT_EQ(full.rfind("ファイル " + c.path + " を保存できません。\n", 0), 0u) << full;
  EXPECT_NE(half.find(c.half), std::string::npos) << half;
  EXPECT_NE(full.find(c.full), std::string::npos) << full;
  EXPECT_EQ(half.find("ｴﾗｰ"), std::string::npos) << half;
}

TEST(SaveFailure, NamesTheFileAndTheReason) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder");
  testing::WriteBytes(dir.file("plain"), "p");
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  const Case cases[] = {
      {"disk full", dir.file("a.csv"), Failing(ENOSPC), ENOSPC, "ﾃﾞｨｽｸがいっぱい",
       "ディスクがいっぱい"},
      {"quota", dir.file("a.csv"), Failing(EDQUOT), EDQUOT, "使える容量を使い切りました",
       "使える容量を使い切りました"},
      {"i/o", dir.file("a.csv"), Failing(EIO), EIO, "ﾃﾞｨｽｸの読み書きに失敗",
       "ディスクの読み書きに失敗"},
      {"missing folder", dir.file("missing/a.csv"), nullptr, ENOENT, "保存先のﾌｫﾙﾀﾞｰがありません",
       "保存先のフォルダーがありません"},
      {"a folder of that name", dir.file("folder"), nullptr, EISDIR, "同じ名前のﾌｫﾙﾀﾞｰ",
       "同じ名前のフォルダー"},
      {"a file on the way", dir.file("plain/a.csv"), nullptr, ENOTDIR, "ﾌｫﾙﾀﾞｰでないもの",
       "フォルダーでないもの"},
      {"a pipe of that name", dir.file("pipe"), nullptr, EEXIST, "装置やﾊﾟｲﾌﾟ", "装置やパイプ"},
      {"name too long", dir.file(std::string(300, 'n') + ".csv"), nullptr, ENAMETOOLONG,
       "ﾌｧｲﾙ名が長すぎます", "ファイル名が長すぎます"},
  };
  for (const Case& c : cases) Check(c);
  // Nothing was left behind, and what was there is unchanged.
  EXPECT_EQ(testing::FolderListing(dir.path()),
            (std::vector<std::string>{"folder", "pipe", "plain"}));
}

TEST(SaveFailure, NoPermissionForOrdinaryUsers) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write anywhere";
  TempDir dir;
  const std::string readOnly = testing::WriteBytes(dir.file("ro.csv"), "ro");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  fs::create_directory(dir.path() / "locked");
  ASSERT_EQ(::chmod((dir.path() / "locked").c_str(), 0555), 0);
  for (const std::string& path : {readOnly, dir.file("locked/a.csv")})
    Check({"no permission", path, nullptr, EACCES, "書き込む権限がありません",
           "書き込む権限がありません"});
  ::chmod((dir.path() / "locked").c_str(), 0755);
}

TEST(SaveFailure, EveryReasonHasItsWordsInBothWidths) {
  // The reasons no test folder can give (a read-only file system), and an
  // errno without words of its own.
  const struct {
    int err;
    const char* half;
    const char* full;
  } reasons[] = {
      {EROFS, "読み取り専用の場所なので書き込めません。別のﾌｫﾙﾀﾞｰ",
       "読み取り専用の場所なので書き込めません。別のフォルダー"},
      {EPERM, "ここに書き込む権限がありません", "ここに書き込む権限がありません"},
      {ELOOP, "ｼﾝﾎﾞﾘｯｸﾘﾝｸが輪", "シンボリックリンクが輪"},
      {EFBIG, "ﾌｧｲﾙが大きすぎます", "ファイルが大きすぎます"},
      {EXDEV, "書き込みに失敗しました（ｴﾗｰ番号 18）", "書き込みに失敗しました（エラー番号 18）"},
  };
  for (const auto& r : reasons) {
    EXPECT_EQ(SaveFailureReason(r.err, KanaWidth::Half).find(r.half), 0u) << r.err;
    EXPECT_EQ(SaveFailureReason(r.err, KanaWidth::Full).find(r.full), 0u) << r.err;
  }
  // A failure whose reason nothing shows keeps its own words.
  const QuelvoError unknown(ErrorKind::CannotCreate, "/tmp");
  EXPECT_EQ(WhyNotWritable("/tmp/quelvo-no-such-name-here.csv"), 0);
  const QuelvoError kept = SaveFailure(unknown, "/tmp/quelvo-no-such-name-here.csv");
  EXPECT_EQ(kept.kind(), ErrorKind::CannotCreate);
}

}  // namespace
}  // namespace quelvo
