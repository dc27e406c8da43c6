#include "importer/band_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "importer/import_error.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

using testing::FolderListing;
using testing::TempDir;

using testing::Contents;

BandFileOutput Output(const std::string& path, std::uint8_t level) {
  BandFileOutput f;
  f.path = path;
  f.header.fill(' ');
  f.plane.cells.fill(level);
  return f;
}

TEST(BandOutputTest, MissingFoldersOutermostFirstAndWhatIsInTheWay) {
  TempDir dir;
  const std::string base = dir.path().string();
  EXPECT_TRUE(MissingFolders(base).empty());
  EXPECT_EQ(MissingFolders(base + "/a/b/c/"),
            (std::vector<std::string>{base + "/a", base + "/a/b", base + "/a/b/c"}));
  const std::string file = testing::WriteBytes(dir.file("notes.txt"), "x");
  for (const std::string& out : {file, file + "/sub", file + "/sub/deeper"}) {
    try {
      MissingFolders(out);
      ADD_FAILURE() << out;
    } catch (const ImportError& e) {
      EXPECT_EQ(e.kind(), ImportErrorKind::CannotWrite);
      EXPECT_EQ(e.file(), out);
      EXPECT_NE(std::string(e.what()).find("not a folder"), std::string::npos) << e.what();
    }
  }
}

TEST(BandOutputTest, AllFilesOrNone) {
  TempDir dir;
  const std::string old = testing::WriteBytes(dir.file("a.dat"), "old");
  // Replacing: the second rename fails (a folder with a file in it is in
  // the way): the replaced file comes back, nothing else is left.
  std::filesystem::create_directories(dir.file("b.dat/inside"));
  EXPECT_THROW(WriteBandFilesTogether(dir.path().string(),
                                      {Output(old, 1), Output(dir.file("b.dat"), 2)}, true),
               ImportError);
  EXPECT_EQ(Contents(old), "old");
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"a.dat", "b.dat"}));
  // Not replacing: a file there stops the batch and the new one is taken back.
  try {
    WriteBandFilesTogether(dir.path().string(), {Output(dir.file("c.dat"), 3), Output(old, 4)},
                           false);
    ADD_FAILURE();
  } catch (const ImportError& e) {
    EXPECT_EQ(e.kind(), ImportErrorKind::OutputExists);
    EXPECT_EQ(e.file(), old);
  }
  EXPECT_EQ(Contents(old), "old");
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"a.dat", "b.dat"}));
  // The folders made for a failed batch go again.
  const std::string nested = dir.file("x/y");
  EXPECT_THROW(
      WriteBandFilesTogether(nested, {Output(nested + "/d.dat", 5), Output(old, 6)}, false),
      ImportError);
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"a.dat", "b.dat"}));
  // All written: complete files in new folders, the replaced one replaced.
  WriteBandFilesTogether(nested, {Output(nested + "/d.dat", 7), Output(nested + "/e.dat", 8)},
                         false);
  WriteBandFilesTogether(dir.path().string(), {Output(old, 9)}, true);
  EXPECT_EQ(FolderListing(nested), (std::vector<std::string>{"d.dat", "e.dat"}));
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"a.dat", "b.dat", "x"}));
  for (const auto& [path, level] : {std::pair{nested + "/e.dat", 8}, std::pair{old, 9}}) {
    const std::string bytes = Contents(path);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kBandFileSize)) << path;
    EXPECT_EQ(bytes[kHeaderSize], static_cast<char>(level)) << path;
    EXPECT_EQ(bytes.back(), static_cast<char>(level)) << path;
  }
}

// The temporary files and the kept old file have names of their own beside
// each target: a target of the longest legal name is written and replaced.
TEST(BandOutputTest, LongestLegalNamesAreWrittenAndReplaced) {
  TempDir dir;
  const std::string name = std::string(255 - 4, 'n') + ".dat";
  const std::string path = dir.file(name);
  for (const bool replace : {false, true}) {
    WriteBandFilesTogether(dir.path().string(), {Output(path, replace ? 2 : 1)}, replace);
    EXPECT_EQ(Contents(path).back(), static_cast<char>(replace ? 2 : 1));
    EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{name});
  }
}

// A replaced file is kept under a name of its own until the batch is
// complete, and comes back when it fails, however long its name (and a name
// of many-byte characters is cut at a character boundary).
TEST(BandOutputTest, ALongNamedFileReplacedInAFailedBatchComesBack) {
  TempDir dir;
  const std::string folder = dir.path().string();
  std::string kana;
  for (int i = 0; i < 85; ++i) kana += "あ";  // 255 bytes
  const std::string names[] = {std::string(240, 'n') + ".dat", kana};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const std::string path = dir.file(name);
    ASSERT_NO_THROW(WriteBandFilesTogether(folder, {Output(path, 1)}, false));
    // The second file cannot be placed: a folder with a file in it is in the way.
    std::filesystem::create_directories(dir.file("z.dat/inside"));
    EXPECT_THROW(
        WriteBandFilesTogether(folder, {Output(path, 2), Output(dir.file("z.dat"), 3)}, true),
        ImportError);
    EXPECT_EQ(Contents(path).back(), 1);
    std::vector<std::string> both{name, "z.dat"};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(FolderListing(dir.path()), both);
    std::filesystem::remove_all(dir.file("z.dat"));
    std::filesystem::remove(path);
  }
}

TEST(BandOutputTest, ValidUtf8ReplacesEachBadByte) {
  struct Case {
    std::string name, want;
  };
  const Case cases[] = {
      {"recife_band4.dat", "recife_band4.dat"},
      {"S\xC3\xA3o_band1.dat", "S\xC3\xA3o_band1.dat"},          // São in UTF-8
      {"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},  // 東京
      {"\xF0\x9F\x8C\x8D", "\xF0\x9F\x8C\x8D"},                  // a four-byte character
      {"S\xE3o_band1.dat", "S_o_band1.dat"},                     // São in Latin-1
      {"\x93\x8C\x8B\x9E", "____"},                              // 東京 in Shift-JIS
      {"\xC0\xAF", "__"},                                        // overlong '/'
      {"\xE0\x80\xAF", "___"},                                   // overlong '/'
      {"\xED\xA0\x80", "___"},                                   // a surrogate
      {"\xF4\x90\x80\x80", "____"},                              // above U+10FFFF
      {"a\xE6\x9D", "a__"},                                      // cut short
      {"\xE6\x9Dx", "__x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidUtf8(c.name), c.want) << c.name;
}

}  // namespace
}  // namespace quelvo
