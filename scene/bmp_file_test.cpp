#include "scene/bmp_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>

#include "scene/errors.h"
#include "scene/file_write.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

namespace fs = std::filesystem;
using testing::Contents;
using testing::FolderListing;
using testing::TempDir;

mode_t CurrentUmask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

TEST(BmpFile, TwoByTwoPictureByteForByte) {
  Bitmap b(2, 2);
  b.setPixel(0, 0, RGB(255, 0, 0));
  b.setPixel(1, 0, RGB(0, 255, 0));
  b.setPixel(0, 1, RGB(0, 0, 255));
  b.setPixel(1, 1, RGB(0x12, 0x34, 0x56));
  const unsigned char expected[] = {
      // BITMAPFILEHEADER: "BM", size 70, reserved, pixels at 54
      0x42, 0x4D, 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
      // BITMAPINFOHEADER: 40, 2 x 2 (bottom-up), 1 plane, 24 bits, BI_RGB,
      // 16 image bytes, 3780 x 3780 pixels per metre, no palette
      40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0xC4, 0x0E, 0, 0,
      0xC4, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      // bottom row: blue, (0x12, 0x34, 0x56) as B G R, two bytes of padding
      0xFF, 0, 0, 0x56, 0x34, 0x12, 0, 0,
      // top row: red, green, padding
      0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
  EXPECT_EQ(BmpFileBytes(b), std::string(std::begin(expected), std::end(expected)));
}

TEST(BmpFile, RowsArePaddedToFourBytes) {
  struct Case {
    int width, height;
    std::size_t size;
  };
  const Case cases[] = {{1, 1, 54 + 4},
                        {3, 2, 54 + 2 * 12},
                        {4, 1, 54 + 12},
                        {721, 561, 54 + 561 * 2164},
                        {609, 416, 54 + 416 * 1828}};
  for (const Case& c : cases) {
    Bitmap b(c.width, c.height);
    b.fill(RGB(1, 2, 3));
    const std::string bytes = BmpFileBytes(b);
    ASSERT_EQ(bytes.size(), c.size) << c.width;
    // The last pixel of the first stored row (the picture's bottom row).
    const std::size_t last = 54 + (c.width - 1) * 3;
    EXPECT_EQ(bytes.substr(last, 3), "\3\2\1") << c.width;
  }
}

TEST(ReplaceFile, NewFileHasTheOrdinaryModeAndNoLeftovers) {
  TempDir dir;
  const std::string path = dir.file("new.bmp");
  ReplaceFile(path, "abc");
  EXPECT_EQ(Contents(path), "abc");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~CurrentUmask());
  EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{"new.bmp"});
}

// Every legal name can be saved, new or replaced: the temporary file beside
// it keeps within the file system's name limit however long the name is
// (255 bytes here), and a name of many-byte characters does too.
TEST(ReplaceFile, NamesUpToTheLengthLimitAreSaved) {
  TempDir dir;
  std::string kana;
  for (int i = 0; i < 83; ++i) kana += "あ";  // 249 bytes
  std::vector<std::string> names;
  for (std::size_t length : {200u, 240u, 241u, 250u, 255u})
    names.push_back(std::string(length - 4, 'n') + ".bmp");
  names.push_back(kana + ".bmp");
  names.push_back(kana + "ああ");  // 255 bytes, no extension
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const std::string path = dir.file(name);
    ASSERT_NO_THROW(ReplaceFile(path, "first"));
    ASSERT_NO_THROW(ReplaceFile(path, "second"));
    EXPECT_EQ(Contents(path), "second");
    EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{name});
    fs::remove(path);
  }
}

TEST(ReplaceFile, ExistingFileIsReplacedAndKeepsItsMode) {
  TempDir dir;
  const std::string path = dir.file("old.bmp");
  testing::WriteBytes(path, std::string(1000, 'x'));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ReplaceFile(path, "new");
  EXPECT_EQ(Contents(path), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{"old.bmp"});
}

TEST(ReplaceFile, SymbolicLinkIsWrittenThrough) {
  TempDir dir;
  const std::string real = testing::WriteBytes(dir.file("real.bmp"), "old");
  fs::create_symlink(real, dir.file("link.bmp"));
  ReplaceFile(dir.file("link.bmp"), "new");
  EXPECT_TRUE(fs::is_symlink(dir.file("link.bmp")));
  EXPECT_EQ(Contents(real), "new");
  // A link whose file does not exist yet creates that file and stays a link;
  // a loop of links cannot be created.
  fs::create_symlink("sub/new.bmp", dir.file("dangling.bmp"));
  fs::create_directory(dir.path() / "sub");
  ReplaceFile(dir.file("dangling.bmp"), "made");
  EXPECT_TRUE(fs::is_symlink(dir.file("dangling.bmp")));
  EXPECT_EQ(Contents(dir.file("sub/new.bmp")), "made");
  fs::create_symlink("loop.bmp", dir.file("loop.bmp"));
  EXPECT_THROW(ReplaceFile(dir.file("loop.bmp"), "x"), QuelvoError);
  EXPECT_TRUE(fs::is_symlink(dir.file("loop.bmp")));
}

TEST(ReplaceFile, FailedWriteLeavesTheOldFileWholeAndNoTemporary) {
  TempDir dir;
  const std::string path = dir.file("keep.bmp");
  const std::string old(5000, 'o');
  testing::WriteBytes(path, old);
  // The disk fills up after the first 100 bytes.
  std::size_t written = 0;
  const WriteChunk diskFull = [&](int fd, const void* data, std::size_t size) -> ssize_t {
    if (written >= 100) {
      errno = ENOSPC;
      return -1;
    }
    const std::size_t n = std::min<std::size_t>(size, 100 - written);
    written += n;
    return ::write(fd, data, n);
  };
  try {
    ReplaceFile(path, std::string(3000, 'n'), diskFull);
    FAIL() << "no error";
  } catch (const QuelvoError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::IoError);
    EXPECT_EQ(e.code(), ENOSPC);
    EXPECT_EQ(e.text(), path);
  }
  EXPECT_EQ(written, 100u);
  EXPECT_EQ(Contents(path), old);
  EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{"keep.bmp"});

  // A new file that fails is not created at all; a write that returns 0
  // (nothing fits) counts as a full disk.
  const WriteChunk nothingFits = [](int, const void*, std::size_t) -> ssize_t { return 0; };
  try {
    ReplaceFile(dir.file("other.bmp"), "abc", nothingFits);
    FAIL() << "no error";
  } catch (const QuelvoError& e) {
    EXPECT_EQ(e.code(), ENOSPC);
  }
  EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{"keep.bmp"});
}

TEST(ReplaceFile, PathsThatCannotBeCreated) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder");
  testing::WriteBytes(dir.file("plain"), "p");
  const std::string paths[] = {
      dir.file("missing/a.bmp"),  // no such folder
      dir.file("folder"),         // a folder of that name
      dir.file("plain/a.bmp"),    // the "folder" is a file
      "",
  };
  for (const std::string& path : paths) {
    try {
      ReplaceFile(path, "abc");
      ADD_FAILURE() << "no error for " << path;
    } catch (const QuelvoError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::CannotCreate) << path;
      EXPECT_EQ(e.text(), path);
    }
  }
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"folder", "plain"}));
  EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
  EXPECT_EQ(Contents(dir.file("plain")), "p");
}

TEST(ReplaceFile, ReadOnlyFileOrFolderRefusedForOrdinaryUsers) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write anywhere";
  TempDir dir;
  const std::string readOnly = testing::WriteBytes(dir.file("ro.bmp"), "ro");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  fs::create_directory(dir.path() / "locked");
  ASSERT_EQ(::chmod((dir.path() / "locked").c_str(), 0555), 0);
  for (const std::string& path : {readOnly, dir.file("locked/a.bmp")}) {
    try {
      ReplaceFile(path, "abc");
      ADD_FAILURE() << "no error for " << path;
    } catch (const QuelvoError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::CannotCreate) << path;
    }
  }
  EXPECT_EQ(Contents(readOnly), "ro");
  ::chmod((dir.path() / "locked").c_str(), 0755);
}

}  // namespace
}  // namespace quelvo
