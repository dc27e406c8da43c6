/*
 * Puts small texts, header records and planes through the points file functions and compares the
 * results with values worked out by hand. Reading and writing are checked against each other: a
 * text is parsed, written and parsed again, and the two PointsFile values must be equal. Refusals
 * are checked through the PointsFileError caught, by its line, reason and printed message. The
 * remaining tests build header bytes for the scene comparison and planes of codes for the
 * labelling. Each test makes its own data, and those that need a disk use a TempDir.
 */
#include "checkpoints/points_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scene/errors.h"
#include "scene/testing/band_fixture.h"

namespace quelvo::checkpoints {
namespace {

using ::testing::HasSubstr;

const std::string kHeader = "point,column,line,stratum,stratum_pixels,reference\n";

// The input differs from the writer's form in column order, case ("Point"), line ends and a blank
// line, so equality at the end shows that the content survives and not merely the bytes.
TEST(PointsFile, ReadsWhatItWritesWithFurtherColumnsKeptAsTheyStand) {
  // A spreadsheet's file: byte-order mark, CRLF, columns in another order, a
  // quoted note holding a comma, a quote and a line end, a column of its own.
  const std::string text =
      "\xEF\xBB\xBF"
      "reference,Point,column,line,stratum,stratum_pixels,note,who\r\n"
      "3,1,10,20,2,5000,\"rice, \"\"young\"\"\nflooded\",ana\r\n"
      ",2,11,20,0,700,,\r\n"
      "\r\n"
      "0,3,512,400,2,5000,\"\",bo\r\n";
  const PointsFile file = ParsePointsCsv(text, "p.csv");
  // An ASSERT, because the lines below index the points and must not run on a shorter vector.
  ASSERT_EQ(file.points.size(), 3u);
  EXPECT_EQ(file.furtherColumns, (std::vector<std::string>{"note", "who"}));
  EXPECT_EQ(file.points[0].reference, 3);
  EXPECT_EQ(file.points[0].further, "\"rice, \"\"young\"\"\nflooded\",ana");
  // Two empty further fields still need their one joining comma; an empty string here would lose a
  // column when the row is written.
  EXPECT_EQ(file.points[1].further, ",");
  EXPECT_EQ(file.points[1].reference, std::nullopt);
  EXPECT_EQ(file.points[2].column, 512);
  // References 3 and 0 both count: 0 is a label ("none of the six"), and only the empty field of
  // point 2 is unlabelled.
  EXPECT_EQ(file.Labelled(), 2);
  EXPECT_EQ(file.Unlabelled(), 1);
  EXPECT_FALSE(file.scene);

  const std::string written = PointsCsv(file);
  EXPECT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
  // Point 2 ends in three commas after 700: one before the empty reference, then one before each
  // of the empty note and who.
  EXPECT_THAT(written, HasSubstr("point,column,line,stratum,stratum_pixels,reference,note,who\n"
                                 "1,10,20,2,5000,3,\"rice, \"\"young\"\"\nflooded\",ana\n"
                                 "2,11,20,0,700,,,\n"));
  // The line end inside the quoted note was a bare LF, so a CR found here could only come from the
  // row ends.
  EXPECT_EQ(written.find('\r'), std::string::npos);
  EXPECT_EQ(ParsePointsCsv(written, "again.csv"), file);
}

TEST(PointsFile, KeepsTheSceneAndWritesThroughTheCarefulWrite) {
  PointsFile file;
  // The comma in the date makes the writer quote the field; unquoted, the row would have one field
  // more than the header row and be refused on reading.
  file.scene = "satellite=LANDSAT5; date=1999,05";
  // The values go by position: number, column, line, stratum, stratumPixels, reference, further.
  // Reordering the members of CheckPoint would silently change what this row means.
  file.points.push_back({1, 5, 6, 1, 10, 4, {}});
  testing::TempDir dir;
  const std::string path = dir.file("points.csv");
  WritePointsFile(path, file);
  EXPECT_EQ(ReadPointsFile(path), file);
  EXPECT_THROW(WritePointsFile(dir.file("no/such/folder.csv"), file), QuelvoError);
  EXPECT_EQ(ReadPointsFile(path), file);
}

TEST(PointsFile, RefusesWhatIsNotAPointsFileNamingTheLine) {
  const std::string ok = "1,10,20,2,5000,3\n";
  const struct {
    std::string text;
    // 0 stands for a fault of the whole file, such as an empty text or strata that are too large
    // only when added up.
    int line;
    const char* reason;
  } cases[] = {
      {"", 0, "empty"},
      {"point;column;line;stratum;stratum_pixels;reference\n", 1, "semicolons"},
      {"point,column,line,stratum,reference\n", 1, "lacks the column stratum_pixels"},
      {"point,column,line,stratum,stratum_pixels,reference,point\n", 1, "twice"},
      {kHeader + ok + "2,513,20,2,5000,\n", 3, "column 513 is outside the scene"},
      {kHeader + ok + "2,5,0,2,5000,\n", 3, "line 0 is outside the scene"},
      {kHeader + ok + "2,5,6,7,5000,\n", 3, "stratum 7 is outside the codes 0..6"},
      {kHeader + ok + "2,5,6,2,5000,8\n", 3, "reference 8 is outside the codes 0..6"},
      {kHeader + ok + "2,5,6,2,5000,x\n", 3, "reference \"x\" is not a whole number"},
      {kHeader + ok + "2,5,6,2,,1\n", 3, "stratum_pixels is empty"},
      {kHeader + ok + "2,5,6,2,4999,1\n", 3,
       "stratum 2 has stratum_pixels 4999 here but 5000 on line 2"},
      {kHeader + ok + "1,5,6,2,5000,1\n", 3, "point 1 is there twice (also on line 2)"},
      {kHeader + ok + "2,10,20,2,5000,1\n", 3, "column 10, line 20 is there twice (also point 1"},
      {kHeader + "1,1,1,4,1,\n2,2,1,4,1,\n", 3, "stratum 4 has more points than its 1 pixels"},
      {kHeader + "1,1,1,4,200000,\n2,2,1,5,4801,\n", 0, "more than the scene's 204800"},
      {kHeader + ok + "2,5,6,2,5000,1,extra\n", 3, "7 fields, the header row 6"},
      {kHeader + "\"1,10,20,2,5000,3\n", 2, "quoted field is not closed"},
      {"point,column,line,stratum,stratum_pixels,reference,scene\n1,1,1,1,9,,a\n2,2,1,1,9,,b\n", 3,
       "its scene \"b\" differs from \"a\" on line 2"},
      // A number is one optional sign and digits, refused as it is written.
      {kHeader + ok + "2,5,6,+-0,5000,\n", 3, "stratum \"+-0\" is not a whole number"},
      {kHeader + ok + "2,5,6,+-5,5000,\n", 3, "stratum \"+-5\" is not a whole number"},
      {kHeader + ok + "2,5,6,2,5000,-+1\n", 3, "reference \"-+1\" is not a whole number"},
      {kHeader + ok + "2,5,6,2,5000,+-0\n", 3, "reference \"+-0\" is not a whole number"},
      {kHeader + ok + "--2,5,6,2,5000,\n", 3, "point \"--2\" is not a whole number"},
      {kHeader + ok + "2,5,6,2,5000,+\n", 3, "reference \"+\" is not a whole number"},
      // Shapes that cost memory far beyond their bytes in a reader that splits
      // the whole text first: each refused at its line, or passed over.
      {kHeader + std::string(100000, '\n') + "x\n", 100002, "point \"x\" is not a whole number"},
      {kHeader + std::string(50000, '\r') + "x\n", 50002, "point \"x\""},
      {kHeader + ok + "2" + std::string(100000, ',') + "\n", 3, "100001 fields, the header row 6"},
      {kHeader + ok + "\"a\"" + std::string(1000, ',') + "\"b\n\n\",\n", 3,
       "1002 fields, the header row 6"},
      {"point,column,line,stratum,stratum_pixels,reference" + std::string(251, ',') + "\n", 1,
       "the header row has 257 columns, more than the 256 a points file may have"},
  };
  for (const auto& c : cases) {
    // The exception is caught by hand, since EXPECT_THROW would show its type but not its line and
    // reason. ADD_FAILURE records an accepted text and lets the loop go on to the next case.
    try {
      ParsePointsCsv(c.text, "class.csv");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const PointsFileError& e) {
      EXPECT_EQ(e.file(), "class.csv");
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_THAT(e.reason(), HasSubstr(c.reason)) << c.text;
      EXPECT_THAT(e.what(), HasSubstr("class.csv: ")) << c.text;
    }
  }
  // Blank lines cost nothing: a points file with a million of them.
  const PointsFile blanks = ParsePointsCsv(kHeader + ok + std::string(1 << 20, '\n'), "b.csv");
  EXPECT_EQ(blanks.points.size(), 1u);
  // Signs as written before: one sign is taken.
  const PointsFile signs = ParsePointsCsv(kHeader + "+1, 10 ,20,-0,+5000, +3\n", "signs.csv");
  // The row also has blanks around 10 and before +3, which are trimmed, and "-0", which reads as
  // code 0.
  EXPECT_EQ(signs.points[0].stratum, 0);
  EXPECT_EQ(signs.points[0].reference, 3);

  testing::TempDir dir;
  EXPECT_THROW(ReadPointsFile(dir.file("missing.csv")), PointsFileError);
  // A folder exists but is not a regular file, so it takes another way to the same exception than
  // a missing name.
  EXPECT_THROW(ReadPointsFile(dir.path().string()), PointsFileError);
}

TEST(PointsFile, RefusesMorePointsThanTheScenesPixels) {
  std::string text = kHeader;
  for (int k = 0; k < kScenePixels; ++k)
    text += std::to_string(k + 1) + ',' + std::to_string(k % kBandWidth + 1) + ',' +
            std::to_string(k / kBandWidth + 1) + ",0,204800,\n";
  EXPECT_EQ(ParsePointsCsv(text, "census.csv").points.size(), 204800u);
  try {
    ParsePointsCsv(text + "204801,1,1,0,204800,\n", "more.csv");
    ADD_FAILURE() << "accepted";
  } catch (const PointsFileError& e) {
    EXPECT_EQ(e.line(), 204802);
    EXPECT_THAT(e.reason(), HasSubstr("more than 204800 points"));
  }
}

// A point field or scene text made to retitle and clear a terminal, a NUL and
// bytes that are not UTF-8: kept in reason(), written out in what().
TEST(PointsFile, TheMessageWritesOutWhatATerminalWouldObey) {
  const std::string hostile = "\x1b]0;pwned\x07\x1b[2J";
  // The text with a NUL is built with its length, 14, because a string made from the bare literal
  // would end at the NUL.
  const struct {
    std::string text, shown;
  } cases[] = {
      {kHeader + "1,1,1,1,9," + hostile + "\n",
       "class.csv: line 2: reference \"\\x1b]0;pwned\\x07\\x1b[2J\" is not a whole number"},
      {"point,column,line,stratum,stratum_pixels,reference,scene\n1,1,1,1,9,,a\n2,2,1,1,9,," +
           hostile + "\xe9\n",
       "class.csv: line 3: its scene \"\\x1b]0;pwned\\x07\\x1b[2J\\xe9\" differs from \"a\" on "
       "line 2"},
      {kHeader + std::string("1,1,1,1,9,a\0b\n", 14),
       "class.csv: line 2: reference \"a\\x00b\" is not a whole number"},
  };
  for (const auto& c : cases) {
    try {
      ParsePointsCsv(c.text, "class.csv");
      ADD_FAILURE() << "accepted: " << c.shown;
    } catch (const PointsFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.shown);
      // The set is built with length 2 so that it holds both ESC and NUL; each case must still
      // have one of them unescaped in reason().
      EXPECT_NE(e.reason().find_first_of(std::string("\x1b\0", 2)), std::string::npos);
    }
  }
}

// A blank header with three fields set. The bytes are copied without a terminator and without a
// length check, so date and weed must fit their fields; "" leaves a field blank.
HeaderBytes Header(const char* date, const char* weed) {
  HeaderBytes h;
  h.fill(' ');
  std::memcpy(h.data() + kSatelliteField.offset, "LANDSAT7", 8);
  std::memcpy(h.data() + kCaptureDateField.offset, date, std::strlen(date));
  std::memcpy(h.data() + kWeedField.offset, weed, std::strlen(weed));
  return h;
}

TEST(PointsFile, TellsTheSceneFromTheHeader) {
  const std::string tag = SceneTag(Header("990512", "2"));
  EXPECT_EQ(tag, "satellite=LANDSAT7; date=990512; thinning=2");
  EXPECT_TRUE(SceneFieldsThatDiffer(tag, Header("990512", "2")).empty());
  // The satellite is the same in both headers and so is not listed; the names come in the tag's
  // order.
  EXPECT_EQ(SceneFieldsThatDiffer(tag, Header("000101", "1")),
            (std::vector<std::string>{"date", "thinning"}));
  HeaderBytes blank;
  blank.fill(' ');
  EXPECT_EQ(SceneTag(blank), "");
  EXPECT_TRUE(SceneFieldsThatDiffer(tag, blank).empty());  // nothing to tell
  HeaderBytes odd = blank;
  odd[kSatelliteField.offset] = '\x83';  // Shift-JIS bytes are kept as %XX
  // The semicolon is printable but separates fields in a tag, so it too must come out escaped, as
  // %3B.
  odd[kSatelliteField.offset + 1] = ';';
  EXPECT_EQ(SceneTag(odd), "satellite=%83%3B");
  // The tag holds escapes and the header raw bytes; they count as equal only if both are brought
  // to the same form first.
  EXPECT_TRUE(SceneFieldsThatDiffer(SceneTag(odd), odd).empty());

  // (30 * 2)^2 / 10000 = 0.36; with a blank thinning, 30^2 / 10000 = 0.09.
  EXPECT_DOUBLE_EQ(*PixelHectares(30, Header("", "2")), 0.36);
  EXPECT_DOUBLE_EQ(*PixelHectares(30, Header("", "")), 0.09);
  EXPECT_FALSE(PixelHectares(0, blank));
  EXPECT_FALSE(PixelHectares(-30, blank));
  // Within what a scene's pixel can be: up to 10 km.
  EXPECT_DOUBLE_EQ(*PixelHectares(10000, blank), 10000.0);
  for (const double metres : {1e200, 10000.5, double{HUGE_VAL}, double{NAN}})
    EXPECT_FALSE(PixelHectares(metres, blank)) << metres;
}

TEST(PointsFile, LabelsFromAReferenceKeepingOnlyTheSixCategories) {
  PointsFile file;
  for (int k = 0; k < 4; ++k) file.points.push_back({k + 1, k + 1, 1, 1, 10, 5, {}});
  BandPlane reference;
  const int codes[] = {3, 0, 7, 8};
  // at() takes column and line from 1, like the points, so point k + 1 meets codes[k].
  for (int k = 0; k < 4; ++k) reference.at(k + 1, 1) = static_cast<std::uint8_t>(codes[k]);
  // Every point has a hand label (5): only --replace replaces them.
  const Filled replaced = LabelFromReference(file, reference, true);
  // The count is of labels overwritten, whatever the new code is: the three that became 0 are
  // included.
  EXPECT_EQ(replaced.replaced, 4);
  EXPECT_EQ(file.points[0].reference, 3);
  for (int k = 1; k < 4; ++k) EXPECT_EQ(file.points[k].reference, 0);
}

// No label lost: a fill takes only the points without a label; a hand label
// and "?" stay unless replaced, and "?" is read and written as such.
TEST(PointsFile, FillsOnlyUnlabelledPointsAndKeepsUnsure) {
  const PointsFile file = ParsePointsCsv(
      "point,column,line,stratum,stratum_pixels,reference\n"
      "1,1,1,1,10,2\n2,2,1,1,10,?\n3,3,1,1,10,\n4,4,1,1,10, ? \n",
      "p.csv");
  EXPECT_EQ(file.Labelled(), 1);
  // Point 4's " ? " is trimmed before it is compared, so it counts along with point 2.
  EXPECT_EQ(file.Unsure(), 2);
  EXPECT_EQ(file.Unlabelled(), 1);
  EXPECT_TRUE(file.points[1].unsure);
  EXPECT_FALSE(file.points[1].reference);
  // One reference and two "?": an unsure point counts as work done by hand, which a fill must not
  // discard unasked.
  EXPECT_EQ(HandLabels(file), 3);
  EXPECT_NE(PointsCsv(file).find("\n2,2,1,1,10,?\n"), std::string::npos);
  EXPECT_EQ(ParsePointsCsv(PointsCsv(file), "again.csv"), file);

  BandPlane reference;
  for (int k = 1; k <= 4; ++k) reference.at(k, 1) = 4;
  // The fill changes its argument, so each of the two runs gets its own copy of the parsed file.
  PointsFile fill = file;
  const Filled f = LabelFromReference(fill, reference);
  EXPECT_EQ(f.filled, 1);
  EXPECT_EQ(f.replaced, 0);
  EXPECT_EQ(fill.points[0].reference, 2);
  EXPECT_TRUE(fill.points[1].unsure);
  EXPECT_EQ(fill.points[2].reference, 4);
  PointsFile all = file;
  const Filled g = LabelFromReference(all, reference, true);
  // Point 3 had no label and counts as filled even with replace; the other three count as
  // replaced, so the two counts add up to the four points.
  EXPECT_EQ(g.filled, 1);
  EXPECT_EQ(g.replaced, 3);
  for (const CheckPoint& p : all.points) {
    EXPECT_EQ(p.reference, 4);
    // The mark must go when a reference is set, or a point would be labelled and unsure at once.
    EXPECT_FALSE(p.unsure);
  }
}

}  // namespace
}  // namespace quelvo::checkpoints
