/*
 * Runs the quelvo-points command in process through RunPoints and judges it by exit status, by the
 * text of both streams and by the files read back from a TempDir. The band files are synthetic:
 * their pixels follow a small formula, so strata, labels and counts can be worked out by hand and
 * compared in full. Within a test the order matters, since later commands read or refuse what
 * earlier ones wrote. ASSERT stands where the lines after it would make no sense after a failure,
 * EXPECT elsewhere.
 */
#include "checkpoints/points_tool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>

#include "checkpoints/points_file.h"
#include "scene/testing/band_fixture.h"

namespace quelvo::checkpoints {
namespace {

using testing::Contents;
using ::testing::HasSubstr;
using testing::TempDir;

struct ToolRun {
  int status;
  std::string out, err;
};

// args starts at the command word, with no program name before it. Every call has its own streams,
// so the text of one run can't turn up in the next.
ToolRun Points(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunPoints(args, out, err);
  return {status, out.str(), err.str()};
}

// A band file with a header naming a scene and the given pixels.
std::string WriteSceneBand(const std::string& path, const char* date,
                           const std::function<int(int x, int y)>& level) {
  HeaderBytes header;
  // Blanks go in first, because the two fields are copied without a terminator and the rest of the
  // header has to read as empty.
  header.fill(' ');
  std::memcpy(header.data() + kSatelliteField.offset, "LANDSAT5", 8);
  std::memcpy(header.data() + kCaptureDateField.offset, date, std::strlen(date));
  BandPlane plane;
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x)
      plane.at(x + 1, y + 1) = static_cast<std::uint8_t>(level(x, y));
  return testing::WriteBytes(path, testing::BandFileBytes(header, plane));
}

// Three classes in bands of columns, and a little of code 0.
int MapCode(int x, int y) {
  // Columns 0..199 give 1, 200..399 give 2, the rest 3. The corner of 4 by 2 pixels is cut out of
  // class 1, hence 8 pixels of code 0 and 80000 - 8 = 79992 of class 1. Changing this formula
  // changes the expected numbers in the tests below.
  return x < 4 && y < 2 ? 0 : 1 + x / 200;
}

// Follows one points file from the draw to its labels. The label step at the end needs the file
// that the --force run wrote again.
TEST(PointsTool, MakesThePointsAndTellsTheirNumberPerStratum) {
  TempDir dir;
  const std::string map = WriteSceneBand(dir.file("map.dat"), "870503", MapCode);
  const std::string points = dir.file("points.csv");
  const ToolRun run = Points({"make", map, "--out", points, "--total", "60", "--seed", "9"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Stratum 0 is held at its least number, 5. The other 55 points are shared by pixels: 21.483,
  // 21.485 and 12.03, rounded down to 21, 21 and 12. The one left over goes to the largest
  // fraction, stratum 2, which makes 22.
  EXPECT_EQ(run.out, map + ": 60 points drawn into " + points +
                         " (seed 9)\n"
                         "  stratum 0 (no category): 5 points of 8 pixels\n"
                         "  stratum 1: 21 points of 79992 pixels\n"
                         "  stratum 2: 22 points of 80000 pixels\n"
                         "  stratum 3: 12 points of 44800 pixels\n");
  const PointsFile file = ReadPointsFile(points);
  EXPECT_EQ(file.points.size(), 60u);
  EXPECT_EQ(file.scene, "satellite=LANDSAT5; date=870503");
  const std::string bytes = Contents(points);
  // The same again gives the same file; an existing file is kept without --force.
  const ToolRun again = Points({"make", map, "--out", points, "--total", "60", "--seed", "9"});
  // Status 1 and not 2: the command line is well formed, it is the file in the way that stops the
  // run.
  EXPECT_EQ(again.status, 1);
  EXPECT_THAT(again.err, HasSubstr(points + ": exists; not replaced (--force"));
  // The options are also spelled with "=" here, so equal bytes below show that both spellings mean
  // the same.
  ASSERT_EQ(Points({"make", map, "--out=" + points, "--total=60", "--seed=9", "--force"}).status,
            0);
  EXPECT_EQ(Contents(points), bytes);

  const ToolRun target = Points(
      {"make", map, "--out", dir.file("t.csv"), "--target-se", "0.02", "--users-accuracy", "0.9"});
  ASSERT_EQ(target.status, 0) << target.err;
  // With every user's accuracy 0.9 the weighted sum is sqrt(0.9 * 0.1) = 0.3, and (0.3 / 0.02)
  // squared is 225. Without the small allowance before rounding up, the error in the square root
  // could make it 226.
  EXPECT_THAT(target.out, HasSubstr(": 225 points drawn"));
  EXPECT_THAT(target.out,
              HasSubstr("225 points for a standard error of overall accuracy of 0.0200: "
                        "the 95 % interval is then about +-0.0400, about 4.0 in 100"));

  // Labels from a reference of the same scene: 1..6 kept, others 0.
  const std::string reference =
      WriteSceneBand(dir.file("truth.dat"), "870503", [](int x, int) { return x % 9; });
  const ToolRun label = Points({"label", points, "--from", reference});
  ASSERT_EQ(label.status, 0) << label.err;
  EXPECT_THAT(label.out, HasSubstr(points + ": 60 points labelled from " + reference + " ("));
  for (const CheckPoint& p : ReadPointsFile(points).points) {
    // Back from the column, counted from 1, to the formula's x: column 8 has code 7 and is
    // expected as 0, column 12 has code 2 and keeps it.
    const int code = (p.column - 1) % 9;
    EXPECT_EQ(p.reference, code <= 6 ? code : 0);
  }
}

// No label lost: label fills the points without a label only, and says
// what it kept; --replace replaces the hand labels and says how many.
TEST(PointsTool, LabelKeepsHandLabelsUnlessToldToReplaceThem) {
  TempDir dir;
  const std::string map = WriteSceneBand(dir.file("map.dat"), "870503", MapCode);
  const std::string reference =
      WriteSceneBand(dir.file("truth.dat"), "870503", [](int, int) { return 4; });
  const std::string points = dir.file("points.csv");
  ASSERT_EQ(Points({"make", map, "--out", points, "--total", "20"}).status, 0);
  PointsFile file = ReadPointsFile(points);
  file.points[0].reference = 2;
  // An unsure point has no code, yet it counts as already labelled: label must leave it alone just
  // like the point with code 2.
  file.points[1].unsure = true;
  WritePointsFile(points, file);
  const ToolRun fill = Points({"label", points, "--from", reference});
  ASSERT_EQ(fill.status, 0) << fill.err;
  // 20 points less the two marked by hand leave 18 to fill.
  EXPECT_EQ(fill.out, points + ": 18 points labelled from " + reference +
                          "; 2 points already labelled kept (--replace replaces them)\n");
  file = ReadPointsFile(points);
  EXPECT_EQ(file.points[0].reference, 2);
  EXPECT_TRUE(file.points[1].unsure);
  EXPECT_EQ(file.points[2].reference, 4);
  const ToolRun replace = Points({"label", points, "--from", reference, "--replace"});
  ASSERT_EQ(replace.status, 0) << replace.err;
  // The 20 earlier labels are the 18 filled by the run before, the hand label and the unsure mark.
  EXPECT_EQ(replace.out, points + ": 20 points labelled from " + reference +
                             "; 20 earlier labels replaced (--replace)\n");
  EXPECT_EQ(ReadPointsFile(points).Labelled(), 20);
}

// A class labels together: split into parts, each labelled apart, merged
// back; a point labelled differently in two parts is listed and left; a part
// of other points is refused with nothing written.
TEST(PointsTool, SplitAndMergeRoundTrip) {
  TempDir dir;
  const std::string map = WriteSceneBand(dir.file("map.dat"), "870503", MapCode);
  const std::string points = dir.file("P.csv");
  ASSERT_EQ(Points({"make", map, "--out", points, "--total", "30"}).status, 0);
  const PointsFile whole = ReadPointsFile(points);
  const ToolRun split = Points({"split", points, "--parts", "3"});
  ASSERT_EQ(split.status, 0) << split.err;
  std::vector<PointsFile> parts;
  // Gathers the point numbers over all three parts, while strata below starts afresh for each
  // part.
  std::set<int> numbers;
  for (int k = 1; k <= 3; ++k) {
    parts.push_back(ReadPointsFile(dir.file("P-" + std::to_string(k) + ".csv")));
    EXPECT_EQ(parts.back().scene, whole.scene);
    EXPECT_EQ(parts.back().points.size(), 10u);
    std::set<int> strata;
    for (const CheckPoint& p : parts.back().points) {
      EXPECT_TRUE(numbers.insert(p.number).second) << p.number;  // disjoint
      strata.insert(p.stratum);
    }
    EXPECT_EQ(strata.size(), 4u);  // every stratum (each has 3 points or more)
  }
  // No number came twice and the count equals the whole, so the parts together hold as many points
  // as were drawn.
  EXPECT_EQ(numbers.size(), whole.points.size());
  EXPECT_EQ(Points({"split", points, "--parts", "3"}).status, 1);  // parts are never replaced

  // The first part labelled 1, the second "?", the third left; a copy of the second says 5 at
  // its first point.
  for (CheckPoint& p : parts[0].points) p.reference = 1;
  for (CheckPoint& p : parts[1].points) p.unsure = true;
  // Copied after the unsure marks are set, so the copy differs from the second part at its first
  // point alone.
  PointsFile other = parts[1];
  other.points[0].unsure = false;
  other.points[0].reference = 5;
  WritePointsFile(dir.file("P-1.csv"), parts[0]);
  WritePointsFile(dir.file("P-2.csv"), parts[1]);
  WritePointsFile(dir.file("P-2b.csv"), other);
  const ToolRun merge = Points({"merge", points, dir.file("P-1.csv"), dir.file("P-2.csv"),
                                dir.file("P-2b.csv"), dir.file("P-3.csv")});
  ASSERT_EQ(merge.status, 0) << merge.err;
  const CheckPoint& c = parts[1].points[0];
  // The first part gives 10 labels. The second and its copy agree on 9 unsure marks, counted once
  // each, which makes 19. Their tenth point is the one in dispute, and the third part counts among
  // the 4 though it brings no label.
  EXPECT_EQ(merge.out, points +
                           ": 19 labels taken from 4 parts; 10 of 30 points labelled, 9 unsure\n"
                           "  1 point labelled differently, left as it was:\n"
                           "  point " +
                           std::to_string(c.number) + " (column " + std::to_string(c.column) +
                           ", line " + std::to_string(c.line) + "): ? in " + dir.file("P-2.csv") +
                           ", 5 in " + dir.file("P-2b.csv") + "\n");
  const PointsFile merged = ReadPointsFile(points);
  for (const CheckPoint& p : merged.points) {
    if (p.number == c.number) {
      // Neither answer wins, whichever part comes first on the command line: the point keeps the
      // blank state it had before the merge.
      EXPECT_FALSE(p.reference || p.unsure);
    }
  }

  // Points of another draw: refused, nothing written.
  const std::string before = Contents(points);
  // This draw has as many points, also numbered from 1 to 30, so a matching number is not enough
  // to make a point one of this file.
  ASSERT_EQ(
      Points({"make", map, "--out", dir.file("Q.csv"), "--total", "30", "--seed", "2"}).status, 0);
  const ToolRun foreign = Points({"merge", points, dir.file("Q.csv")});
  EXPECT_EQ(foreign.status, 1);
  EXPECT_NE(foreign.err.find("is not a point of " + points + "; nothing written"),
            std::string::npos)
      << foreign.err;
  EXPECT_EQ(Contents(points), before);
}

// First a table of runs that must leave out.csv unmade, then files that exist already and must
// stay as they are.
TEST(PointsTool, RefusesBadInputNamingTheFileAndWritesNothing) {
  TempDir dir;
  const std::string map = WriteSceneBand(dir.file("map.dat"), "870503", MapCode);
  // A valid map but for a single pixel, so the message has to find that very place.
  const std::string seven = WriteSceneBand(dir.file("seven.dat"), "870503",
                                           [](int x, int y) { return x == 3 && y == 1 ? 7 : 1; });
  // Each byte is a valid code, so only the size can be the reason for refusal.
  const std::string small = testing::WriteBytes(dir.file("small.dat"), std::string(1000, '\1'));
  const std::string other =
      WriteSceneBand(dir.file("other.dat"), "990101", [](int, int) { return 2; });
  const std::string out = dir.file("out.csv");
  // Status 2 marks a wrong command line, 1 a file that can't be used. The label row relies on
  // out.csv not being there, so no row before it may create it. The last row shows that --force
  // does not stretch to overwriting the map itself.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{}, 2, "no command"},
      {{"draw"}, 2, "unknown command draw"},
      {{"make", map}, 2, "--out POINTS.csv is missing"},
      {{"make", map, "--out", out, "--total", "0"}, 2, "--total needs a whole number from 1"},
      {{"make", map, "--out", out, "--total", "5", "--target-se", "0.02"}, 2, "not both"},
      {{"make", map, "--out", out, "--users-accuracy", "0.9"}, 2, "goes with --target-se"},
      {{"make", map, "--out", out, "--target-se", "0.02", "--users-accuracy", "0.9,0.8"},
       2,
       "or seven"},
      {{"make", seven, "--out", out},
       1,
       seven + ": not a category map: the pixel at line 2, column 4 holds 7"},
      {{"make", small, "--out", out}, 1, small + ": not a band file of this suite's scene size"},
      {{"make", dir.file("none.dat"), "--out", out}, 1, "none.dat: no such file"},
      {{"label", out, "--from", map}, 1, "out.csv: no such file"},
      {{"make", map, "--out", map, "--force"}, 1, map + ": is the map; not replaced"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Points(c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_THAT(run.err, HasSubstr(c.message));
    // Checked after each row, so that a stray file is blamed on the run that made it.
    EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
  }

  // A points file of another scene, and a broken one, are left as they are.
  const std::string points = dir.file("points.csv");
  ASSERT_EQ(Points({"make", map, "--out", points}).status, 0);
  const std::string before = Contents(points);
  // The reference holds code 2 throughout and would do as reference data: it is the date in its
  // header that stops the run.
  const ToolRun scene = Points({"label", points, "--from", other});
  EXPECT_EQ(scene.status, 1);
  EXPECT_THAT(scene.err, HasSubstr(other + ": its header names another scene than " + points +
                                   " (date differ); nothing written"));
  const std::string broken = testing::WriteBytes(
      dir.file("broken.csv"), "point,column,line,stratum,stratum_pixels,reference\n1,1,1,9,5,\n");
  const ToolRun bad = Points({"label", broken, "--from", map});
  EXPECT_EQ(bad.status, 1);
  EXPECT_THAT(bad.err, HasSubstr(broken + ": line 2: stratum 9 is outside the codes 0..6"));
  // Compared only now, so it covers the refused label run and the run on the broken file together.
  EXPECT_EQ(Contents(points), before);
  EXPECT_EQ(Points({"--help"}).status, 0);

  // A folder that is not there is said to be one.
  const ToolRun folder = Points({"make", map, "--out", dir.file("nofolder/x.csv")});
  EXPECT_EQ(folder.status, 1);
  EXPECT_THAT(folder.err, HasSubstr("x.csv: cannot be written: no such folder on the way"));
}

TEST(PointsTool, WritesOutWhatATerminalWouldObeyAndCountsInTheSingular) {
  TempDir dir;
  const std::string map = WriteSceneBand(dir.file("map.dat"), "870503", MapCode);
  // A point field made to retitle and clear the terminal, and a name that
  // is not UTF-8.
  const std::string hostile = testing::WriteBytes(
      dir.file("h\xe9.csv"),
      "point,column,line,stratum,stratum_pixels,reference\n1,1,1,\x1b]0;pwned\x07\x1b[2J,5,\n");
  const ToolRun run = Points({"label", hostile, "--from", map});
  EXPECT_EQ(run.status, 1);
  // The whole text is compared, so no raw control byte can slip through: the escape byte, the bell
  // and the stray byte in the file name each appear as four printable characters.
  EXPECT_EQ(run.err,
            "quelvo-points: " + dir.file("h\\xe9.csv") +
                ": line 2: stratum \"\\x1b]0;pwned\\x07\\x1b[2J\" is not a whole number\n");

  const std::string one = testing::WriteBytes(
      dir.file("one.csv"), "point,column,line,stratum,stratum_pixels,reference\n1,1,1,0,8,\n");
  // The map passes as a reference: it holds codes 1..3 and just four different values.
  const ToolRun label = Points({"label", one, "--from", map});
  ASSERT_EQ(label.status, 0) << label.err;
  EXPECT_EQ(label.out,
            one + ": 1 point labelled from " + map + " (1 read as 0: codes outside 1..6)\n");
}

}  // namespace
}  // namespace quelvo::checkpoints
