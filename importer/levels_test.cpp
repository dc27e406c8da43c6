/*
 * Checks cut-out geometry, percentile ranks, the mapping of values to grey levels and the
 * fixed-width band header against tables of hand-computed results. The geometry tests build a
 * CutOut from an image size or a Window and then put it to FitsImage or CellsInside, so the
 * helpers are tested against one another as well. The level tests go from LinearLevel alone to
 * LevelOf, which adds the no-data rules of a LevelRule. Each test makes its own data, so they
 * share no state and can run in any order.
 */
#include "importer/levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "importer/band_header.h"
#include "importer/cut_out.h"
#include "scene/band_file.h"

namespace quelvo {
namespace {

TEST(CutOutTest, CentredSpanStartsAtHalfTheGapAndFitsExactly) {
  struct Case {
    long long width, height, weed, line, column;
  };
  // A span of n samples covers (n - 1) * weed + 1 pixels, not n * weed, and the gap is halved
  // downwards. The last case tells the two apart: 511 * 15 + 1 = 7666 columns leave 75 of 7741, so
  // the start is 37, where 512 * 15 would give 30.
  for (const Case c :
       {Case{1000, 800, 1, 200, 244}, Case{513, 401, 1, 0, 0}, Case{512, 400, 1, 0, 0},
        Case{2000, 1000, 2, 100, 488}, Case{7741, 7861, 15, 937, 37}}) {
    const CutOut cut = CentredCutOut(c.width, c.height, c.weed);
    EXPECT_EQ(cut.first_line, c.line) << c.width << "x" << c.height << " weed " << c.weed;
    EXPECT_EQ(cut.first_column, c.column) << c.width << "x" << c.height << " weed " << c.weed;
    EXPECT_TRUE(FitsImage(cut, c.width, c.height));
  }
  // Too small by one line or column, thinned or not.
  EXPECT_FALSE(FitsImage(CentredCutOut(511, 400, 1), 511, 400));
  EXPECT_FALSE(FitsImage(CentredCutOut(512, 399, 1), 512, 399));
  // With weed 2 the smallest image is 511 * 2 + 1 = 1023 columns by 399 * 2 + 1 = 799 lines; the
  // next check takes one column away.
  EXPECT_TRUE(FitsImage(CentredCutOut(1023, 799, 2), 1023, 799));
  EXPECT_FALSE(FitsImage(CentredCutOut(1022, 799, 2), 1022, 799));
}

TEST(CutOutTest, SampledPixelsAndBounds) {
  const CutOut cut{10, 20, 3};
  EXPECT_EQ(cut.image_line(0), 10);
  EXPECT_EQ(cut.image_line(399), 10 + 399 * 3);
  EXPECT_EQ(cut.image_column(511), 20 + 511 * 3);
  // The last sampled pixel is the image's last line and column: fits.
  EXPECT_TRUE(FitsImage(cut, 20 + 511 * 3 + 1, 10 + 399 * 3 + 1));
  // One column less, then one line less, puts the last sample just outside, so each axis is tested
  // alone.
  EXPECT_FALSE(FitsImage(cut, 20 + 511 * 3, 10 + 399 * 3 + 1));
  EXPECT_FALSE(FitsImage(cut, 20 + 511 * 3 + 1, 10 + 399 * 3));
  // A negative start must be refused even though the far end lies well inside the image.
  EXPECT_FALSE(FitsImage(CutOut{-1, 0, 1}, 1000, 1000));
  EXPECT_FALSE(FitsImage(CutOut{0, -1, 1}, 1000, 1000));
}

TEST(CutOutTest, FitStepShowsTheWholeWindowCentred) {
  struct Case {
    long long columns, lines, step, first_line, first_column;
  };
  // The step is the larger of columns / 512 and lines / 400, each rounded up: 7000 x 300 needs 14
  // for its width. Starts may be negative and round down, not towards zero: 7000 - (511 * 14 + 1)
  // = -155, and half of that gives -78.
  for (const Case c : {Case{2000, 2000, 5, 2, -278}, Case{7000, 300, 14, -2644, -78},
                       Case{512, 400, 1, 0, 0}, Case{513, 400, 2, -200, -255},
                       Case{7600, 7700, 20, -141, -1311}, Case{1, 1, 1, -200, -256}}) {
    const std::string what = std::to_string(c.columns) + " x " + std::to_string(c.lines);
    EXPECT_EQ(FitStep(c.columns, c.lines), c.step) << what;
    // Window takes lines before columns, the reverse of FitStep's arguments.
    const CutOut cut = FittedCutOut(Window{0, 0, c.lines, c.columns});
    EXPECT_EQ(cut.weed, c.step) << what;
    EXPECT_EQ(cut.first_line, c.first_line) << what;
    EXPECT_EQ(cut.first_column, c.first_column) << what;
    // Every step-th pixel of the image is shown (the edges at most one
    // sample short), with as many filled cells on either side, give or take
    // one.
    const CellRange x = CellsInside(cut.first_column, cut.weed, kBandWidth, c.columns);
    const CellRange y = CellsInside(cut.first_line, cut.weed, kBandHeight, c.lines);
    EXPECT_GE(x.count(), c.columns / c.step) << what;
    EXPECT_GE(y.count(), c.lines / c.step) << what;
    // kBandWidth - x.end is the number of filled cells on the right and x.first the number on the
    // left. For 7000 columns the cells 6..505 lie inside, which leaves 6 on either side.
    EXPECT_LE(std::abs(kBandWidth - x.end - x.first), 1) << what;
    EXPECT_LE(std::abs(kBandHeight - y.end - y.first), 1) << what;
  }
  // A window is fitted where it lies.
  const CutOut window = FittedCutOut(Window{100, 200, 800, 1024});
  // 800 lines and 1024 columns need step 2, whose span of 799 by 1023 leaves a gap of one pixel.
  // Half of it rounds down to 0, so the cut-out starts at the window's own corner.
  EXPECT_EQ(window.weed, 2);
  EXPECT_EQ(window.first_line, 100);
  EXPECT_EQ(window.first_column, 200);
}

TEST(CutOutTest, CellsInsideTheImage) {
  struct Case {
    long long first_pixel, weed, size;
    // end is one past the last cell inside, so first == end means that no cell is.
    int first, end;
  };
  // In the first case cell 5 falls on pixel -78 + 5 * 14 = -8 and cell 6 on pixel 6, while cell
  // 505 falls on 6992 and cell 506 on 7006, beyond 7000. A cut-out wholly past the image gives 0,
  // 0 and one wholly before it 512, 512. The last two cases differ by one pixel: 88 + 511 = 599 is
  // still inside, 89 + 511 = 600 is not.
  for (const Case c : {Case{-78, 14, 7000, 6, 506}, Case{0, 1, 600, 0, 512},
                       Case{600, 1, 600, 0, 0}, Case{-1000, 1, 600, 512, 512}, Case{-3, 2, 5, 2, 4},
                       Case{88, 1, 600, 0, 512}, Case{89, 1, 600, 0, 511}}) {
    const CellRange r = CellsInside(c.first_pixel, c.weed, kBandWidth, c.size);
    EXPECT_EQ(r.first, c.first) << c.first_pixel << " step " << c.weed;
    EXPECT_EQ(r.end, c.end) << c.first_pixel << " step " << c.weed;
  }
}

TEST(PercentileTest, NearestRank) {
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
  struct Case {
    MilliPercent p;
    double want;
  };
  // With 100 values the rank is the percentage rounded up: 2.5 % gives rank 3, and 98.001 %
  // already gives 99. For 0 % the rank 0 is raised to 1.
  for (const Case c : {Case{0, 1}, Case{2000, 2}, Case{2500, 3}, Case{98000, 98}, Case{98001, 99},
                       Case{100000, 100}, Case{1, 1}})
    EXPECT_EQ(Percentile(hundred, c.p), c.want) << c.p;
  // Ten values: 2 % of 10 is rank ceil(0.2) = 1, 98 % is rank ceil(9.8) = 10.
  const std::vector<double> ten = {70, 10, 20, 30, 40, 50, 60, 80, 90, 100};
  EXPECT_EQ(Percentile(ten, 2000), 10);
  EXPECT_EQ(Percentile(ten, 98000), 100);
  EXPECT_EQ(Percentile(ten, 50000), 50);
  const auto range = PercentileRange(ten, 10000, 90000);
  // ASSERT ends the test here, because reading an empty optional below would be undefined.
  ASSERT_TRUE(range);
  EXPECT_EQ(range->low, 10);
  EXPECT_EQ(range->high, 90);
  EXPECT_FALSE(Percentile({}, 2000));
  EXPECT_FALSE(PercentileRange({}, 2000, 98000));
}

TEST(LinearLevelTest, DocumentedFormula) {
  struct Case {
    double v, low, high;
    int want;
  };
  // 199 in 100..200 is 99 * 256 / 100 = 253.44, so 253. In 0..65535 the first step lies between
  // 255 (0.996, level 0) and 256 (just over 1, level 1). Negative bounds and fractions follow the
  // same formula: (-0.5 + 1) * 256 / 2 = 64.
  for (const Case c :
       {Case{-5, 0, 255, 0}, Case{0, 0, 255, 0}, Case{255, 0, 255, 255}, Case{300, 0, 255, 255},
        Case{100, 100, 200, 0}, Case{150, 100, 200, 128}, Case{199, 100, 200, 253},
        Case{200, 100, 200, 255}, Case{255, 0, 65535, 0}, Case{256, 0, 65535, 1},
        Case{65534, 0, 65535, 255}, Case{-0.5, -1, 1, 64}, Case{0.25, 0, 1, 64}})
    EXPECT_EQ(LinearLevel(c.v, c.low, c.high), c.want) << c.v << " in " << c.low << ".." << c.high;
  // 0..255 leaves 8-bit levels as they are.
  for (int v = 0; v <= 255; ++v) EXPECT_EQ(LinearLevel(v, 0, 255), v);
}

TEST(LinearLevelTest, ExactForIntegersAgainstIntegerArithmetic) {
  // floor((v - low) * 256 / (high - low)) computed in integers.
  const std::int64_t bounds[][2] = {{0, 3},     {7, 10000},      {-32768, 32767},
                                    {0, 65535}, {1, 4000000000}, {12345, 12346 + 255 * 3}};
  for (const auto& b : bounds) {
    const std::int64_t low = b[0], high = b[1];
    // About 5000 values are sampled from a wide range, while a narrow one such as 0..3 is walked
    // value by value.
    const std::int64_t step = std::max<std::int64_t>(1, (high - low) / 5000);
    // Both bounds are left out because the bare formula holds only between them: at high it would
    // give 256, which LinearLevel limits to 255.
    for (std::int64_t v = low + 1; v < high; v += step) {
      const std::int64_t want = (v - low) * 256 / (high - low);
      ASSERT_EQ(
          LinearLevel(static_cast<double>(v), static_cast<double>(low), static_cast<double>(high)),
          want)
          << v << " in " << low << ".." << high;
    }
  }
}

TEST(LevelOfTest, NodataAndUnchanged) {
  // The fourth initialiser is nodata, so 7 becomes level 0 although Unchanged would otherwise keep
  // it.
  LevelRule unchanged{LevelRule::Kind::Unchanged, 0, 0, 7.0};
  EXPECT_EQ(LevelOf(7, unchanged), 0);
  EXPECT_EQ(LevelOf(6, unchanged), 6);
  EXPECT_EQ(LevelOf(255, unchanged), 255);
  EXPECT_EQ(LevelOf(std::nan(""), unchanged), 0);
  LevelRule linear{LevelRule::Kind::Linear, 100, 200, std::nullopt};
  EXPECT_EQ(LevelOf(150, linear), 128);
  EXPECT_EQ(LevelOf(std::numeric_limits<double>::quiet_NaN(), linear), 0);
  linear.nodata = -9999;
  EXPECT_EQ(LevelOf(-9999, linear), 0);
  // Both the no-data value and NaN are dropped, and the remaining values keep their order.
  EXPECT_EQ(ValidValues(std::vector<double>{1, -9999, std::nan(""), 3}, -9999.0),
            (std::vector<double>{1, 3}));
}

TEST(LevelOfTest, NodataLevelKeptForNodataAlone) {
  // 0..255 stretched over the 255 levels other than the no-data level.
  struct Case {
    int nodata_level;
    double v;
    int want;
  };
  // With 255 levels over 0..255 the formula gives v itself, limited to 254; levels from the
  // no-data level upwards then move up by one. For no-data level 100, 99 stays, 100 becomes 101
  // and 255 becomes 255. For no-data level 255 nothing moves, so the top is 254.
  for (const Case c :
       {Case{0, 0, 1}, Case{0, 1, 2}, Case{0, 128, 129}, Case{0, 254, 255}, Case{0, 255, 255},
        Case{0, -7, 1}, Case{255, 0, 0}, Case{255, 255, 254}, Case{255, 128, 128},
        Case{100, 99, 99}, Case{100, 100, 101}, Case{100, 255, 255}, Case{100, 0, 0}}) {
    // The no-data value -1 lies below low, so it must be recognised before the stretch limits it:
    // with no-data level 0, a valid -7 gets 1 but -1 gets 0.
    LevelRule rule{LevelRule::Kind::Linear, 0, 255, -1.0};
    rule.nodata_level = static_cast<std::uint8_t>(c.nodata_level);
    rule.reserve_nodata_level = true;
    EXPECT_EQ(LevelOf(c.v, rule), c.want) << c.v << " with no-data level " << c.nodata_level;
    EXPECT_EQ(LevelOf(-1, rule), c.nodata_level);
    EXPECT_EQ(LevelOf(std::nan(""), rule), c.nodata_level);
  }
  // Without no data in the cut-out all 256 levels; unchanged levels stay.
  LevelRule all{LevelRule::Kind::Linear, 0, 255, -1.0};
  all.nodata_level = 9;
  EXPECT_EQ(LevelOf(0, all), 0);
  // A valid pixel may share the no-data level when reserve_nodata_level is off.
  EXPECT_EQ(LevelOf(9, all), 9);
  EXPECT_EQ(LevelOf(-1, all), 9);
  LevelRule unchanged{LevelRule::Kind::Unchanged, 0, 0, 7.0};
  unchanged.nodata_level = 200;
  // The flag has no effect on Unchanged: 200 stays 200 although the no-data value 7 gets the same
  // level.
  unchanged.reserve_nodata_level = true;
  EXPECT_EQ(LevelOf(7, unchanged), 200);
  EXPECT_EQ(LevelOf(0, unchanged), 0);
  EXPECT_EQ(LevelOf(200, unchanged), 200);
}

TEST(BandHeaderTest, FieldsAtTheirOffsetsCutOrPaddedRestBlank) {
  BandHeaderTexts t;
  t.begin_first = "1175";
  t.begin_second = "45";
  t.weed = "2";
  t.band = "8A";
  t.capture_date = "230512 ";
  t.path_row = "214/065";
  t.satellite = "LANDSAT9";
  // Longer than its field, so it is cut to the first 8 characters, whereas the 8 characters of
  // LANDSAT9 just fit.
  t.sensor = "OLI_TIRS_TOO_LONG";
  const HeaderBytes h = MakeBandHeader(t);
  const std::string bytes(h.begin(), h.end());
  auto at = [&](HeaderField f) { return bytes.substr(f.offset, f.length); };
  EXPECT_EQ(at(kBeginFirstField), "1175");
  EXPECT_EQ(at(kBeginSecondField), "45  ");
  EXPECT_EQ(at(kWeedField), "2   ");
  EXPECT_EQ(at(kBandField), "8A  ");
  EXPECT_EQ(at(kCaptureDateField), "230512 ");
  EXPECT_EQ(at(kPathRowField), "214/065  ");
  EXPECT_EQ(at(kSatelliteField), "LANDSAT9");
  EXPECT_EQ(at(kSensorField), "OLI_TIRS");
  std::string rest = bytes;
  // Each field is overwritten with blanks of its own length, so later offsets stay valid; a byte
  // written outside the fields would remain visible in rest.
  for (HeaderField f : {kBeginFirstField, kBeginSecondField, kWeedField, kBandField,
                        kCaptureDateField, kPathRowField, kSatelliteField, kSensorField})
    rest.replace(f.offset, f.length, f.length, ' ');
  EXPECT_EQ(rest, std::string(kHeaderSize, ' '));
  // Only texts that lost characters are listed; padded ones are not.
  EXPECT_EQ(CutFields(t), std::vector<std::string>{"Sensor"});
}

}  // namespace
}  // namespace quelvo
