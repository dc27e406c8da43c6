// End-to-end runs of quelvo-assess over band files written in the test.
#include "assess/assess_tool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "checkpoints/points_tool.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

using testing::TempDir;

// The exit status and both streams of one run, kept as text so that a test can compare whole
// outputs, which also catches a line too many.
struct RunResult {
  int status;
  std::string out, err;
};

// Runs the tool in process, without a program name in args: the first argument that is no option
// is the reference. Each call has fresh streams, so a test may run the tool several times without
// mixing outputs. What was written in which order between out and err is lost.
RunResult Assess(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunAssess(args, out, err);
  return {status, out.str(), err.str()};
}

using testing::Contents;

// What follows a map's figures where the reference holds cloud (7).
constexpr char kCloudLeft[] = "; no category where the reference is 7: ";

// Reference: the left half class 1, the right half class 2, the bottom 100
// lines cloud (7, not assessed): 2 x 256 x 300 = 153,600 assessed pixels.
int Reference(int x, int y) {
  // The line is tested before the column, so the cloud covers both halves: (10, 300) gives 7, not
  // 1. Each class keeps 256 x 300 = 76,800 pixels and the cloud has 512 x 100 = 51,200, the
  // figures the expectations below are worked from.
  return y >= 300 ? 7 : x < 256 ? 1 : 2;
}

// Gives every test its own folder with the same three bands. The leading :: is needed: inside
// quelvo the bare name testing finds the project's own testing namespace, not GoogleTest's.
class AssessTool : public ::testing::Test {
 protected:
  // Runs before each test. A file added here also changes the count of files expected in
  // CodesOutsideTheCategoriesAssessedAsNoCategory.
  void SetUp() override {
    reference = testing::WriteBand(dir.file("truth.dat"), Reference);
    // The cloud becomes 0 and is not copied as 7, because a map holding a code above 6 is refused,
    // not scored.
    perfect = testing::WriteBand(dir.file("perfect.dat"),
                                 [](int x, int y) { return y >= 300 ? 0 : Reference(x, y); });
    // Columns 0..127 of class 1 left without category: 128 x 300 = 38,400
    // errors. Rows: 1 -> 38,400 + 38,400; 2 -> 76,800. Columns: 1 -> 38,400,
    // 2 -> 76,800. N = 153,600, d = 115,200, S = 76,800 * 38,400 + 76,800^2.
    partial = testing::WriteBand(dir.file("partial.dat"), [](int x, int y) {
      // The column is tested first, so columns 0..127 are 0 in the cloud lines as well: 128 x 100
      // = 12,800 cloud pixels without category. The other 384 x 100 = 38,400 are called 3, which
      // costs nothing by default and counts as wrong under --other-as-none.
      return x < 128 ? 0 : Reference(x, y) == 7 ? 3 : Reference(x, y);
    });
  }
  TempDir dir;
  // Full paths, as given on the command line; the tool repeats them as they stand at the start of
  // its lines and CSV rows, so the expected texts are built from them.
  std::string reference, perfect, partial;
};

// In the CSV row of partial, the producer's accuracy of 1 is 38,400 / 76,800 = 0.5 and its user's
// accuracy 38,400 / 38,400 = 1. The fields of 3..6 are empty, since no assessed pixel has these
// codes in either band; the 3 that partial paints lies on the cloud.
TEST_F(AssessTool, OneSummaryLinePerMapAndTheCsv) {
  const std::string csv = dir.file("marks.csv");
  const RunResult r = Assess({reference, perfect, partial, "--csv", csv});
  EXPECT_EQ(r.status, 0) << r.err;
  // Empty also because the headers of the fixture's bands give no cause for a scene warning.
  EXPECT_EQ(r.err, "");
  // kappa of partial: (N d - S) / (N^2 - S) = 0.6.
  // The cloud (7) of the bottom 100 lines: perfect leaves all 51,200 pixels
  // without category, partial only its 128 columns of code 0.
  EXPECT_EQ(r.out, perfect + ": overall accuracy 1.0000 (153600/153600), kappa 1.0000" +
                       kCloudLeft + "51200/51200\n" + partial +
                       ": overall accuracy 0.7500 (115200/153600), kappa 0.6000" + kCloudLeft +
                       "12800/51200\n");
  // A byte-order mark first, for the spreadsheets.
  EXPECT_EQ(
      Contents(csv),
      "\xEF\xBB\xBF"
      "map,assessed,correct,overall_accuracy,kappa,other_codes,"
      "producers_accuracy_1,producers_accuracy_2,producers_accuracy_3,"
      "producers_accuracy_4,producers_accuracy_5,producers_accuracy_6,"
      "users_accuracy_1,users_accuracy_2,users_accuracy_3,users_accuracy_4,"
      "users_accuracy_5,users_accuracy_6,reference_7_pixels,reference_7_no_category,"
      "matching_accuracy,matching\n" +
          perfect +
          ",153600,153600,1.0000,1.0000,not_assessed,1.0000,1.0000,,,,,1.0000,1.0000,,,,,51200,"
          "51200,1.0000,\n" +
          partial +
          ",153600,115200,0.7500,0.6000,not_assessed,0.5000,1.0000,,,,,1.0000,1.0000,,,,,51200,"
          "12800,0.7500,\n");
}

TEST_F(AssessTool, AColourMixUpIsNamedAndTheScoreStaysAsPainted) {
  // Class 1 painted in the colour of 2 and the other way round, but for
  // columns 0..63 of class 1 (19,200 right).
  const std::string swapped = testing::WriteBand(dir.file("swapped.dat"), [](int x, int y) {
    // Taking the reference's code from 3 turns 1 into 2 and 2 into 1. The cloud lines must be
    // dealt with first, as 3 - 7 would be no code at all.
    return y >= 300 ? 0 : x < 64 ? 1 : 3 - Reference(x, y);
  });
  const std::string csv = dir.file("marks.csv");
  // Matching raises swapped from 0.125 to (57,600 + 76,800) / 153,600 = 0.875, far past the 5
  // points that name an exchange. The second map is the counterexample: its errors are pixels
  // without category, which no renaming of colours puts right, so its line gets no such ending.
  const RunResult r = Assess({reference, swapped, partial, "--csv", csv});
  EXPECT_EQ(r.status, 0) << r.err;
  // Matched: 57,600 of class 1 and 76,800 of class 2.
  // Rows 76,800 each, columns 96,000 and 57,600: pe = 0.5, kappa =
  // (0.125 - 0.5) / 0.5.
  EXPECT_EQ(r.out, swapped + ": overall accuracy 0.1250 (19200/153600), kappa -0.7500" +
                       kCloudLeft +
                       "51200/51200; colours look exchanged with the reference's codes "
                       "(1<->2): overall accuracy 0.8750 if matched\n" +
                       partial + ": overall accuracy 0.7500 (115200/153600), kappa 0.6000" +
                       kCloudLeft + "12800/51200\n");
  const std::string written = Contents(csv);
  // The end of the first row and the start of the next: cloud pixels, those left without category,
  // the accuracy if matched and the exchange. Joining the two rows shows that the exchange is the
  // last field.
  EXPECT_NE(written.find(",51200,51200,0.8750,1<->2\n" + partial + ","), std::string::npos)
      << written;
  // The best matching of partial is the map as painted, so its accuracy is repeated and the last
  // field stays empty.
  EXPECT_NE(written.find(",51200,12800,0.7500,\n"), std::string::npos) << written;
}

TEST_F(AssessTool, CodesOutsideTheCategoriesAssessedAsNoCategory) {
  // The cloud assessed too: perfect leaves it without category, partial only
  // columns 0..127 (12,800), calling the rest 3. Rows 0 / 1 / 2: 51,200 /
  // 76,800 / 76,800; columns 0 / 1 / 2 / 3: 51,200 / 38,400 / 76,800 /
  // 38,400. N = 204,800, d = 128,000, S = 51,200^2 + 76,800 * 38,400 +
  // 76,800^2: kappa = (N d - S) / (N^2 - S) = 15 / 31.
  const std::string csv = dir.file("fair.csv");
  // An option may stand before the reference, too; the parser takes options at any place up to a
  // "--".
  const RunResult r = Assess({"--other-as-none", reference, perfect, partial, "--csv", csv});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string fair = ", codes outside 1..6 assessed as no category";
  // The cloud counts still end the line, although these pixels are now part of the accuracy: they
  // are counted apart from the confusion matrix and do not depend on the option.
  EXPECT_EQ(r.out, perfect + ": overall accuracy 1.0000 (204800/204800), kappa 1.0000" + fair +
                       kCloudLeft + "51200/51200\n" + partial +
                       ": overall accuracy 0.6250 (128000/204800), kappa 0.4839" + fair +
                       kCloudLeft + "12800/51200\n");
  const std::string written = Contents(csv);
  // rfind from position 0 can match only at the start, so this tests a prefix without searching
  // the whole text.
  EXPECT_EQ(written.rfind("\xEF\xBB\xBFmap,", 0), 0u);
  EXPECT_NE(written.find("\n" + partial + ",204800,128000,0.6250,0.4839,no_category,"),
            std::string::npos)
      << written;
  // Nothing else is left in the folder (the temporary file is gone).
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
    ++files;
  // The three bands of the fixture and fair.csv.
  EXPECT_EQ(files, 4);
}

TEST_F(AssessTool, AFailingMapIsNamedAndTheOthersAreStillScored) {
  const std::string band =
      testing::WriteBand(dir.file("band4.dat"), [](int x, int) { return x == 9 ? 77 : 2; });
  // 600 bytes are more than the 512 of a header, so the file is refused for its incomplete plane,
  // not for lacking a header.
  const std::string shortFile = testing::WriteBytes(dir.file("short.dat"), std::string(600, '\1'));
  const std::string csv = dir.file("marks.csv");
  // The bad maps stand before, between and after the good ones, so a loop that stopped at a
  // failure would lose a line. The order of the arguments is the order of the lines expected in
  // each stream.
  const RunResult r = Assess({"--csv=" + csv, reference, dir.file("missing.dat"), perfect, band,
                              shortFile, partial, dir.path().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "quelvo-assess: " + dir.file("missing.dat") + ": no such file\n" +
                "quelvo-assess: " + band +
                ": not a category map: the pixel at line 1, column 10 holds 77 (a "
                "category map holds 0..6)\n" +
                "quelvo-assess: " + shortFile + ": not a band file: it ends before 205312 bytes\n" +
                "quelvo-assess: " + dir.path().string() + ": is a folder, not a band file\n");
  EXPECT_EQ(r.out, perfect + ": overall accuracy 1.0000 (153600/153600), kappa 1.0000" +
                       kCloudLeft + "51200/51200\n" + partial +
                       ": overall accuracy 0.7500 (115200/153600), kappa 0.6000" + kCloudLeft +
                       "12800/51200\n");
  const std::string written = Contents(csv);
  EXPECT_NE(written.find("\n" + perfect + ","), std::string::npos);
  EXPECT_NE(written.find("\n" + partial + ","), std::string::npos);
  // A refused map gets no row, not even an empty one; the exit status and err alone tell of it.
  EXPECT_EQ(written.find("band4"), std::string::npos);
}

TEST_F(AssessTool, AMapOfAnotherSceneIsScoredWithAWarning) {
  // Headers as the programs write them: the first band's, here with the
  // path/row and date of the scene (the reference's are blank but for these).
  const auto withHeader = [&](const std::string& name, const std::string& pathRow,
                              const std::string& date, int (*code)(int, int)) {
    // Filled with spaces first, so that each field not set below counts as blank and is left out
    // of the comparison of scenes.
    HeaderBytes header;
    header.fill(' ');
    // Nothing pads or cuts the text here: a string longer than its field would run into the bytes
    // after it, so the callers pass texts already padded with spaces.
    std::copy(pathRow.begin(), pathRow.end(), header.begin() + kPathRowField.offset);
    std::copy(date.begin(), date.end(), header.begin() + kCaptureDateField.offset);
    BandPlane plane;
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < kBandWidth; ++x) plane.line(y)[x] = static_cast<std::uint8_t>(code(x, y));
    return testing::WriteBytes(dir.file(name), testing::BandFileBytes(header, plane));
  };
  // Captures nothing, and must not: withHeader takes a plain function pointer, to which only a
  // lambda without captures converts.
  const auto code = [](int x, int y) { return Reference(x, y) == 7 ? 0 : Reference(x, y); };
  const std::string truth = withHeader("t.dat", "214/065  ", "230512 ", Reference);
  // The path/row agrees and the blank date is not compared, so this map must give no warning,
  // although its header is not equal to the reference's.
  const std::string same = withHeader("same.dat", "214/065  ", "       ", code);
  const std::string other = withHeader("other.dat", "215/066  ", "230601 ", code);
  const RunResult r = Assess({truth, same, other});
  // A warning leaves the exit status at 0, unlike a failure.
  EXPECT_EQ(r.status, 0);
  // The fields are named in the order of the tool's own table, path/row before date, whatever
  // their place in the header.
  EXPECT_EQ(r.err, "quelvo-assess: warning: " + other + ": its header names another scene than " +
                       truth + " (path/row, date differ)\n");
  EXPECT_NE(r.out.find(other + ": overall accuracy 1.0000"), std::string::npos) << r.out;
}

TEST_F(AssessTool, UndefinedFiguresAndAReferenceWithNothingToAssess) {
  const std::string clouds = testing::WriteUniformBand(dir.file("clouds.dat"), 8);
  const RunResult r = Assess({clouds, perfect});
  // Nothing to assess: refused, nothing scored.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quelvo-assess: " + clouds +
                       ": not reference data: no pixel holds a code 1..6 (a band of levels?)\n");
  EXPECT_EQ(r.out, "");

  // One file may serve as reference and map at once. With a single code in both, chance agreement
  // is 1 and kappa would be 0 / 0, hence "undefined"; all 512 x 400 = 204,800 pixels are assessed.
  const std::string ones = testing::WriteUniformBand(dir.file("ones.dat"), 1);
  EXPECT_EQ(Assess({ones, ones}).out,
            ones +
                ": overall accuracy 1.0000 (204800/204800), kappa undefined (chance "
                "agreement is 1)\n");
}

// A reference band file is refused where it cannot be one, by quelvo-assess
// and by quelvo-points label alike, with exit status 1 and nothing written:
// a band of levels (more than 16 different values, even with pixels of 1..6)
// and a file without a pixel of 1..6. Sixteen codes are still a reference.
TEST_F(AssessTool, AReferenceThatCannotBeOneIsRefusedEverywhere) {
  const std::string map = dir.file("map.dat");
  testing::WriteBand(map, [](int x, int) { return 1 + x / 256; });
  const std::string points = dir.file("points.csv");
  std::ostringstream made, none;
  // Asserted, not just expected, because each label run below needs this points file.
  ASSERT_EQ(checkpoints::RunPoints({"make", map, "--out", points, "--total", "10"}, made, none), 0);
  const std::string before = Contents(points);
  // The limits are met from both sides: x % 17 gives 0..16, one value too many, and x % 16 gives
  // 0..15, just allowed. (x + y) % 204 does hold 1..6, so it is refused for its 204 values alone,
  // while 7 + x % 3 has few values but none of the six. The accepted case must stay last: it
  // writes marks.csv, which the refused cases expect not to exist.
  const struct {
    const char* name;
    std::function<int(int, int)> level;
    std::string reason;  // empty: a reference
  } cases[] = {
      {"levels.dat", [](int x, int y) { return (x + y) % 204; },
       "not reference data: it holds 204 different values, a map of codes at most 16 (a band of "
       "levels?)"},
      {"seventeen.dat", [](int x, int) { return x % 17; },
       "not reference data: it holds 17 different values, a map of codes at most 16"},
      {"no_category.dat", [](int x, int) { return 7 + x % 3; },
       "not reference data: no pixel holds a code 1..6 (a band of levels?)"},
      {"sixteen.dat", [](int x, int) { return x % 16; }, ""},
  };
  for (const auto& c : cases) {
    // Hides the fixture's member of the same name for the rest of the loop body.
    const std::string reference = testing::WriteBand(dir.file(c.name), c.level);
    const std::string csv = dir.file("marks.csv");
    const RunResult assess = Assess({reference, map, "--csv", csv});
    std::ostringstream out, err;
    const int label = checkpoints::RunPoints({"label", points, "--from", reference}, out, err);
    if (c.reason.empty()) {
      EXPECT_EQ(assess.status, 0) << assess.err;
      EXPECT_EQ(label, 0) << err.str();
      continue;
    }
    EXPECT_EQ(assess.status, 1) << c.name;
    // Searched for as a part of the text, so a reason may be given without its ending, as for
    // seventeen.dat.
    EXPECT_NE(assess.err.find(reference + ": " + c.reason), std::string::npos) << assess.err;
    EXPECT_EQ(assess.out, "") << c.name;
    EXPECT_FALSE(std::filesystem::exists(csv)) << c.name;
    EXPECT_EQ(label, 1) << c.name;
    EXPECT_NE(err.str().find(reference + ": " + c.reason), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("; nothing written"), std::string::npos) << err.str();
    // A refused reference must leave the points file byte for byte as the make run wrote it.
    EXPECT_EQ(Contents(points), before) << c.name;
  }
}

TEST_F(AssessTool, TheReferenceMustBeReadable) {
  const RunResult r = Assess({dir.file("nothing.dat"), perfect, "--csv", dir.file("m.csv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // No second line about the CSV file: the run ends at the reference, before the step that reports
  // a CSV not written because no map was scored.
  EXPECT_EQ(r.err, "quelvo-assess: " + dir.file("nothing.dat") + ": no such file\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("m.csv")));
}

TEST_F(AssessTool, WrongCommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The names need not exist, since the command line is judged before any file is touched. "--csv"
  // fails as the last argument, with nothing after it to take, and "--csv=" because the name after
  // the equals sign is empty.
  const Case cases[] = {
      {{}, "no reference file"},
      {{"truth.dat"}, "no map to score"},
      {{"truth.dat", "a.dat", "--csv"}, "--csv needs a file name"},
      {{"--csv=", "truth.dat", "a.dat"}, "--csv needs a file name"},
      {{"truth.dat", "-x", "a.dat"}, "unknown option -x"},
      {{"--points", "p.csv", "--other-as-none", "a.dat"},
       "--other-as-none is for a reference band file, not --points"},
  };
  for (const Case& c : cases) {
    const RunResult r = Assess(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quelvo-assess: " + c.err + " (see --help)\n");
    EXPECT_EQ(r.out, "");
  }
  const RunResult help = Assess({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, AssessHelpText());
  // After "--" a name may start with a dash.
  std::filesystem::copy_file(perfect, dir.file("-dash.dat"));
  const auto previous = std::filesystem::current_path();
  // The name must begin with the dash itself, which a path with a folder in front would not, so
  // the run happens inside the folder. The working folder belongs to the whole process and is put
  // back below for the tests that follow.
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(Assess({"truth.dat", "--", "-dash.dat"}).out,
            "-dash.dat: overall accuracy 1.0000 (153600/153600), kappa 1.0000" +
                std::string(kCloudLeft) + "51200/51200\n");
  std::filesystem::current_path(previous);
}

TEST_F(AssessTool, TheCsvNeverReplacesAnInputOrAFileThatIsNotCsv) {
  const std::string before = Contents(partial);
  const std::string notes = testing::WriteBytes(dir.file("notes.txt"), "my notes");
  struct Case {
    std::string csv, why;
  };
  // Inputs are recognised by device and inode before the name is looked at, so partial.dat is
  // refused as a map and not for its ending. notes.txt is no input and falls to the rule about
  // names.
  const Case cases[] = {
      {partial, "is one of the maps; not replaced"},
      {reference, "is the reference; not replaced"},
      {notes, "exists and its name does not end in .csv; not replaced"},
  };
  for (const Case& c : cases) {
    const RunResult r = Assess({reference, perfect, partial, "--csv", c.csv});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quelvo-assess: " + c.csv + ": " + c.why + "\n");
    // The target is judged before any band is read, so a teacher does not see scores and then a
    // refusal.
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Contents(partial), before);
  EXPECT_EQ(Contents(notes), "my notes");
  // Without a scored map an earlier CSV file is kept.
  const std::string earlier = testing::WriteBytes(dir.file("earlier.csv"), "marks");
  // The one map is missing, so both lines appear: the map's failure, then the CSV file's.
  const RunResult none = Assess({reference, dir.file("gone.dat"), "--csv", earlier});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "quelvo-assess: " + dir.file("gone.dat") + ": no such file\n" +
                          "quelvo-assess: " + earlier + ": not written, no map was scored\n");
  EXPECT_EQ(Contents(earlier), "marks");
  // An earlier CSV file is replaced.
  const std::string csv = testing::WriteBytes(dir.file("OLD.CSV"), "old");
  // The ending is compared without regard to case, so OLD.CSV counts as a CSV file and is
  // replaced.
  EXPECT_EQ(Assess({reference, perfect, "--csv", csv}).status, 0);
  EXPECT_EQ(Contents(csv).rfind("\xEF\xBB\xBFmap,", 0), 0u);
  // A folder that does not exist.
  const RunResult r = Assess({reference, perfect, "--csv", dir.file("no/marks.csv")});
  EXPECT_EQ(r.status, 1);
  // A missing target is no failure in itself, as a new file is the usual case; the folder is
  // looked at after that, and gives this reason.
  EXPECT_EQ(r.err,
            "quelvo-assess: " + dir.file("no/marks.csv") + ": cannot be written: no such folder\n");
}

// Anything but a regular file of exactly one band is refused by name, as a
// map (the other maps are still scored) and as the reference, and nothing is
// read from a device or a pipe, so neither can hang the tool.
TEST_F(AssessTool, OnlyWholeBandFilesAreRead) {
  namespace fs = std::filesystem;
  const std::string fifo = dir.file("pipe.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A writer that has written something: a read would not wait, but get it.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  // Opened for reading and writing, so the test needs no second process at the other end; it stays
  // open through all the cases to keep the four bytes in the pipe.
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "abcd", 4), 4);
  // A link to itself, its target being relative to the link's own folder.
  fs::create_symlink("loop.dat", dir.file("loop.dat"));
  fs::create_symlink("gone.dat", dir.file("dangling.dat"));
  struct Case {
    std::string path, why;
  };
  // The two sizes miss by little: 205,312 + 4 = 205,316 bytes, and one byte less than a band. A
  // name of 300 letters is longer than the 255 bytes common file systems allow, and a path that
  // goes on below perfect.dat uses a file as a folder.
  const Case cases[] = {
      {testing::WriteBytes(dir.file("long.dat"), Contents(perfect) + "abcd"),
       "not a band file: it goes on past 205312 bytes (205316)"},
      {testing::WriteBytes(dir.file("short.dat"), Contents(perfect).substr(1)),
       "not a band file: it ends before 205312 bytes"},
      {"/dev/zero", "not a band file: a device, not a regular file"},
      {fifo, "not a band file: a pipe, not a regular file"},
      {dir.path().string(), "is a folder, not a band file"},
      {dir.file("loop.dat"), "too many symbolic links on the way (a loop of links?)"},
      {dir.file("dangling.dat"), "a symbolic link to a file that does not exist"},
      {dir.file("no/map.dat"), "no such folder on the way to the file"},
      {perfect + "/map.dat", "a name on the way to the file is not a folder"},
      {dir.file(std::string(300, 'm') + ".dat"), "the name is too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string error = "quelvo-assess: " + c.path + ": " + c.why + "\n";
    // The refused file comes before the good map, so the line for perfect shows that the loop went
    // on.
    const RunResult asMap = Assess({reference, c.path, perfect});
    EXPECT_EQ(asMap.status, 1);
    EXPECT_EQ(asMap.err, error);
    EXPECT_EQ(asMap.out.rfind(perfect + ": overall accuracy 1.0000", 0), 0u) << asMap.out;
    const RunResult asReference = Assess({c.path, perfect});
    EXPECT_EQ(asReference.status, 1);
    EXPECT_EQ(asReference.err, error);
    EXPECT_EQ(asReference.out, "");
  }
  ::close(writer);
}

// The CSV file goes only where it harms nothing, also through links, and a
// target it cannot take is refused with its reason before any map is scored.
TEST_F(AssessTool, TheCsvTargetIsCheckedWhereItLeads) {
  namespace fs = std::filesystem;
  // Not named on any command line below, so the check against the inputs cannot protect it; the
  // rules on names and size must.
  const std::string student = testing::WriteBand(dir.file("student.dat"), Reference);
  const std::string band = Contents(student), truth = Contents(reference);
  fs::create_symlink("student.dat", dir.file("marks.csv"));
  fs::create_symlink("y.dat", dir.file("x.csv"));
  fs::create_symlink(reference, dir.file("truth.csv"));
  // A hard link is no link to follow: the path is a regular file whose name ends in .csv. What
  // gives it away is its size of exactly one band together with a start that is not that of the
  // tool's CSV text.
  fs::create_hard_link(student, dir.file("copy.csv"));
  fs::create_directory(dir.file("out.csv"));
  // Looking at a link itself succeeds each time, so the system reports no loop here; the tool
  // follows the link by hand and gives up with ELOOP after its own limit of hops.
  fs::create_symlink("loop.csv", dir.file("loop.csv"));
  // Taken once all links and folders are made, so that any difference afterwards comes from the
  // runs.
  const auto listing = testing::FolderListing(dir.path());
  struct Case {
    std::string csv, why;
  };
  const Case cases[] = {
      {dir.file("marks.csv"),
       "is a symbolic link to " + student + ", whose name does not end in .csv; not replaced"},
      {dir.file("x.csv"), "is a symbolic link to " + dir.file("y.dat") +
                              ", whose name does not end in .csv; not written"},
      {dir.file("truth.csv"), "is the reference; not replaced"},
      {dir.file("copy.csv"), "has the size of a band file; not replaced"},
      {dir.file("out.csv"), "is a folder; not replaced"},
      {"/dev/null", "is a device; not replaced"},
      {dir.file("loop.csv"),
       "cannot be written: too many symbolic links on the way (a loop of links?)"},
      {dir.file(std::string(300, 'c') + ".csv"), "cannot be written: the name is too long"},
      {perfect + "/marks.csv", "cannot be written: a name on the way to the file is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    const RunResult r = Assess({reference, perfect, "--csv", c.csv});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quelvo-assess: " + c.csv + ": " + c.why + "\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Contents(student), band);
  EXPECT_EQ(Contents(reference), truth);
  EXPECT_EQ(testing::FolderListing(dir.path()), listing);  // no y.dat, no temporary file
  // A link to a CSV file is written through, and stays a link.
  const std::string earlier = testing::WriteBytes(dir.file("earlier.csv"), "marks");
  fs::create_symlink("earlier.csv", dir.file("latest.csv"));
  EXPECT_EQ(Assess({reference, perfect, "--csv", dir.file("latest.csv")}).status, 0);
  // The resolved path is what gets replaced; replacing the name given would have put a file in the
  // link's place and left earlier.csv as it was.
  EXPECT_TRUE(fs::is_symlink(dir.file("latest.csv")));
  EXPECT_EQ(Contents(earlier).rfind("\xEF\xBB\xBFmap,", 0), 0u);  // a byte-order mark first
}

// Run as an ordinary user (the superuser may read and write anything).
TEST_F(AssessTool, RefusedPermissionsAreNamed) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads and writes any file";
  namespace fs = std::filesystem;
  const std::string locked = testing::WriteBand(dir.file("locked.dat"), Reference);
  fs::permissions(locked, fs::perms::none);
  const std::string readOnly = testing::WriteBytes(dir.file("read-only.csv"), "marks");
  fs::permissions(readOnly, fs::perms::owner_read);
  fs::create_directory(dir.file("closed"));
  // Searching the folder stays allowed, so the missing marks.csv is found to be missing and the
  // refusal comes from the check for write permission. Reading stays allowed for the listing at
  // the end.
  fs::permissions(dir.file("closed"), fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    std::vector<std::string> args;
    std::string named, why, out;
  };
  const std::string scored = perfect + ": overall accuracy 1.0000 (153600/153600), kappa 1.0000" +
                             kCloudLeft + "51200/51200\n";
  // The same locked band in both roles: as a map it costs its own line alone, as the reference it
  // stops the run with nothing scored. The CSV cases have good inputs, so the target alone makes
  // them fail.
  const Case cases[] = {
      {{reference, locked, perfect}, locked, "permission denied", scored},
      {{locked, perfect}, locked, "permission denied", ""},
      {{reference, perfect, "--csv", readOnly},
       readOnly,
       "cannot be written: permission denied",
       ""},
      {{reference, perfect, "--csv", dir.file("closed/marks.csv")},
       dir.file("closed/marks.csv"),
       "cannot be written: permission denied",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const RunResult r = Assess(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quelvo-assess: " + c.named + ": " + c.why + "\n");
    EXPECT_EQ(r.out, c.out);
  }
  EXPECT_EQ(Contents(readOnly), "marks");
  // No temporary file may be left in the folder either.
  EXPECT_TRUE(testing::FolderListing(dir.file("closed")).empty());
  fs::permissions(dir.file("closed"), fs::perms::owner_all);
}

}  // namespace
}  // namespace quelvo
