// The figures the README's index lesson gives, measured again: NDVI of each
// cover of the sample scene, and of the Para scene's covers (skipped where
// the real scenes or the built sample scene are absent).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>

#include "bands/index_band.h"
#include "scene/testing/band_fixture.h"

namespace quelvo::bands {
namespace {

// A whole number divided by 100 gives the same double as the two-decimal literal, so the results
// can be compared with EXPECT_EQ.
double Round2(double v) {
  return std::round(v * 100) / 100;
}

TEST(IndexLesson, MeanNdviOfEachCoverOfTheSampleScene) {
  const std::string dir = QUELVO_SAMPLE_DIR_FOR_TEST;
  if (!std::filesystem::exists(dir + "/sample_truth.dat"))
    GTEST_SKIP() << "the sample scene is not built";
  const InputBand nir = ReadInputBand(dir + "/sample_band4.dat");
  const InputBand red = ReadInputBand(dir + "/sample_band3.dat");
  const InputBand truth = ReadInputBand(dir + "/sample_truth.dat");
  // Near infrared goes first; swapping the bands would turn the sign of the index.
  const IndexResult ndvi = MakeIndex(nir, red, {IndexKind::NormalizedDifference, "NDVI", {}});
  std::array<double, 9> sum{}, squares{};
  std::array<int, 9> count{};
  for (std::size_t i = 0; i < ndvi.plane->cells.size(); ++i) {
    const int code = truth.plane->cells[i];
    // Other codes belong to no cover in the table, and skipping them also keeps the index inside
    // the nine-element arrays, whose element 0 stays unused.
    if (code < 1 || code > 8) continue;
    // The value comes back from the stored byte and carries its rounding: neighbouring levels lie
    // 2 / 255, about 0.008, apart.
    const double v = IndexValue(ndvi.record, ndvi.plane->cells[i]);
    sum[code] += v;
    squares[code] += v * v;
    ++count[code];
  }
  // Mean and standard deviation, as the README's table has them.
  const std::array<std::pair<double, double>, 9> table = {{{0, 0},
                                                           {-0.35, 0.12},
                                                           {-0.24, 0.11},
                                                           {0.62, 0.03},
                                                           {0.64, 0.08},
                                                           {0.08, 0.03},
                                                           {0.03, 0.07},
                                                           {-0.03, 0.03},
                                                           {0.21, 0.29}}};
  for (int code = 1; code <= 8; ++code) {
    // A cover without pixels ends the test here, before its count is used as a divisor.
    ASSERT_GT(count[code], 0) << code;
    const double mean = sum[code] / count[code];
    // The mean of the squares less the square of the mean, so the divisor is n, not n - 1.
    const double sd = std::sqrt(squares[code] / count[code] - mean * mean);
    EXPECT_EQ(Round2(mean), table[code].first) << "cover " << code;
    EXPECT_EQ(Round2(sd), table[code].second) << "cover " << code;
  }
}

TEST(IndexLesson, NdviOfTheParaScene) {
  const std::string dir = testing::RealDataDir();
  if (dir.empty()) GTEST_SKIP() << "no real scenes beside the project";
  const std::string para = dir + "/para_tm/para_band";
  // Once the directory is there, a missing band is a failure and not a skip.
  ASSERT_TRUE(testing::FilesPresent({para + "3.dat", para + "4.dat", para + "5.dat"}));
  const InputBand red = ReadInputBand(para + "3.dat");
  const InputBand nir = ReadInputBand(para + "4.dat");
  const InputBand swir = ReadInputBand(para + "5.dat");
  const IndexResult ndvi = MakeIndex(nir, red, {IndexKind::NormalizedDifference, "NDVI", {}});
  // As index values these ends are (204 - 255) / 255 = -0.2 and (440 - 255) / 255, about 0.73.
  EXPECT_EQ(IndexDisplayRange(*ndvi.plane), (DisplayRange{102, 220}));
  // Water, forest and clearings picked by their levels in bands 4 and 5.
  std::array<double, 3> sum{};
  std::array<int, 3> count{};
  for (std::size_t i = 0; i < ndvi.plane->cells.size(); ++i) {
    const int b3 = red.plane->cells[i], b4 = nir.plane->cells[i], b5 = swir.plane->cells[i];
    // The first match wins, so band 4 under 20 means water whatever band 5 holds. Pixels between
    // the groups, such as band 4 at 30 with band 5 at 70, get -1 and are not counted.
    const int group = b4 < 20 ? 0 : b4 >= 40 && b5 < 65 ? 1 : b5 >= 80 && b3 < 60 ? 2 : -1;
    if (group < 0) continue;
    sum[static_cast<std::size_t>(group)] += IndexValue(ndvi.record, ndvi.plane->cells[i]);
    ++count[static_cast<std::size_t>(group)];
  }
  // An empty group would give 0 / 0, a NaN, which equals nothing and so fails the check.
  EXPECT_EQ(Round2(sum[0] / count[0]), -0.11);
  EXPECT_EQ(Round2(sum[1] / count[1]), 0.63);
  EXPECT_EQ(Round2(sum[2] / count[2]), 0.48);
}

}  // namespace
}  // namespace quelvo::bands
