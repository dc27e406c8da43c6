#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "samplescene/scene_writer.h"
#include "scene/band_file.h"
#include "scene/errors.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/interrupt.h"
#include "twoband/categories.h"

namespace quelvo::sample {
namespace {

using quelvo::testing::Contents;
using quelvo::testing::FolderListing;
using quelvo::testing::FolderSnapshot;
using quelvo::testing::TempDir;

// Index of a band number in kSampleBands.
int BandIndex(int number) {
  for (int b = 0; b < kSampleBandCount; ++b)
    if (kSampleBands[static_cast<std::size_t>(b)].number == number) return b;
  return -1;
}

// How well the best possible feature-space map of a band pair classifies the
// six ground covers: every (a, b) cell takes the cover most of its pixels
// have. Gives the share of pixels classified right, overall and per cover.
struct PairScore {
  double overall = 0;
  std::array<double, kGroundCoverCount + 1> recall{};
};

PairScore BestMapScore(const SampleScene& scene, int firstBand, int secondBand) {
  const BandPlane& first = scene.bands[static_cast<std::size_t>(BandIndex(firstBand))];
  const BandPlane& second = scene.bands[static_cast<std::size_t>(BandIndex(secondBand))];
  std::vector<std::array<int, kGroundCoverCount + 1>> counts(256 * 256);
  std::array<int, kGroundCoverCount + 1> total{};
  for (int i = 0; i < kPixelCount; ++i) {
    const int c = scene.land.cover[static_cast<std::size_t>(i)];
    if (c < 1 || c > kGroundCoverCount) continue;
    ++counts[first.cells[static_cast<std::size_t>(i)] * 256 +
             second.cells[static_cast<std::size_t>(i)]][static_cast<std::size_t>(c)];
    ++total[static_cast<std::size_t>(c)];
  }
  std::array<int, kGroundCoverCount + 1> right{};
  for (const auto& cell : counts) {
    int best = 1;
    for (int c = 2; c <= kGroundCoverCount; ++c)
      if (cell[static_cast<std::size_t>(c)] > cell[static_cast<std::size_t>(best)]) best = c;
    right[static_cast<std::size_t>(best)] += cell[static_cast<std::size_t>(best)];
  }
  PairScore score;
  int allRight = 0, all = 0;
  for (int c = 1; c <= kGroundCoverCount; ++c) {
    score.recall[static_cast<std::size_t>(c)] =
        double(right[static_cast<std::size_t>(c)]) / total[static_cast<std::size_t>(c)];
    allRight += right[static_cast<std::size_t>(c)];
    all += total[static_cast<std::size_t>(c)];
  }
  score.overall = double(allRight) / all;
  return score;
}

TEST(SampleScene, SameSeedSameBytesOtherSeedOtherScene) {
  const auto a = MakeSampleScene(7), b = MakeSampleScene(7), c = MakeSampleScene(8);
  for (int k = 0; k < kSampleBandCount; ++k) {
    EXPECT_EQ(BandBytes(*a, k), BandBytes(*b, k)) << "band index " << k;
    EXPECT_NE(BandBytes(*a, k), BandBytes(*c, k)) << "band index " << k;
  }
  EXPECT_EQ(TruthBytes(*a), TruthBytes(*b));
  EXPECT_EQ(TruthPictureBytes(a->land), TruthPictureBytes(b->land));
  EXPECT_EQ(ReadmeText(*a), ReadmeText(*b));
  EXPECT_NE(a->land.cover, c->land.cover);
}

// The same seed gives the same scene on any machine and library version: the
// scene rests on its own random source and plain arithmetic only.
TEST(SampleScene, SeedOneKeepsItsFingerprint) {
  const auto scene = MakeSampleScene(1);
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over every file's bytes
  auto add = [&hash](const std::string& bytes) {
    for (unsigned char ch : bytes) hash = (hash ^ ch) * 1099511628211ull;
  };
  for (int k = 0; k < kSampleBandCount; ++k) add(BandBytes(*scene, k));
  add(TruthBytes(*scene));
  add(TruthPictureBytes(scene->land));
  EXPECT_EQ(hash, 0x8f6b4c8c3feca506ull) << std::hex << hash;
}

TEST(SampleScene, WrittenFilesReadBackWithTheirHeaderFields) {
  TempDir dir;
  const auto scene = MakeSampleScene(3);
  WriteSampleScene(*scene, (dir.path() / "sub" / "sample").string());
  const auto folder = dir.path() / "sub" / "sample";

  auto expected = SampleFileNames();
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderListing(folder), expected);  // no temporary file left behind

  for (int k = 0; k <= kSampleBandCount; ++k) {
    const bool truth = k == kSampleBandCount;
    const auto path =
        folder / (truth ? std::string(kTruthFileName)
                        : BandFileName(kSampleBands[static_cast<std::size_t>(k)].number));
    SCOPED_TRACE(path.string());
    EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t(kBandFileSize));
    HeaderBytes header{};
    BandPlane plane;
    ASSERT_NO_THROW(ReadBandFile(path.string(), header, plane));
    EXPECT_EQ(Contents(path), truth ? TruthBytes(*scene) : BandBytes(*scene, k));

    SceneHeader fields;
    TakeHeaderFields(header, fields);
    const std::string band =
        truth ? "TRUE" : std::to_string(kSampleBands[static_cast<std::size_t>(k)].number) + "   ";
    EXPECT_EQ(fields.Band, band);
    EXPECT_EQ(fields.BeginSecond, "1200");
    EXPECT_EQ(fields.BeginFirst, "1000");
    EXPECT_EQ(fields.Weed, "1   ");
    EXPECT_EQ(fields.CaptureDate, "2026-04");
    EXPECT_EQ(fields.PathRow, "108-036  ");
    EXPECT_EQ(fields.Satellite, "QUELVO-1");
    EXPECT_EQ(fields.Sensor, "MSS-6   ");
    // Header bytes are printable text throughout.
    for (auto byte : header) EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << int(byte);
  }
  // The raw offsets, read straight from the file.
  const std::string bytes = Contents(folder / BandFileName(4));
  EXPECT_EQ(bytes.substr(kBandField.offset, kBandField.length), "4   ");
  EXPECT_EQ(bytes.substr(kSatelliteField.offset, kSatelliteField.length), "QUELVO-1");
  EXPECT_EQ(bytes.substr(kPathRowField.offset, kPathRowField.length), "108-036  ");
  EXPECT_NE(Contents(folder / kReadmeName).find("band 4 with band 5"), std::string::npos);
}

TEST(SampleScene, TruthMatchesTheCoverMapInCodesAndColours) {
  TempDir dir;
  const auto scene = MakeSampleScene(5);
  WriteSampleScene(*scene, dir.path().string());

  HeaderBytes header{};
  BandPlane truth;
  ReadBandFile(dir.file(kTruthFileName), header, truth);
  EXPECT_TRUE(std::equal(truth.cells.begin(), truth.cells.end(), scene->land.cover.begin()));

  const std::string bmp = Contents(dir.path() / kTruthPictureName);
  ASSERT_EQ(bmp.size(), 54u + 512u * 400u * 3u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  auto u32 = [&bmp](int at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bmp[at + k]);
    return v;
  };
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(18), 512u);
  EXPECT_EQ(u32(22), 400u);
  EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);
  // Bottom-up rows of blue, green, red bytes.
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) {
      const std::size_t at = 54 + std::size_t(kBandHeight - 1 - y) * 1536 + std::size_t(x) * 3;
      const std::uint32_t bgr = static_cast<unsigned char>(bmp[at]) << 16 |
                                static_cast<unsigned char>(bmp[at + 1]) << 8 |
                                static_cast<unsigned char>(bmp[at + 2]);
      const int cover = truth.at(x + 1, y + 1);
      ASSERT_EQ(bgr, TruthColor(cover)) << x << "," << y;
    }
  for (int c = 1; c <= kCategoryCount; ++c)
    EXPECT_EQ(TruthColor(c), CategoryColors[static_cast<std::size_t>(c)]);
}

// Over several seeds: every cover is there in useful amounts, near infrared
// with short-wave infrared keeps them apart, blue with green mixes them up.
TEST(SampleScene, SomeBandPairsSeparateTheCoversAndOthersConfuseThem) {
  for (std::uint64_t seed : {1u, 2u, 3u, 42u, 1000u}) {
    SCOPED_TRACE(seed);
    const auto scene = MakeSampleScene(seed);
    std::array<int, kCoverCount + 1> count{};
    for (auto c : scene->land.cover) ++count[c];
    EXPECT_EQ(count[0], 0);
    for (int c = 1; c <= kGroundCoverCount; ++c) EXPECT_GE(count[c], 1500) << CoverName(c);
    EXPECT_GT(count[kCloud], 300);
    EXPECT_GT(count[kCloudShadow], 300);

    const PairScore good = BestMapScore(*scene, 4, 5);
    EXPECT_GT(good.overall, 0.93);
    for (int c = 1; c <= kGroundCoverCount; ++c)
      EXPECT_GT(good.recall[static_cast<std::size_t>(c)], 0.80) << CoverName(c);

    const PairScore poor = BestMapScore(*scene, 1, 2);
    EXPECT_LT(poor.overall, 0.80);
    EXPECT_LT(std::min(poor.recall[kForest], poor.recall[kDeepWater]), 0.6);
    EXPECT_LT(std::min(poor.recall[kBareSoil], poor.recall[kBuiltUp]), 0.6);

    // Red with near infrared: water dark, vegetation bright, soil and town close.
    const PairScore classic = BestMapScore(*scene, 3, 4);
    EXPECT_GT(classic.recall[kForest], 0.85);
    EXPECT_GT(classic.recall[kDeepWater], 0.85);
    EXPECT_LT(std::min(classic.recall[kBareSoil], classic.recall[kBuiltUp]), 0.85);
  }
}

// A folder where a file of the set goes stops the set before anything is
// replaced: no file of the new set, the earlier one untouched.
TEST(SampleScene, AFolderWhereAFileGoesLeavesTheFolderAsItWas) {
  TempDir dir;
  const auto scene = MakeSampleScene(1);
  for (const bool earlierRun : {false, true}) {
    SCOPED_TRACE(earlierRun ? "over an earlier run" : "into an empty folder");
    if (earlierRun) WriteSampleScene(*MakeSampleScene(2), dir.path().string());
    std::filesystem::remove(dir.path() / kTruthPictureName);
    std::filesystem::create_directories(dir.path() / kTruthPictureName / "inside");
    const auto before = FolderSnapshot(dir.path());
    try {
      WriteSampleScene(*scene, dir.path().string());
      FAIL() << "no error";
    } catch (const QuelvoError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::CannotCreate);
      EXPECT_EQ(e.text(), (dir.path() / kTruthPictureName).string());
    }
    EXPECT_EQ(FolderSnapshot(dir.path()), before);
    std::filesystem::remove_all(dir.path() / kTruthPictureName);
  }
  // A folder path running through a file cannot be made.
  std::ofstream(dir.path() / "plain") << "x";
  EXPECT_THROW(WriteSampleScene(*scene, (dir.path() / "plain" / "sample").string()), QuelvoError);
}

// Interrupted while its files are written or renamed, the tool leaves the
// earlier scene with its record, or, into a new folder, nothing.
TEST(SampleScene, AnInterruptLeavesTheWholeEarlierSceneOrNothing) {
  TempDir dir;
  const std::filesystem::path out = dir.path() / "scene";
  WriteSampleScene(*MakeSampleScene(2), out.string());
  const auto earlier = FolderSnapshot(dir.path());
  const auto scene = MakeSampleScene(3);
  struct Case {
    std::filesystem::path out;
    const char* step;
    std::size_t count;
    int sig;
  };
  const Case cases[] = {
      {out, "placed", 5, SIGINT},
      {out, "written", 3, SIGTERM},
      {dir.path() / "new" / "scene", "placed", SampleFileNames().size() - 1, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out.string() + " " + c.step + " " + std::to_string(c.count));
    const auto run = quelvo::testing::RunInChild(
        [&] {
          WriteSampleScene(*scene, c.out.string());
          return 0;
        },
        c.step, c.count, c.sig);
    ASSERT_TRUE(run.interrupted);
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.sig)
        << quelvo::testing::StatusText(run.status);
    EXPECT_EQ(FolderSnapshot(dir.path()), earlier);
  }
}

// A disk that fills up while the set is written leaves the folder as it was:
// no new file of the set alone, the files of an earlier run untouched.
TEST(SampleScene, ASetThatCannotBeWrittenWholeLeavesTheFolderAsItWas) {
  TempDir dir;
  const auto scene = MakeSampleScene(1);
  std::size_t room = 0;
  const auto fullDisk = [&room](int fd, const void* data, std::size_t size) -> ssize_t {
    if (room == 0) return errno = ENOSPC, -1;
    const std::size_t n = std::min(size, room);
    room -= n;
    return ::write(fd, data, n);
  };
  const auto entries = [&dir] {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      files[entry.path().filename().string()] = Contents(entry.path());
    return files;
  };
  for (const bool earlierRun : {false, true}) {
    SCOPED_TRACE(earlierRun ? "over an earlier run" : "into an empty folder");
    if (earlierRun) WriteSampleScene(*MakeSampleScene(2), dir.path().string());
    const auto before = entries();
    room = 3 * kBandFileSize + 1000;  // three band files and a bit of the fourth
    try {
      WriteSampleScene(*scene, dir.path().string(), fullDisk);
      ADD_FAILURE() << "no error";
    } catch (const QuelvoError& e) {
      EXPECT_EQ(e.code(), ENOSPC);
    }
    EXPECT_EQ(entries(), before);
  }
}

// The tool replaces only files it wrote itself and that nobody has changed
// since; anything else of those names (a README with the user's notes, a band
// file of the user's) makes it refuse, naming the file, unless --force.
TEST(SampleSceneTool, ReplacesOnlyItsOwnFilesUnlessForced) {
  TempDir dir;
  const std::string tool = QUELVO_SAMPLESCENE_TOOL;
  const std::filesystem::path out = dir.path() / "scene";
  const std::string err = dir.file("err.txt");
  const auto run = [&](const std::string& options) {
    return std::system(
        (tool + " " + options + " --out '" + out.string() + "' 2>'" + err + "'").c_str());
  };
  ASSERT_EQ(run("--seed 4"), 0);
  ASSERT_EQ(run("--seed 5"), 0);  // its own files, unchanged since
  EXPECT_EQ(Contents(out / BandFileName(3)), BandBytes(*MakeSampleScene(5), BandIndex(3)));

  struct Case {
    const char* what;
    std::string name, content;
  };
  const std::string readme = Contents(out / kReadmeName);
  const Case cases[] = {
      {"notes added to the README", kReadmeName, readme + "My notes on the lake.\n"},
      {"the user's band file", BandFileName(3), "a band of the user's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(run("--seed 5"), 0);
    std::ofstream(out / c.name, std::ios::binary) << c.content;
    const std::string band1 = Contents(out / BandFileName(1));
    EXPECT_NE(run("--seed 6"), 0);
    const std::string message = Contents(err);
    EXPECT_NE(message.find((out / c.name).string()), std::string::npos) << message;
    EXPECT_NE(message.find("--force"), std::string::npos) << message;
    EXPECT_EQ(Contents(out / c.name), c.content);
    EXPECT_EQ(Contents(out / BandFileName(1)), band1);  // nothing written
    ASSERT_EQ(run("--seed 6 --force"), 0);
    EXPECT_EQ(Contents(out / BandFileName(1)), BandBytes(*MakeSampleScene(6), BandIndex(1)));
  }
  // Files of those names in a folder it never wrote into are not its own.
  const std::filesystem::path notes = dir.path() / "notes";
  std::filesystem::create_directory(notes);
  std::ofstream(notes / kReadmeName) << "notes";
  EXPECT_NE(std::system((tool + " --out '" + notes.string() + "' 2>/dev/null").c_str()), 0);
  EXPECT_EQ(Contents(notes / kReadmeName), "notes");
}

// With --force, a target that cannot be replaced (a folder where README.txt
// or a band file goes) stops the run before any file is replaced: the earlier
// scene stays whole, and its record stays true, so a later run without
// --force replaces it.
TEST(SampleSceneTool, ForceChecksEveryTargetBeforeReplacingAny) {
  TempDir dir;
  const std::string tool = QUELVO_SAMPLESCENE_TOOL;
  const std::filesystem::path out = dir.path() / "scene";
  const std::string err = dir.file("err.txt");
  const auto run = [&](const std::string& options) {
    return std::system(
        (tool + " " + options + " --out '" + out.string() + "' 2>'" + err + "'").c_str());
  };
  for (const std::string& name : {std::string(kReadmeName), BandFileName(7)}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(run("--seed 4"), 0);
    std::filesystem::remove(out / name);
    std::filesystem::create_directories(out / name / "notes");
    const auto before = FolderSnapshot(out);
    EXPECT_NE(run("--seed 5 --force"), 0);
    const std::string message = Contents(err);
    EXPECT_EQ(message.rfind("quelvo-samplescene: cannot write " + (out / name).string() + ": ", 0),
              0u)
        << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(FolderSnapshot(out), before);
    std::filesystem::remove_all(out / name);
    ASSERT_EQ(run("--seed 6"), 0) << Contents(err);
    EXPECT_EQ(Contents(out / name), name == kReadmeName
                                        ? ReadmeText(*MakeSampleScene(6))
                                        : BandBytes(*MakeSampleScene(6), BandIndex(7)));
  }
}

TEST(SampleSceneTool, WritesTheSceneAndReportsAnUnwritableFolderInOneLine) {
  TempDir dir;
  const std::string tool = QUELVO_SAMPLESCENE_TOOL;
  const std::string out = (dir.path() / "scene").string();
  ASSERT_EQ(std::system((tool + " --seed 9 --out '" + out + "'").c_str()), 0);
  EXPECT_EQ(Contents(std::filesystem::path(out) / BandFileName(3)),
            BandBytes(*MakeSampleScene(9), BandIndex(3)));

  std::ofstream(dir.path() / "plain") << "x";
  const std::string err = dir.file("err.txt");
  const int status =
      std::system((tool + " --out '" + dir.file("plain") + "/sample' 2>'" + err + "'").c_str());
  EXPECT_NE(status, 0);
  const std::string message = Contents(err);
  EXPECT_EQ(message.rfind("quelvo-samplescene: cannot write ", 0), 0u) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;

  for (const char* bad : {"--seed x --out d", "--seed", "--frobnicate", "--seed 1"})
    EXPECT_NE(std::system((tool + " " + bad + " 2>/dev/null").c_str()), 0) << bad;
  EXPECT_EQ(std::system((tool + " --help >/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace quelvo::sample
