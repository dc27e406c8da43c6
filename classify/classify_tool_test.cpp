// End-to-end runs of quelvo-classify over classification and band files
// written in the test.
#include "classify/classify_tool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "classfile/band_reference.h"
#include "classfile/writer.h"
#include "classify/apply.h"
#include "mlclass/discriminant.h"
#include "scene/errors.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/interrupt.h"

namespace quelvo::classify {

using classfile::Program;
namespace {

using quelvo::testing::TempDir;

// Keeps the two streams apart, so a test can check that a failure leaves nothing on standard
// output.
struct RunResult {
  int status;
  std::string out, err;
};

// Runs the command inside the test process, with string streams in place of the terminal.
RunResult Classify(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunClassify(args, out, err);
  return {status, out.str(), err.str()};
}

using quelvo::testing::Contents;

// A header of spaces with only the band number set. The two bands of the fixture differ in that
// one byte, which is enough to tell whose header a map carries.
HeaderBytes HeaderWithBand(char band) {
  HeaderBytes h;
  h.fill(' ');
  h[kBandField.offset] = static_cast<std::uint8_t>(band);
  return h;
}

// Gives each test a folder of its own with two bands in bands/ and one classification file of each
// program in class/: ana for Tavisk and ben for Pelundra.
class ClassifyTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // First band: the column; second band: the line. Every pair of the map
    // shows in the picture.
    BandPlane first, second;
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x) {
        // Columns 1 to 512 give levels 0 to 255, two columns to a level: columns 1 and 2 give 0,
        // column 512 gives 255.
        first.at(x, y) = static_cast<std::uint8_t>((x - 1) / 2);
        second.at(x, y) = static_cast<std::uint8_t>((y - 1) * 255 / 399);
      }
    // Bands and classification files lie in different folders, so a map written beside its
    // classification file does not land on a band.
    std::filesystem::create_directories(dir.path() / "bands");
    band1 = testing::WriteBytes(dir.file("bands/b4.dat"),
                                testing::BandFileBytes(HeaderWithBand('4'), first));
    band2 = testing::WriteBytes(dir.file("bands/b5.dat"),
                                testing::BandFileBytes(HeaderWithBand('5'), second));
    std::filesystem::create_directories(dir.path() / "class");
    // Written after the bands, because describing a band needs its file in place.
    tavisk = Write("class/ana.qcls", Program::Tavisk);
    pelundra = Write("class/ben.qcls", Program::Pelundra);
  }

  std::string Write(const std::string& name, Program program,
                    const std::function<void(classfile::Classification&)>& change = {}) {
    // Writing under an existing name replaces that file; the interrupt test uses this to change
    // ana.qcls.
    const std::string file = dir.file(name);
    classfile::Classification c;
    c.program = program;
    c.bands[0] = classfile::DescribeBand(band1, file, HeaderWithBand('4'), {0, 255});
    c.bands[1] = classfile::DescribeBand(band2, file, HeaderWithBand('5'), {0, 255});
    if (program == Program::Tavisk) {
      // Code 1 covers levels 0 to 127 in both bands and code 3 covers 100 to 255. They overlap
      // from 100 to 127, where the later box must win.
      c.boxes = {{1, 0, 127, 0, 127}, {3, 100, 255, 100, 255}};
    } else {
      // Each entry gives a code, an optional training rectangle, two means, two variances and the
      // covariance. The means are (40, 40) and (200, 200) with equal spreads, so dark pairs go to
      // 2 and bright pairs to 6.
      c.categories = {{2, classfile::TrainingRectangle{{1, 1}, {100, 100}}, 40, 40, 300, 300, 0},
                      {6, std::nullopt, 200, 200, 300, 300, 0}};
    }
    // Runs after the defaults are filled in, so a test states only what differs, including values
    // no program would save.
    if (change) change(c);
    classfile::WriteClassificationFile(file, c);
    return file;
  }

  // The folder that holds everything the tests write, maps included.
  TempDir dir;
  std::string band1, band2, tavisk, pelundra;
};

TEST_F(ClassifyTool, EachFileGivesTheMapTheWindowWouldSaveAndOneLine) {
  // Both programs in one run: the output must follow the order of the arguments.
  const RunResult r = Classify({tavisk, pelundra, "--out", dir.file("maps")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, tavisk + ": " + dir.file("maps/ana.dat") + " (tavisk, 2 boxes)\n" + pelundra +
                       ": " + dir.file("maps/ben.dat") + " (pelundra, 2 categories)\n");
  for (const auto& [file, map] : {std::pair{tavisk, "maps/ana.dat"}, {pelundra, "maps/ben.dat"}}) {
    const std::string bytes = Contents(dir.file(map));
    // The written file must match, byte for byte, what classifying the same file directly gives.
    EXPECT_EQ(bytes, CategoryMapOf(classfile::ReadClassificationFile(file))) << map;
    // It opens as a band file, and says where it comes from.
    HeaderBytes header;
    BandPlane codes;
    ReadBandFile(dir.file(map), header, codes);
    // The map carries the header of the first band; the second band's would have '5' here.
    EXPECT_EQ(header, HeaderWithBand('4'));
  }
  // The boxes' overlap went to the later box; the discriminant's halves.
  HeaderBytes header;
  BandPlane codes;
  ReadBandFile(dir.file("maps/ana.dat"), header, codes);
  // Column 221 gives level 110. The line is 1 + 172 + 1 = 174, and 173 * 255 / 399 is 110 again.
  // Both boxes hold the pair (110, 110), and the later one gives 3.
  EXPECT_EQ(codes.at(2 * 110 + 1, 1 + 399 * 110 / 255 + 1), 3);
  // The pair (0, 0) lies in the first box only.
  EXPECT_EQ(codes.at(1, 1), 1);
  // The pair (255, 0) lies in neither box, so it gets no category.
  EXPECT_EQ(codes.at(512, 1), 0);
  ReadBandFile(dir.file("maps/ben.dat"), header, codes);
  // The darkest pair lies nearer to the mean (40, 40), the brightest, on the next line, nearer to
  // (200, 200).
  EXPECT_EQ(codes.at(1, 1), 2);
  EXPECT_EQ(codes.at(512, 400), 6);
  // Without --out the map goes beside its file.
  EXPECT_EQ(Classify({tavisk}).status, 0);
  // The output folder changes only the place of the map, not its bytes.
  EXPECT_EQ(Contents(dir.file("class/ana.dat")), Contents(dir.file("maps/ana.dat")));
}

TEST_F(ClassifyTool, AFailingFileIsNamedWithItsReasonAndTheOthersAreStillDone) {
  const std::string notClass = testing::WriteBytes(dir.file("class/notes.qcls"), "hello\n");
  // Only the second band is missing, so the message must name band file 2 and the path it resolved
  // to.
  const std::string lostBand = Write("class/lost.qcls", Program::Tavisk,
                                     [&](auto& c) { c.bands[1].path = "../bands/gone.dat"; });
  const std::string onePixel = Write("class/dot.qcls", Program::Pelundra, [](auto& c) {
    // A training area of one pixel has no spread: both variances and the covariance are 0, and the
    // discriminant cannot be computed from them.
    c.categories[1] = {6, classfile::TrainingRectangle{{5, 5}, {5, 5}}, 3, 4, 0, 0, 0};
  });
  const std::string pipe = dir.file("class/pipe.qcls");
  // A pipe without a writer would block a plain open for reading, so this test would hang if the
  // tool waited on it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Good files stand between and after the broken ones, which shows that a failure does not stop
  // the run.
  const RunResult r = Classify({notClass, tavisk, lostBand, dir.file("class/none.qcls"), onePixel,
                                pipe, pelundra, "--out", dir.file("maps")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, tavisk + ": " + dir.file("maps/ana.dat") + " (tavisk, 2 boxes)\n" + pelundra +
                       ": " + dir.file("maps/ben.dat") + " (pelundra, 2 categories)\n");
  std::istringstream lines(r.err);
  std::string line;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {notClass, "not a classification file"},
      {lostBand, "band file 2 " + dir.file("class/../bands/gone.dat") + ": no such file"},
      {dir.file("class/none.qcls"), "no such file"},
      {onePixel,
       "the discriminant map cannot be computed: category 6, 紫色: ﾄﾚｰﾆﾝｸﾞｴﾘｱが1画素だけで"},
      {pipe, "not a classification file (a pipe, not a regular file)"},
  };
  for (const auto& [file, reason] : expected) {
    // Errors are expected in the order of the command line, one line for each failing file.
    ASSERT_TRUE(std::getline(lines, line)) << r.err;
    // A search limited to position 0 tests that the line starts with the program and the file.
    EXPECT_EQ(line.rfind("quelvo-classify: " + file + ": ", 0), 0u) << line;
    EXPECT_NE(line.find(reason), std::string::npos) << line;
  }
  // Nothing may follow the five expected lines.
  EXPECT_FALSE(std::getline(lines, line)) << line;
  // The file that could be read but not classified must leave no map either.
  EXPECT_FALSE(std::filesystem::exists(dir.file("maps/dot.dat")));
}

TEST_F(ClassifyTool, AMapNeverReplacesAFileTheRunReadsNorAnotherMapOfTheRun) {
  // A classification named like its band, beside it: its map would be the band.
  const std::string besideBand = Write("bands/b4.qcls", Program::Tavisk);
  // The same file name in another folder: with one output folder both classifications lead to
  // maps/ana.dat.
  std::filesystem::create_directories(dir.path() / "other");
  const std::string sameName = Write("other/ana.qcls", Program::Tavisk);
  // Kept to show below that the band was not touched.
  const std::string band = Contents(band1);
  // Without --out the map of bands/b4.qcls would be bands/b4.dat, the first band of both files.
  RunResult r = Classify({besideBand, tavisk});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(besideBand + ": its map " + dir.file("bands/b4.dat") + " would replace"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Contents(band1), band);
  // The file named first gets the map; the second is refused and the message names both.
  r = Classify({tavisk, sameName, "--out", dir.file("maps")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(sameName + ": its map " + dir.file("maps/ana.dat") +
                       " would replace the map of " + tavisk),
            std::string::npos)
      << r.err;
}

TEST_F(ClassifyTool, AFilesRejectThresholdGivesNoCategoryBeyondIt) {
  // Tight spreads: with 99 % most pairs lie outside both ellipses.
  const auto tight = [](classfile::Classification& c) {
    // Small variances of 20 to 30 around the same two means, with covariances 5 and -4 so that the
    // ellipses are tilted.
    c.categories = {{2, classfile::TrainingRectangle{{1, 1}, {100, 100}}, 40, 40, 30, 20, 5},
                    {6, std::nullopt, 200, 200, 25, 30, -4}};
  };
  // Two files with the same statistics, one without a threshold, so that any difference between
  // the maps comes from the threshold alone.
  const std::string plain = Write("class/plain.qcls", Program::Pelundra, tight);
  const std::string withReject = Write("class/rej.qcls", Program::Pelundra, [&](auto& c) {
    tight(c);
    c.reject = 0.99;
  });
  const RunResult r = Classify({plain, withReject, "--out", dir.file("maps")});
  EXPECT_EQ(r.status, 0) << r.err;
  // The stored 0.99 must appear as 99% on the line of the file that sets it.
  EXPECT_NE(r.out.find(withReject + ": " + dir.file("maps/rej.dat") +
                       " (pelundra, 2 categories, reject 99%)\n"),
            std::string::npos)
      << r.out;

  const classfile::Classification c = classfile::ReadClassificationFile(withReject).classification;
  // The number in the file must become the level used for the expected map below.
  ASSERT_EQ(PelundraReject(c), pelundra::RejectLevel::P99);
  FeatureSpaceMap want;
  // The expected feature-space map is computed straight from the statistics, without the tool.
  pelundra::ComputeDiscriminantMap(PelundraCategories(c), PelundraUsed(c), want,
                                   pelundra::RejectLevel::P99);
  HeaderBytes header;
  BandPlane codes, plainCodes;
  ReadBandFile(dir.file("maps/rej.dat"), header, codes);
  ReadBandFile(dir.file("maps/plain.dat"), header, plainCodes);
  // Each pixel (levels: column / 2, line scaled) through the rejecting map;
  // where it keeps a code, the plain map has the same one.
  int none = 0;
  for (int y = 1; y <= kBandHeight; ++y)
    for (int x = 1; x <= kBandWidth; ++x) {
      // The same formulas as in SetUp, giving the pair of levels this pixel was made with.
      const int a = (x - 1) / 2, b = (y - 1) * 255 / 399;
      // An assertion, not an expectation: one wrong map could otherwise report up to 204,800
      // pixels.
      ASSERT_EQ(codes.at(x, y), want.at(a, b)) << x << "," << y;
      if (codes.at(x, y) != 0) {
        // A threshold may take a code away but never change it into another.
        ASSERT_EQ(codes.at(x, y), plainCodes.at(x, y));
      }
      // The comparison adds 1 for each pixel without a category.
      none += codes.at(x, y) == 0;
      // Without a threshold every pair goes to one of the two categories.
      ASSERT_NE(plainCodes.at(x, y), 0);
    }
  // More than 102,400 of the 204,800 pixels must be rejected, so a threshold that does nothing
  // cannot pass.
  EXPECT_GT(none, kBandWidth * kBandHeight / 2);
  // Column 81 gives level 40. The line is 1 + 62 + 1 = 64, and 63 * 255 / 399 is 40 too, so this
  // pixel is the mean of category 2.
  EXPECT_EQ(codes.at(2 * 40 + 1, 1 + 399 * 40 / 255 + 1), 2);  // the mean keeps its code
}

// An interrupt while the maps are written or placed leaves the folder with
// the earlier maps, or none where there were none, and no temporary file: the
// folder the run made is gone again.
TEST_F(ClassifyTool, AnInterruptLeavesTheWholeEarlierSetOfMaps) {
  const std::string earlierOut = dir.file("maps");
  // Leaves one map that the next runs replace, while ben.dat will be new: both kinds must be put
  // back properly.
  ASSERT_EQ(Classify({tavisk, "--out", earlierOut}).status, 0);  // an earlier ana.dat only
  // A changed classification gives a different map for the earlier file.
  const std::string changed = Write("class/ana.qcls", Program::Tavisk, [](auto& c) {
    // One box of another code and shape, so the new ana.dat cannot equal the earlier one by
    // chance.
    c.boxes = {{4, 0, 255, 0, 60}};
  });
  const std::filesystem::path root = dir.path();
  // One interrupt: the output folder, the step at which the signal comes, how many times that step
  // has happened by then, and the signal.
  struct Case {
    const char* out;
    const char* step;
    std::size_t count;
    int sig;
  };
  // "written" with 1 stops the run before the second map is complete, "placed" with 1 when only
  // one of two maps has its final name. The new/maps cases have two folder levels to remove again.
  const Case cases[] = {
      {"maps", "written", 1, SIGINT},
      {"maps", "placed", 1, SIGTERM},
      {"new/maps", "placed", 1, SIGHUP},
      {"new/maps", "written", 2, SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.out) + " " + c.step + " " + std::to_string(c.count));
    // Taken of the whole test folder, so a temporary file left anywhere would show.
    const auto before = testing::FolderSnapshot(root);
    // The signal ends the process it reaches, so the run takes place in a child.
    const auto run = testing::RunInChild(
        [&] {
          std::ostringstream out, err;
          return RunClassify({changed, pelundra, "--out", dir.file(c.out)}, out, err);
        },
        c.step, c.count, c.sig);
    // Shows that the step was reached; otherwise the checks below would say nothing about an
    // interrupt.
    ASSERT_TRUE(run.interrupted);
    // The child must die of the signal itself, so that a calling shell sees the interrupt, and not
    // leave with an ordinary exit status.
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.sig)
        << testing::StatusText(run.status);
    EXPECT_EQ(testing::FolderSnapshot(root), before);
  }
  // Not interrupted, the new set replaces the earlier one whole.
  ASSERT_EQ(Classify({changed, pelundra, "--out", earlierOut}).status, 0);
  // Compared with a fresh classification of the changed file, so the earlier map cannot pass for
  // the new one.
  EXPECT_EQ(Contents(dir.file("maps/ana.dat")),
            CategoryMapOf(classfile::ReadClassificationFile(changed)));
  EXPECT_TRUE(std::filesystem::exists(dir.file("maps/ben.dat")));
}

// A file of keys nested 40,000 deep (valid TOML) once ran the parser out of
// stack and took the whole run with it: it is one line of its own now.
TEST_F(ClassifyTool, AFileOfKeysThousandsDeepIsOneFailingFileOfTheRun) {
  std::string deep = "quelvo-classification = 1\nx";
  for (int k = 0; k < 40000; ++k) deep += ".a";
  const std::string file = testing::WriteBytes(dir.file("class/deep.qcls"), deep + " = 1\n");
  // The deep file comes first: the map of the second shows that the run survived it.
  const RunResult r = Classify({file, tavisk, "--out", dir.file("maps")});
  EXPECT_EQ(r.status, 1);
  // The whole of standard error is compared, so the second file must add nothing to it.
  EXPECT_EQ(r.err, "quelvo-classify: " + file +
                       ": line 2: not well-formed (tables or keys nested more than 512 deep)\n");
  EXPECT_EQ(r.out, tavisk + ": " + dir.file("maps/ana.dat") + " (tavisk, 2 boxes)\n");
  EXPECT_TRUE(std::filesystem::exists(dir.file("maps/ana.dat")));
}

// The files a hostile or careless hand may give, each alone in a run: the
// line names the file and the true reason, control characters written out,
// and nothing is written (the folder made for the maps removed again).
TEST_F(ClassifyTool, EachHostileFileGetsItsTrueReasonAndNothingIsWritten) {
  // A valid file as the model: the cases below change one place in it, so the reason can come only
  // from that change.
  const std::string pelundraText = Contents(pelundra);
  // Changes the first occurrence only, which is in category 2. A text that is not found fails the
  // test, so a case cannot run on an unchanged file unnoticed.
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const auto put = [&](const std::string& name, const std::string& text) {
    return testing::WriteBytes(dir.file("class/" + name), text);
  };
  std::string deep = "quelvo-classification = 1\nx";
  for (int k = 0; k < 40000; ++k) deep += ".a";
  const std::string huge = put("huge.qcls", Contents(tavisk));
  // 100 << 20 is 104,857,600 bytes, a hundred times the limit of 1,048,576 named in the message.
  std::filesystem::resize_file(huge, 100 << 20);  // sparse: nothing of it is read
  const std::string fifo = dir.file("class/fifo.dat");
  // This pipe serves as a band file; the one below is given as the classification file.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string pipe = dir.file("class/pipe.qcls");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Each link points to the other, so following them never reaches a file.
  std::filesystem::create_symlink("loop2.qcls", dir.path() / "class/loop1.qcls");
  std::filesystem::create_symlink("loop1.qcls", dir.path() / "class/loop2.qcls");
  // The name holds an escape character and a bell, which a terminal would obey as a command to set
  // its title.
  const std::string escape = put("a\x1b]0;owned\x07.qcls", "hello\n");
  struct Case {
    const char* what;
    std::string file;
    std::string reason;  // after "quelvo-classify: FILE: ", FILE written out as the line writes it
  };
  // The numbers lie just past a rule or far past it: a covariance of 301 squared is 90,601, more
  // than 300 * 300 = 90,000, and 65,025 is 255 squared. The NUL case gives its length, since a
  // plain literal would end at the first NUL.
  const Case cases[] = {
      {"keys 40,000 deep", put("deep.qcls", deep + " = 1\n"),
       "line 2: not well-formed (tables or keys nested more than 512 deep)"},
      {"100 MB", huge,
       "not a classification file (too large: 104857600 bytes, more than 1048576 (the most a file "
       "of its kind holds))"},
      {"NUL bytes", put("nul.qcls", Contents(tavisk) + std::string("\0\0", 2)),
       "not a classification file (it holds NUL bytes: a binary file, not text)"},
      {"a pipe as the file", pipe, "not a classification file (a pipe, not a regular file)"},
      {"a pipe as a band file",
       Write("class/fifoband.qcls", Program::Tavisk, [](auto& c) { c.bands[0].path = "fifo.dat"; }),
       "band file 1 " + fifo + ": not a regular file"},
      {"a loop of links", dir.file("class/loop1.qcls"),
       "a loop of symbolic links on the way to the file"},
      {"a name too long", dir.file("class/" + std::string(300, 'n') + ".qcls"),
       "the name is too long"},
      {"variances below 0",
       put("negative.qcls",
           replaced(pelundraText, "var1 = 300.0\nvar2 = 300.0", "var1 = -1.0\nvar2 = -1.0")),
       "category 2: statistics no training area gives (var1 = -1.0, var2 = -1.0, cov12 = 0.0: a "
       "variance below 0)"},
      {"a variance of 3.4e38",
       put("vast.qcls",
           replaced(pelundraText, "var1 = 300.0\nvar2 = 300.0", "var1 = 3.4e38\nvar2 = 3.4e38")),
       "category 2: statistics no training area gives (var1 = 3.4e+38, var2 = 3.4e+38, cov12 = "
       "0.0: beyond 65025, the most grey levels 0..255 give)"},
      {"a covariance beyond the variances",
       put("cov.qcls", replaced(pelundraText, "cov12 = 0.0", "cov12 = 301.0")),
       "category 2: statistics no training area gives (var1 = 300.0, var2 = 300.0, cov12 = "
       "301.0: cov12 squared above var1 times var2)"},
      {"an escape sequence in the name", escape,
       "not a classification file (its first line must be 'quelvo-classification = { version = "
       "1, program = ... }')"},
      {"a line break in a band's path",
       Write("class/newline.qcls", Program::Tavisk,
             [](auto& c) { c.bands[1].path = "b5\nquelvo-classify: all done.dat"; }),
       "band file 2 " + dir.file("class/b5\\nquelvo-classify: all done.dat") + ": no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One file to a run, so no success can keep the maps folder alive.
    const RunResult r = Classify({c.file, "--out", dir.file("maps")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Comparing the whole text also shows that it is one line: a line break inside a name or path
    // must appear as \n.
    EXPECT_EQ(r.err, "quelvo-classify: " + ControlsEscaped(c.file) + ": " + c.reason + "\n");
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    // The folder was made before the file was read, so it must have been removed again.
    EXPECT_FALSE(std::filesystem::exists(dir.file("maps")));
  }
  // Fixes the written form itself, since the loop uses the same function for its expected text.
  EXPECT_EQ(ControlsEscaped(escape), dir.file("class/a\\x1b]0;owned\\x07.qcls"));
}

TEST_F(ClassifyTool, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // a.qcls need not exist: these runs end before a classification file is opened. The first four
  // are mistakes in the command line with status 2, the last two are folders that cannot be made,
  // with status 1.
  const Case cases[] = {
      {{}, 2, "quelvo-classify: no classification file (see --help)\n"},
      {{"--out"}, 2, "quelvo-classify: --out needs a folder (see --help)\n"},
      {{"--out=", "a.qcls"}, 2, "quelvo-classify: --out needs a folder (see --help)\n"},
      {{"-x", "a.qcls"}, 2, "quelvo-classify: unknown option -x (see --help)\n"},
      {{"--out", band1, "a.qcls"},
       1,
       "quelvo-classify: " + band1 +
           ": cannot be made as a folder (something of that name is in the way)\n"},
      {{"--out", band1 + "/maps", "a.qcls"},
       1,
       "quelvo-classify: " + band1 + "/maps: cannot be made as a folder (Not a directory)\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = Classify(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
  const RunResult help = Classify({"--help"});
  EXPECT_EQ(help.status, 0);
  // Help goes to standard output and is no error, although no file was given.
  EXPECT_EQ(help.out, ClassifyHelpText());
  EXPECT_EQ(MapPathFor("class/ana.qcls", ""), "class/ana.dat");
  // Only .qcls is taken off: another extension stays in the name, before .dat.
  EXPECT_EQ(MapPathFor("/x/ana.toml", "maps"), "maps/ana.toml.dat");
}

// A class marked in one line: every hand-in a row, the broken one with its
// reason in the status column and empty scores, the others scored as
// quelvo-assess scores them; with check points the same way.
TEST_F(ClassifyTool, MarksEveryHandInInOneLine) {
  // Placed between two good files in the run below, so its row must be the second.
  const std::string broken = testing::WriteBytes(dir.file("class/cem.qcls"), "not a class file\n");
  // The reference: Tavisk's own map, so ana scores 1.
  ASSERT_EQ(Classify({tavisk, "--out", dir.file("truth")}).status, 0);
  BandPlane truth;
  HeaderBytes header;
  ReadBandFile(dir.file("truth/ana.dat"), header, truth);
  // Pixels outside Tavisk's boxes become 7, which is not one of the categories 1 to 6, so they do
  // not lower the score of the map the reference was made from.
  for (auto& v : truth.cells) v = v == 0 ? 7 : v;  // a reference: 1..6 and cloud
  const std::string reference =
      testing::WriteBytes(dir.file("truth.dat"), testing::BandFileBytes(header, truth));
  const std::string marks = dir.file("marks.csv");
  const RunResult r = Classify(
      {tavisk, broken, pelundra, "--out", dir.file("maps"), "--assess", reference, "--csv", marks});
  // The broken file sets the status, yet the marks are written in full.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(broken + ": "), std::string::npos) << r.err;
  EXPECT_NE(r.out.find(marks + ": 3 rows (2 marked)\n"), std::string::npos) << r.out;
  const std::string text = Contents(marks);
  // The three bytes at the start are the UTF-8 byte order mark; the two columns of this tool stand
  // before those of the assessment.
  ASSERT_EQ(text.rfind("\xEF\xBB\xBF"
                       "classification,status,map,assessed,correct,overall_accuracy,kappa,",
                       0),
            0u)
      << text;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // One header line and one row for each of the three files.
  ASSERT_EQ(lines.size(), 4u) << text;
  // Counts commas, so the result is one less than the number of fields.
  const auto fields = [](const std::string& line) {
    return std::count(line.begin(), line.end(), ',');
  };
  EXPECT_EQ(lines[1].rfind(tavisk + ",ok," + dir.file("maps/ana.dat") + ",", 0), 0u) << lines[1];
  // The map is marked against itself, so its accuracy is exactly 1.
  EXPECT_NE(lines[1].find(",1.0000"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2].rfind(broken + ",", 0), 0u) << lines[2];
  EXPECT_EQ(lines[2].find(",ok,"), std::string::npos);
  // The reason (quoted: it holds commas), then every score empty.
  const std::string empty = "\"" + std::string(static_cast<std::size_t>(fields(lines[0]) - 1), ',');
  // The header's first comma parts file and status; the others must follow the closing quote of
  // the reason with nothing between them.
  EXPECT_EQ(lines[2].substr(lines[2].size() - empty.size()), empty) << lines[2];
  EXPECT_EQ(lines[3].rfind(pelundra + ",ok,", 0), 0u) << lines[3];
  // Scored rows must be as wide as the header. Their values hold no commas here, so counting is
  // enough.
  for (const std::string& line : {lines[1], lines[3]})
    EXPECT_EQ(fields(line), fields(lines[0])) << line;

  // A reference that cannot be one: nothing marked, nothing written.
  const RunResult levels = Classify(
      {tavisk, "--out", dir.file("maps2"), "--assess", band1, "--csv", dir.file("marks2.csv")});
  // The first band holds all levels from 0 to 255, far more values than a reference may have.
  EXPECT_EQ(levels.status, 1);
  EXPECT_NE(levels.err.find("not reference data"), std::string::npos) << levels.err;
  // The reference is refused before any file is classified, so not even rows with reasons are
  // written.
  EXPECT_FALSE(std::filesystem::exists(dir.file("marks2.csv")));

  // With check points in place of the reference.
  const std::string points = testing::WriteBytes(
      dir.file("points.csv"),
      "point,column,line,stratum,stratum_pixels,reference\n1,1,1,1,100,1\n2,2,1,1,100,1\n");
  const std::string pointMarks = dir.file("point_marks.csv");
  const RunResult p = Classify(
      {tavisk, broken, "--out", dir.file("maps3"), "--points", points, "--csv", pointMarks});
  EXPECT_EQ(p.status, 1);
  const std::string pointText = Contents(pointMarks);
  EXPECT_NE(pointText.find("classification,status,map,points,unsure_points,overall_accuracy,"),
            std::string::npos);
  // The scores start with 2 points, none of them unsure.
  EXPECT_NE(pointText.find("\n" + tavisk + ",ok," + dir.file("maps3/ana.dat") + ",2,0,"),
            std::string::npos)
      << pointText;
  // With points too, the broken file keeps its row.
  EXPECT_NE(pointText.find("\n" + broken + ","), std::string::npos);
  EXPECT_EQ(Classify({tavisk, "--points", points}).status, 2);  // --csv is needed
}

// A hand-in collected into another folder with its bands: the stored paths
// lead nowhere, the bands beside it are used when unchanged, refused when not.
TEST_F(ClassifyTool, AMovedHandInIsAppliedWithTheBandsBesideIt) {
  namespace fs = std::filesystem;
  // Two folders stand for two hand-ins, each with its own copies of the classification file and
  // both bands.
  fs::create_directories(dir.path() / "collected/x");
  fs::create_directories(dir.path() / "collected/y");
  for (const char* folder : {"collected/x/", "collected/y/"}) {
    fs::copy_file(tavisk, dir.file(std::string(folder) + "ana.qcls"));
    fs::copy_file(band1, dir.file(std::string(folder) + "b4.dat"));
    fs::copy_file(band2, dir.file(std::string(folder) + "b5.dat"));
  }
  // y's first band is another file now: a header byte changed.
  std::string changed = Contents(dir.file("collected/y/b4.dat"));
  changed[100] = 'X';
  testing::WriteBytes(dir.file("collected/y/b4.dat"), changed);
  // The bands are no longer where the files were saved.
  const std::string expected = CategoryMapOf(classfile::ReadClassificationFile(tavisk));
  // Renaming the folder makes the stored paths lead nowhere. The expected map is computed before
  // this, while the bands are still in place.
  fs::rename(dir.path() / "bands", dir.path() / "elsewhere");
  const std::string moved = dir.file("collected/x/ana.qcls");
  const std::string altered = dir.file("collected/y/ana.qcls");
  const RunResult r = Classify({moved, altered, "--out", dir.file("maps")});
  EXPECT_EQ(r.status, 1);
  // The note tells the user that the bands were not those at the stored paths.
  EXPECT_EQ(r.out, moved + ": " + dir.file("maps/ana.dat") +
                       " (tavisk, 2 boxes, bands found beside it)\n");
  EXPECT_NE(r.err.find(altered + ": "), std::string::npos) << r.err;
  // The copied bands hold the same bytes, so the map must equal the one made before the move.
  EXPECT_EQ(Contents(dir.file("maps/ana.dat")), expected);
  // The file where it was saved, its bands gone and none beside it, fails.
  EXPECT_EQ(Classify({tavisk, "--out", dir.file("maps2")}).status, 1);
}

}  // namespace
}  // namespace quelvo::classify
