// The careful reading: each thing a name may lead to is read or refused with
// its own reason, without waiting and without reading a file too large.
#include "scene/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(FileRead, EachKindOfNameIsReadOrRefusedWithItsOwnReason) {
  TempDir dir;
  const std::string text = testing::WriteBytes(dir.file("text.txt"), "twelve bytes");
  const std::string empty = testing::WriteBytes(dir.file("empty.txt"), "");
  const std::string limit = testing::WriteBytes(dir.file("limit.txt"), std::string(64, 'x'));
  const std::string over = testing::WriteBytes(dir.file("over.txt"), std::string(65, 'x'));
  // A sparse file of a gigabyte: refused by its size, nothing of it read.
  const std::string huge = dir.file("huge.txt");
  testing::WriteBytes(huge, "");
  fs::resize_file(huge, std::uintmax_t{1} << 30);
  const std::string pipe = dir.file("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink("loop-b", dir.path() / "loop-a");
  fs::create_symlink("loop-a", dir.path() / "loop-b");
  const std::string longName = dir.file(std::string(300, 'n') + ".txt");
  struct Case {
    const char* what;
    std::string path;
    std::optional<FileReadFault> fault;  // nullopt: read whole
    std::string reason;
    int code = 0;
  };
  const Case cases[] = {
      {"a regular file", text, std::nullopt, ""},
      {"an empty file", empty, std::nullopt, ""},
      {"a file of the limit", limit, std::nullopt, ""},
      {"a file a byte over", over, FileReadFault::TooLarge,
       "too large: 65 bytes, more than 64 (the most a file of its kind holds)"},
      {"a file of a gigabyte", huge, FileReadFault::TooLarge,
       "too large: 1073741824 bytes, more than 64 (the most a file of its kind holds)"},
      {"a device", "/dev/zero", FileReadFault::Device, "a device, not a regular file"},
      {"a pipe without a writer", pipe, FileReadFault::Pipe, "a pipe, not a regular file"},
      {"a folder", dir.file("."), FileReadFault::Folder, "is a folder"},
      {"a loop of links", dir.file("loop-a"), FileReadFault::Open,
       "a loop of symbolic links on the way to the file", ELOOP},
      {"a name too long", longName, FileReadFault::Open, "the name is too long", ENAMETOOLONG},
      {"no such file", dir.file("none.txt"), FileReadFault::Open, "no such file", ENOENT},
      {"no such folder", dir.file("none/x.txt"), FileReadFault::Open,
       "no such folder on the way to the file", ENOENT},
      {"a file on the way", text + "/x.txt", FileReadFault::Open,
       "no such folder on the way to the file", ENOTDIR},
      {"no name", "", FileReadFault::Open, "no such file", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      const std::string got = ReadWholeFile(c.path, 64);
      EXPECT_FALSE(c.fault) << "read " << got.size() << " bytes";
      EXPECT_EQ(got, testing::Contents(c.path));
    } catch (const FileReadError& e) {
      ASSERT_TRUE(c.fault) << FileReadReason(e);
      EXPECT_EQ(e.fault(), *c.fault);
      EXPECT_EQ(FileReadReason(e), c.reason);
      EXPECT_EQ(e.path(), c.path);
      if (c.code) {
        EXPECT_EQ(e.code(), c.code);
      }
    }
  }
}

TEST(FileRead, AFileWithoutPermissionIsRefusedAsSuch) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads any file (run as another user)";
  TempDir dir;
  const std::string locked = testing::WriteBytes(dir.file("locked.txt"), "secret");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  try {
    ReadWholeFile(locked, 64);
    ADD_FAILURE() << "read";
  } catch (const FileReadError& e) {
    EXPECT_EQ(e.fault(), FileReadFault::Open);
    EXPECT_EQ(e.code(), EACCES);
    EXPECT_EQ(FileReadReason(e), "permission denied");
  }
}

// A pipe with a writer is opened without waiting, and read only as far as it
// holds anything now: the band reader takes what is there and ends.
TEST(FileRead, APipeIsOpenedWithoutWaiting) {
  TempDir dir;
  const std::string pipe = dir.file("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const ReadableFile file(pipe);
  EXPECT_FALSE(file.regular());
  EXPECT_THROW(file.RequireRegular(), FileReadError);
  char byte = 0;
  EXPECT_EQ(file.ReadUpTo(&byte, 1), 0u);  // no writer: the end at once
}

}  // namespace
}  // namespace quelvo
