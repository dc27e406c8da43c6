// End-to-end runs of quelvo-cluster over band files written in the test, and
// its file opened by quelvo-classify.
#include "classify/cluster_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "assess/accuracy.h"
#include "classfile/reader.h"
#include "classify/classify_tool.h"
#include "samplescene/worked_examples.h"
#include "scene/testing/band_fixture.h"

namespace quelvo::classify {
namespace {

using quelvo::testing::Contents;
using quelvo::testing::TempDir;

struct RunResult {
  int status;
  std::string out, err;
};

// Runs the command in this process with string streams in place of the console, so tests can check
// both texts.
RunResult Cluster(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunCluster(args, out, err);
  return {status, out.str(), err.str()};
}

// Three covers side by side, each a small spread around its levels.
int FirstLevel(int x, int y) {
  // The last term runs from -4 to 4, so the covers hold levels 56..64, 146..154 and 206..214 and
  // do not overlap. At x = 1, y = 0 it is 7 - 4, which gives 63.
  const int centre = x < 170 ? 60 : x < 340 ? 150 : 210;
  return centre + (x * 7 + y * 13) % 9 - 4;
}
int SecondLevel(int x, int y) {
  // Here the spread is -3..3: 177..183, 87..93 and 197..203. The first and third covers lie close
  // together in this band, so the first band is what parts them clearly.
  const int centre = x < 170 ? 180 : x < 340 ? 90 : 200;
  return centre + (x * 11 + y * 5 + x * y) % 7 - 3;
}

// Each test gets its own folder with two synthetic bands. They lie in a subfolder beside the
// output path, so a test can see how the file records band paths. SetUp only names out and does
// not create it.
class ClusterTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "bands");
    band1 = testing::WriteBand(dir.file("bands/b4.dat"), FirstLevel, "4   ");
    band2 = testing::WriteBand(dir.file("bands/b5.dat"), SecondLevel, "5   ");
    out = dir.file("ana.qcls");
  }
  TempDir dir;
  std::string band1, band2, out;
};

// The file holds the clusters' statistics as the core computes them, the
// settings, no training area; it opens as any classification file and
// quelvo-classify applies it.
TEST_F(ClusterTool, WritesTheClustersAsAClassificationFile) {
  const RunResult r = Cluster(
      {band1, band2, "--clusters", "3", "--separation=20", "--range1", "10,240", "--out", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // rfind with position 0 can match only at the very start, so this checks for a prefix.
  EXPECT_EQ(r.out.rfind(out + ": 3 clusters, converged after ", 0), 0u) << r.out;

  const classfile::OpenedClassification opened = classfile::ReadClassificationFile(out);
  const classfile::Classification& c = opened.classification;
  EXPECT_EQ(c.program, classfile::Program::Pelundra);
  ASSERT_TRUE(c.clustering);
  // The order is clusters, convergence, iterations, minimum size, separation. Only the first and
  // last were given; 98.0, 20 and 20 are the defaults, which are recorded too.
  EXPECT_EQ(*c.clustering, (classfile::Clustering{3, 98.0, 20, 20, 20.0}));
  // The path is relative to the folder of the .qcls file, not the path the command was given.
  EXPECT_EQ(c.bands[0].path, "bands/b4.dat");
  EXPECT_EQ(c.bands[0].range, (DisplayRange{10, 240}));
  EXPECT_EQ(c.bands[1].range, (DisplayRange{0, 255}));
  EXPECT_EQ(c.names[0], "ｸﾗｽﾀｰ1");
  EXPECT_EQ(c.names[2], "ｸﾗｽﾀｰ3");
  EXPECT_EQ(c.names[3], "");
  // The expected clusters come from the planes the reader opened through the file, so a wrong band
  // path shows up here too. Settings left out take the struct's defaults, which must match the
  // command line's.
  const pelundra::SceneClusters want = pelundra::ClusterScene(
      *opened.bands[0].plane, *opened.bands[1].plane, {.clusters = 3, .separation = 20});
  // The bands are 512 by 400 pixels: 170 columns times 400 lines is 68000 for each of the first
  // two covers, and the remaining 172 columns give 68800. Each cluster is thus exactly as large as
  // its cover.
  EXPECT_EQ(want.result.pixels, (std::vector<std::int32_t>{68000, 68000, 68800}));
  ASSERT_EQ(c.categories.size(), 3u);
  for (const classfile::TrainedCategory& t : c.categories) {
    const pelundra::TCategory& s = want.statistics[static_cast<std::size_t>(t.code)];
    EXPECT_FALSE(t.area);
    EXPECT_EQ(t, (classfile::TrainedCategory{t.code, std::nullopt, s.Mean1, s.Mean2, s.Var1, s.Var2,
                                             s.Cov12}));
  }
  // Ordered by the first band's mean: the covers from left to right.
  EXPECT_LT(c.categories[0].Mean1, 70);
  EXPECT_GT(c.categories[2].Mean1, 200);

  // The same command writes the same bytes.
  const std::string bytes = Contents(out);
  // out exists by now, so this run also shows that an earlier classification file is replaced.
  ASSERT_EQ(Cluster({band1, band2, "--clusters", "3", "--separation=20", "--range1", "10,240",
                     "--out", out})
                .status,
            0);
  EXPECT_EQ(Contents(out), bytes);

  std::ostringstream classifyOut, classifyErr;
  EXPECT_EQ(RunClassify({out, "--out", dir.file("maps")}, classifyOut, classifyErr), 0)
      << classifyErr.str();
  EXPECT_NE(classifyOut.str().find("(pelundra, 3 categories)"), std::string::npos);
}

// --convergence 100 iterates until no pixel changes cluster, or the most
// iterations: the line says which.
TEST_F(ClusterTool, TheLineSaysWhenTheMostIterationsEndedIt) {
  // One iteration does not reach 100 % here, so the limit ends the run; the message gives the
  // limit, the share asked for and the share reached.
  const RunResult stopped = Cluster(
      {band1, band2, "--clusters=6", "--convergence", "100", "--iterations", "1", "--out", out});
  ASSERT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_NE(stopped.out.find("stopped at the most iterations, 1, before 100.0 % kept (0.0 % kept"),
            std::string::npos)
      << stopped.out;
  // Without --iterations the limit is the default 20, which is enough for these bands to settle.
  const RunResult converged =
      Cluster({band1, band2, "--clusters=6", "--convergence", "100", "--out", out});
  EXPECT_NE(converged.out.find("converged after"), std::string::npos);
  EXPECT_NE(converged.out.find("(100.0 % kept"), std::string::npos) << converged.out;
}

TEST_F(ClusterTool, AWrongCommandLineOrFileWritesNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // what the message says
  };
  // Status 2 marks an unusable command line, status 1 an unusable file. Several values sit just
  // past a limit: 7 clusters, 101 %, 0 iterations, and a range whose two ends are equal.
  const Case cases[] = {
      {{band1, band2, "--out", out}, 2, "--clusters K is needed"},
      {{band1, "--clusters", "3", "--out", out}, 2, "two band files are needed"},
      {{band1, band2, "--clusters", "3"}, 2, "--out FILE.qcls is needed"},
      {{band1, band2, "--clusters", "7", "--out", out}, 2, "--clusters needs a whole number"},
      {{band1, band2, "--clusters", "3", "--convergence", "101", "--out", out},
       2,
       "--convergence needs a number from 0 to 100"},
      {{band1, band2, "--clusters", "3", "--iterations", "0", "--out", out},
       2,
       "--iterations needs a whole number from 1 to 999"},
      {{band1, band2, "--clusters", "3", "--min-size", "x", "--out", out}, 2, "--min-size needs"},
      {{band1, band2, "--clusters", "3", "--separation", "-1", "--out", out},
       2,
       "--separation needs"},
      {{band1, band2, "--clusters", "3", "--range2", "5,5", "--out", out}, 2, "--range2 needs"},
      {{band1, band2, "--clusters", "3", "--seed", "1", "--out", out}, 2, "unknown option --seed"},
      {{band1, dir.file("missing.dat"), "--clusters", "3", "--out", out},
       1,
       "missing.dat: no such file"},
      {{band1, dir.path().string(), "--clusters", "3", "--out", out}, 1, "is a folder"},
      {{band1, band2, "--clusters", "3", "--out", dir.file("none/x.qcls")}, 1, "cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const RunResult r = Cluster(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // Never written over a band of the command.
  const std::string bytes = Contents(band2);
  // The arguments are well formed, so the refusal has status 1 rather than 2, and the band keeps
  // its bytes.
  const RunResult r = Cluster({band1, band2, "--clusters", "3", "--out", band2});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is a band file of this command"), std::string::npos);
  EXPECT_EQ(Contents(band2), bytes);
}

// The lesson on the sample scene (bands 4 and 5, the seed the build makes):
// cluster, name each cluster by the cover most of its pixels have in the
// truth, classify by maximum likelihood with the clusters' statistics, and
// score the map against the truth beside the supervised worked example. The
// figures of the README's table come from this test's output.
TEST(ClusterLesson, ClustersNamedByTheirMajorityCoverMapTheSampleScene) {
  TempDir dir;
  sample::WriteSampleScene(*sample::MakeSampleScene(1), dir.file("sample"));
  HeaderBytes header;
  BandPlane truth, first, second, map;
  ReadBandFile(dir.file("sample/sample_truth.dat"), header, truth);
  ReadBandFile(dir.file("sample/sample_band4.dat"), header, first);
  ReadBandFile(dir.file("sample/sample_band5.dat"), header, second);
  struct Case {
    std::vector<std::string> settings;
    double floor;  // the overall accuracy at least, clusters named by majority (as measured)
  };
  const Case cases[] = {
      {{"--clusters", "6"}, 0.94},
      {{"--clusters", "6", "--convergence", "100", "--iterations", "999"}, 0.92},
      {{"--clusters", "6", "--separation", "10"}, 0.94},
      {{"--clusters", "5"}, 0.88},
      {{"--clusters", "4"}, 0.88},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {dir.file("sample/sample_band4.dat"),
                                     dir.file("sample/sample_band5.dat"), "--out",
                                     dir.file("sample/clusters.qcls")};
    args.insert(args.end(), c.settings.begin(), c.settings.end());
    std::ostringstream out, err;
    ASSERT_EQ(RunCluster(args, out, err), 0) << err.str();
    ASSERT_EQ(RunClassify({dir.file("sample/clusters.qcls"), "--out", dir.file("maps")}, out, err),
              0)
        << err.str();
    ReadBandFile(dir.file("maps/clusters.dat"), header, map);
    // Each cluster's majority cover (1..6) over its own pixels.
    const classfile::Classification file =
        classfile::ReadClassificationFile(dir.file("sample/clusters.qcls")).classification;
    // Clustering again with the settings read from the file repeats the tool's own run, defaults
    // included, and gives the cluster of each pair of levels for the vote.
    const auto& k = *file.clustering;
    const pelundra::SceneClusters clusters = pelundra::ClusterScene(
        first, second, {k.clusters, k.convergence, k.iterations, k.minSize, k.separation});
    // Rows are cluster codes, columns truth values. The codes table is indexed by a pair of
    // levels: 60 and 180 are found at 60 * 256 + 180 = 15540. Truth values of 9 or more go to
    // column 0 to stay within the row.
    std::array<std::array<std::int32_t, 9>, 7> votes{};
    for (std::size_t i = 0; i < truth.cells.size(); ++i)
      ++votes[clusters.result.map.codes[std::size_t{first.cells[i]} * 256 + second.cells[i]]]
             [truth.cells[i] < 9 ? truth.cells[i] : 0];
    std::array<std::uint8_t, 7> cover{};
    // The test for 0 makes cover 1 the first candidate even without votes, so column 0 cannot win.
    // The strict comparison keeps the lower cover on a tie: votes 0, 5, 5 for covers 1 to 3 give
    // cover 2. A code without pixels ends as cover 1.
    for (std::size_t code = 1; code <= 6; ++code)
      for (std::uint8_t t = 1; t <= 6; ++t)
        if (votes[code][t] > votes[code][cover[code]] || cover[code] == 0) cover[code] = t;
    BandPlane named, nearest;
    // named goes through the maximum-likelihood map, nearest through the cluster each pixel was
    // put in. Both then hold truth codes and can be scored alike; cover[0] stays 0.
    for (std::size_t i = 0; i < map.cells.size(); ++i) {
      named.cells[i] = cover[map.cells[i]];
      nearest.cells[i] =
          cover[clusters.result.map.codes[std::size_t{first.cells[i]} * 256 + second.cells[i]]];
    }
    const double ml = AssessAccuracy(CountConfusion(truth, named)).overall.value();
    const double minimum = AssessAccuracy(CountConfusion(truth, nearest)).overall.value();
    std::string covers;
    // One digit per cluster in code order, so a repeated digit shows clusters sharing a cover.
    for (std::size_t code = 1; code <= clusters.result.pixels.size(); ++code)
      covers += std::to_string(cover[code]);
    std::cout << "clusters then maximum likelihood";
    for (const std::string& s : c.settings) std::cout << ' ' << s;
    std::cout << ": " << clusters.result.pixels.size() << " clusters as covers " << covers
              << ", overall accuracy " << ml << " (the clusters themselves " << minimum << ")\n";
    EXPECT_GE(ml, c.floor);
  }
}

TEST(ClusterHelp, NamesEveryOption) {
  const std::string help = ClusterHelpText();
  for (const char* option : {"--clusters", "--convergence", "--iterations", "--min-size",
                             "--separation", "--range1", "--range2", "--out"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  std::ostringstream out, err;
  // --help needs neither bands nor an output path, and prints exactly this text.
  EXPECT_EQ(RunCluster({"--help"}, out, err), 0);
  EXPECT_EQ(out.str(), help);
}

}  // namespace
}  // namespace quelvo::classify
