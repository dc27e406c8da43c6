/*
 * Checks the index arithmetic from single pixels up to whole bands. Hand-worked cases pin down the
 * two level functions; random bands then go through MakeIndex and are compared cell by cell with a
 * separate calculation. Later cases cover the header and record it writes, the ratio scale, the
 * display range and the choice of bands from header text. One helper makes the input bands in
 * memory, so no scene files are read.
 */
#include "bands/index_band.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "scene/testing/band_fixture.h"

namespace quelvo::bands {
namespace {

using quelvo::testing::TempDir;

// The level is 255 x A / (A + B) with halves rounded up, which spreads index -1..+1 over 0..255:
// 76 and 16 give 19380 / 92 = 210.65, level 211.
TEST(IndexLevels, NormalizedDifferenceByHand) {
  struct Case {
    int a, b, level;
  };
  const Case cases[] = {
      {0, 0, 128},      // A + B = 0: index 0
      {0, 255, 0},      // -1
      {255, 0, 255},    // +1
      {7, 0, 255},      // +1 from any A
      {1, 1, 128},      // equal bands: 127.5 rounds up
      {200, 200, 128},  //
      {1, 9, 26},       // 25.5 up
      {3, 7, 77},       // 76.5 up
      {2, 1, 170},      // exactly 170
      {1, 3, 64},       // 63.75
      {76, 16, 211},    // forest of the Para scene: 210.65
      {11, 16, 104},    // its water: 103.9
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormalizedDifferenceLevel(c.a, c.b), c.level) << c.a << "/" << c.b;
}

// The level is scale x A / B, halves rounded up and capped at 255: 3 / 2 at scale 1 is 1.5, level
// 2. Where B = 0, a positive A takes 255 and 0 / 0 takes the scale itself, as if the ratio were 1.
TEST(IndexLevels, RatioByHand) {
  struct Case {
    int a, b, scale, level;
  };
  const Case cases[] = {
      {0, 0, 20, 20}, {0, 0, 255, 255}, {5, 0, 10, 255},  {3, 2, 1, 2},  {1, 2, 1, 1},
      {1, 3, 1, 0},   {76, 16, 20, 95}, {255, 1, 2, 255}, {0, 9, 50, 0}, {51, 40, 200, 255},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RatioLevel(c.a, c.b, c.scale), c.level) << c.a << "/" << c.b << " x" << c.scale;
}

// Levels must lie in 0..255, as the cast to a byte would wrap others. The band field starts at
// byte 40 and is copied without its terminator, so blanks follow it.
InputBand Band(const std::function<int(int)>& level, const char* bandField) {
  InputBand band;
  band.header.fill(' ');
  for (int i = 0; bandField[i]; ++i) band.header[40 + i] = static_cast<std::uint8_t>(bandField[i]);
  for (std::size_t i = 0; i < band.plane->cells.size(); ++i)
    band.plane->cells[i] = static_cast<std::uint8_t>(level(static_cast<int>(i)));
  return band;
}

// Random bands against the quotient computed directly in extended precision.
TEST(IndexLevels, RandomBandsMatchADirectComputation) {
  std::mt19937 random(38);
  for (int round = 0; round < 3; ++round) {
    std::vector<int> av(kBandWidth * kBandHeight), bv(av.size());
    // Small levels too, where ties and A + B = 0 are common.
    const int top = round == 0 ? 4 : 256;
    for (std::size_t i = 0; i < av.size(); ++i) {
      av[i] = static_cast<int>(random() % top);
      bv[i] = static_cast<int>(random() % top);
    }
    const InputBand a = Band([&](int i) { return av[i]; }, "4");
    const InputBand b = Band([&](int i) { return bv[i]; }, "3");
    const IndexResult nd = MakeIndex(a, b, {});
    // Giving the scale keeps MakeIndex from choosing its own, so the expected levels can use 20
    // too.
    const IndexResult ratio = MakeIndex(a, b, {IndexKind::Ratio, "", 20});
    std::int64_t zeros = 0;
    for (std::size_t i = 0; i < av.size(); ++i) {
      const long double s = av[i] + bv[i];
      // Ties are exact in binary (255 x 1 / 2 = 127.5), so adding a half and taking the floor
      // reliably rounds them up.
      const long double expected = s == 0 ? 128 : std::floor(255.0L * av[i] / s + 0.5L);
      ASSERT_EQ(nd.plane->cells[i], expected) << av[i] << "/" << bv[i];
      const long double r = bv[i] == 0 ? (av[i] == 0 ? 20 : 255)
                                       : std::min(255.0L, std::floor(20.0L * av[i] / bv[i] + 0.5L));
      ASSERT_EQ(ratio.plane->cells[i], r) << av[i] << "/" << bv[i];
      zeros += s == 0;
    }
    // Pixels with A + B = 0 share level 128 with equal bands, so only this count tells that they
    // occurred.
    EXPECT_EQ(nd.undefined, zeros);
  }
}

TEST(MakeIndex, HeaderIsTheFirstBandsWithTheIndexNamedAndRecorded) {
  InputBand a = Band([](int) { return 80; }, "4");
  InputBand b = Band([](int) { return 20; }, "3");
  a.header[180] = 'L';  // a text field carried over
  a.header[300] = 'z';  // an unused byte the record takes
  const IndexResult r = MakeIndex(a, b, {IndexKind::NormalizedDifference, "NDVI", {}});
  EXPECT_EQ(std::string(r.header.begin() + 40, r.header.begin() + 44), "NDVI");
  EXPECT_EQ(r.header[180], 'L');
  // The last three numbers fit index = (2 x level - 255) / 255: level 204 gives 153 / 255 = 0.6,
  // the same as (80 - 20) / 100.
  const IndexRecord expected{IndexKind::NormalizedDifference, "NDVI", "4", "3", 2, -255, 255};
  EXPECT_EQ(ReadIndexRecord(r.header), expected);
  EXPECT_EQ(r.plane->cells[0], 204);  // 255 x 80 / 100 = 204
  EXPECT_EQ(IndexFileBytes(r).size(), static_cast<std::size_t>(kBandFileSize));

  // An empty name is built from the two band fields, and a scale left out is chosen from the
  // pixels.
  const IndexResult ratio = MakeIndex(a, b, {IndexKind::Ratio, "", {}});
  EXPECT_EQ(ratio.record.name, "R4/3");
  EXPECT_EQ(std::string(ratio.header.begin() + 40, ratio.header.begin() + 44), "R4/3");
  EXPECT_EQ(ratio.record.divisor, 50);  // 4 x 50 = 200; 4 x 100 would clip every pixel
  EXPECT_EQ(ratio.plane->cells[0], 200);

  // Refused in turn: a name with a space in it, a name of nine characters, and a scale of 256.
  EXPECT_THROW(MakeIndex(a, b, {IndexKind::Ratio, "TOO LONG", {}}), BandsError);
  EXPECT_THROW(MakeIndex(a, b, {IndexKind::Ratio, "NINECHARS", {}}), BandsError);
  EXPECT_THROW(MakeIndex(a, b, {IndexKind::Ratio, "", 256}), BandsError);
}

TEST(MakeIndex, RatioScaleClipsAtMostOnePercent) {
  // Ratio 2 everywhere but in 1 % (and then in 2 %) of the pixels, ratio 10.
  for (const int percent : {1, 2}) {
    const int cut = kBandWidth * kBandHeight * percent / 100;
    const InputBand a = Band([&](int i) { return i < cut ? 100 : 20; }, "4");
    const InputBand b = Band([](int) { return 10; }, "3");
    // Ratio 2 fits at scale 100 (200), ratio 10 only from 20 down (200).
    EXPECT_EQ(ChooseRatioScale(*a.plane, *b.plane), percent == 1 ? 100 : 20);
  }
  // With 0 / 0 in each pixel there is no ratio to fit, and the scale falls back to 1.
  const InputBand zero = Band([](int) { return 0; }, "3");
  EXPECT_EQ(ChooseRatioScale(*zero.plane, *zero.plane), 1);
}

TEST(IndexDisplayRange, LeavesOutOnePercentAtEachEnd) {
  BandPlane plane;
  const int n = kBandWidth * kBandHeight;
  // Half a percent of the pixels sits at each extreme, within the one percent left out, so only
  // 100..149 counts. The upper end is one past the highest level kept, hence 150, and a flat plane
  // still gets a range one level wide.
  for (int i = 0; i < n; ++i)
    plane.cells[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(i < n / 200        ? 0
                                  : i >= n - n / 200 ? 255
                                                     : 100 + i % 50);
  EXPECT_EQ(IndexDisplayRange(plane), (DisplayRange{100, 150}));
  plane.cells.fill(7);
  EXPECT_EQ(IndexDisplayRange(plane), (DisplayRange{7, 8}));
}

TEST(RedAndNearInfrared, FromTheSatelliteAndSensor) {
  const auto header = [](const char* satellite, const char* sensor) {
    HeaderBytes h;
    h.fill(' ');
    for (int i = 0; satellite[i]; ++i) h[180 + i] = static_cast<std::uint8_t>(satellite[i]);
    for (int i = 0; sensor[i]; ++i) h[208 + i] = static_cast<std::uint8_t>(sensor[i]);
    return h;
  };
  struct Case {
    const char* satellite;
    const char* sensor;
    const char* red;
    const char* nir;
  };
  // Neither field decides alone: LANDSAT5 takes bands 3 and 4 with TM but 2 and 4 with MSS. A null
  // red marks a header for which no pair may be returned.
  const Case cases[] = {{"LANDSAT5", "TM", "3", "4"},       {"LANDSAT7", "ETM+", "3", "4"},
                        {"LANDSAT8", "OLI", "4", "5"},      {"LANDSAT2", "MSS", "5", "7"},
                        {"LANDSAT5", "MSS", "2", "4"},      {"QUELVO-1", "MSS-6", "3", "4"},
                        {"SPOT1", "HRV", nullptr, nullptr}, {"", "", nullptr, nullptr}};
  for (const Case& c : cases) {
    const auto rn = RedAndNearInfrared(header(c.satellite, c.sensor));
    if (!c.red) {
      EXPECT_FALSE(rn) << c.satellite;
      continue;
    }
    ASSERT_TRUE(rn) << c.satellite;
    EXPECT_EQ(rn->red, c.red);
    EXPECT_EQ(rn->nir, c.nir);
  }
}

}  // namespace
}  // namespace quelvo::bands
