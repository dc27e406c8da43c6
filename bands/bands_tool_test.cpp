/*
 * Drives the command through RunBands with small made-up scenes in a temporary folder, and checks
 * status, printed text and the bytes on disk. SceneBand writes a band whose even pixels are 0 and
 * whose odd pixels hold one level, so two output bytes show both the undefined and the ordinary
 * case. One test follows the successful commands, one goes through a table of refusals and
 * compares files before and after, and one looks at the help.
 */
#include "bands/bands_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "bands/index_band.h"
#include "scene/testing/band_fixture.h"

namespace quelvo::bands {
namespace {

using quelvo::testing::Contents;
using quelvo::testing::TempDir;
using quelvo::testing::WriteBytes;

struct ToolRun {
  int status;
  std::string out, err;
};

// Gives the two streams apart, so that a test can tell that a refusal printed nothing on standard
// output.
ToolRun Bands(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunBands(args, out, err);
  return {status, out.str(), err.str()};
}

// A band of the sample scene's kind: blanks, the scene's fields, the band.
std::string SceneBand(const std::string& path, const std::string& band, int level,
                      const std::string& path_row = "224/063  ") {
  // Satellite and sensor are the same in each band made here, and no date, cut-out or thinning is
  // put in. Two such bands can therefore count as different scenes only through path_row.
  HeaderBytes h;
  h.fill(' ');
  const auto put = [&](int offset, const std::string& text) {
    std::copy(text.begin(), text.end(), h.begin() + offset);
  };
  put(40, band);
  put(113, path_row);
  put(180, "LANDSAT5");
  put(208, "TM");
  BandPlane plane;
  // Of the 204800 pixels the 102400 even ones are 0 in each band, so A + B and B are 0 there.
  for (std::size_t i = 0; i < plane.cells.size(); ++i)
    plane.cells[i] = static_cast<std::uint8_t>(i % 2 ? level : 0);
  return WriteBytes(path, quelvo::testing::BandFileBytes(h, plane));
}

TEST(QuelvoBands, NdviIsNdOfNirAndRedAndSaysWhatItMade) {
  TempDir dir;
  // Levels 16 and 76 give S = 92 and, for NIR first, (38760 + 92) div 184 = 211.
  const auto red = SceneBand(dir.file("b3.dat"), "3", 16);
  const auto nir = SceneBand(dir.file("b4.dat"), "4", 76);
  const ToolRun ndvi = Bands({"ndvi", "--red", red, "--nir", nir, "--out", dir.file("ndvi.dat")});
  ASSERT_EQ(ndvi.status, 0) << ndvi.err;
  // Half the pixels are 0 in both bands.
  EXPECT_NE(ndvi.out.find("NDVI = (B4 - B3) / (B4 + B3)"), std::string::npos) << ndvi.out;
  EXPECT_NE(ndvi.out.find("102400 pixels with A + B = 0"), std::string::npos) << ndvi.out;
  EXPECT_EQ(ndvi.out.find("note:"), std::string::npos);
  const std::string bytes = Contents(dir.file("ndvi.dat"));
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kBandFileSize));
  // Byte 512 is the first pixel, 0 in both bands, hence level 128; byte 513 is the second, with
  // the 211 worked out from 76 and 16.
  EXPECT_EQ(static_cast<unsigned char>(bytes[512]), 128);
  EXPECT_EQ(static_cast<unsigned char>(bytes[513]), 211);
  EXPECT_EQ(bytes.substr(40, 4), "NDVI");
  // The rest of the header comes from the NIR file.
  EXPECT_EQ(bytes.substr(180, 8), "LANDSAT5");

  // nd with the bands in that order is the same band but for its name.
  const ToolRun nd = Bands({"nd", nir, red, "--out", dir.file("nd.dat"), "--name=NDVI"});
  ASSERT_EQ(nd.status, 0) << nd.err;
  // Equal down to the last byte, so the index record must agree too: kind, name and the order of
  // the bands.
  EXPECT_EQ(Contents(dir.file("nd.dat")), bytes);

  // Swapped bands give a note, as the header tells which is which.
  const ToolRun swapped = Bands({"ndvi", "--red", nir, "--nir", red, "--out", dir.file("s.dat")});
  // The swap is pointed out but not refused.
  ASSERT_EQ(swapped.status, 0) << swapped.err;
  EXPECT_NE(swapped.out.find("note: in this scene's header red is band 3"), std::string::npos);

  const ToolRun ratio = Bands({"ratio", nir, red, "--out", dir.file("r.dat"), "--scale", "20"});
  ASSERT_EQ(ratio.status, 0) << ratio.err;
  // 76 / 16 = 4.75, times 20 is 95.
  EXPECT_EQ(static_cast<unsigned char>(Contents(dir.file("r.dat"))[513]), 95);
  EXPECT_NE(ratio.out.find("102400 pixels with B = 0"), std::string::npos) << ratio.out;
}

TEST(QuelvoBands, RefusesWhatCannotBeAnIndexAndWritesNothing) {
  TempDir dir;
  const auto a = SceneBand(dir.file("a.dat"), "4", 50);
  const auto b = SceneBand(dir.file("b.dat"), "3", 20);
  const auto other = SceneBand(dir.file("other.dat"), "3", 20, "225/063  ");
  // One line of pixels too many: 205312 + 512 = 205824 bytes, which must be refused although a
  // whole band could be read from it.
  const auto longer = WriteBytes(dir.file("long.dat"), Contents(a) + std::string(512, ' '));
  const auto text = WriteBytes(dir.file("notes.txt"), "a band, honestly\n");
  // Serves both as a band and as an output, which are refused at different places.
  std::filesystem::create_directory(dir.file("folder"));
  const auto out = dir.file("out.dat");
  const auto existing = WriteBytes(dir.file("existing.dat"), "mine");
  // Status 2 is expected where the command line is wrong, 1 where a file is. The "./a.dat" row has
  // another spelling of the path, so only device and inode can tell that it is the same file.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> said;  // in the error text
    std::string written;            // the file that must not appear or change
  };
  const Case cases[] = {
      {{"nd", a, other, "--out", out}, 1, {a, other, "two scenes", "path/row"}, out},
      {{"nd", a, longer, "--out", out}, 1, {longer, "205824 bytes, not 205312"}, out},
      {{"ratio", a, a, "--out", out}, 1, {a, "same file"}, out},
      {{"nd", a, dir.file("./a.dat"), "--out", out}, 1, {"same file"}, out},
      {{"nd", text, b, "--out", out}, 1, {text, "not a band file"}, out},
      {{"nd", a, dir.file("folder"), "--out", out}, 1, {"is a folder"}, out},
      {{"nd", a, dir.file("missing.dat"), "--out", out}, 1, {"missing.dat", "no such file"}, out},
      {{"nd", a, b, "--out", b}, 1, {b, "is one of the bands"}, b},
      {{"nd", a, b, "--out", existing}, 1, {"exists; not replaced (--force"}, existing},
      {{"nd", a, b, "--out", dir.file("folder")}, 1, {"is a folder"}, out},
      {{"nd", a, "--out", out}, 2, {"two band files"}, out},
      {{"ndvi", "--red", a, "--out", out}, 2, {"--nir"}, out},
      {{"ratio", a, b, "--out", out, "--scale", "0"}, 2, {"--scale"}, out},
      {{"nd", a, b, "--out", out, "--name", "NO NAME"}, 2, {"1 to 8"}, out},
      {{"nd", a, b}, 2, {"--out"}, out},
      {{"sum", a, b}, 2, {"unknown command sum"}, out},
  };
  for (const Case& c : cases) {
    // Taken before the run, so that one comparison covers both an output that must not appear and
    // a file that must keep its contents.
    const std::string before = Contents(c.written);
    const ToolRun r = Bands(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
    for (const auto& s : c.said) EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
    EXPECT_EQ(Contents(c.written), before) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  // Nothing left in the folder but what was there.
  EXPECT_EQ(quelvo::testing::FolderListing(dir.path()),
            (std::vector<std::string>{"a.dat", "b.dat", "existing.dat", "folder", "long.dat",
                                      "notes.txt", "other.dat"}));
  // --force replaces a file, never a band.
  EXPECT_EQ(Bands({"nd", a, b, "--out", existing, "--force"}).status, 0);
  // The four bytes "mine" have given way to a whole band file.
  EXPECT_EQ(Contents(existing).size(), static_cast<std::size_t>(kBandFileSize));
  // Without --force this would fail as an existing file; with it, only the test against the bands
  // can refuse.
  EXPECT_EQ(Bands({"nd", a, b, "--out", a, "--force"}).status, 1);
}

TEST(QuelvoBands, HelpNamesEveryCommand) {
  const ToolRun r = Bands({"--help"});
  EXPECT_EQ(r.status, 0);
  // The formula is looked for as well, since users need it to read a level.
  for (const char* word : {"ndvi --red", "nd A B", "ratio A B", "(510 A + S) div (2 S)"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace quelvo::bands
