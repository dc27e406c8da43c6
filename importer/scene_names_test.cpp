/*
 * Checks what scene names, paths and metadata yield, by comparing whole SceneFacts with expected
 * ones. Most cases go through ExpectFacts, where an empty expected text means that the source must
 * not supply that fact, so wrong guesses fail as well as missed ones. The tests run from single
 * names through paths and metadata, which build on them, to the small text helpers.
 */
#include "importer/scene_names.h"

#include <gtest/gtest.h>

namespace quelvo {
namespace {

// EXPECT rather than ASSERT, so a mismatch in one text does not hide the others; what identifies
// the failing case in the output.
void ExpectFacts(const SceneFacts& got, const SceneFacts& want, const std::string& what) {
  EXPECT_EQ(got.satellite, want.satellite) << what;
  EXPECT_EQ(got.sensor, want.sensor) << what;
  EXPECT_EQ(got.date, want.date) << what;
  EXPECT_EQ(got.path_row, want.path_row) << what;
  EXPECT_EQ(got.band, want.band) << what;
}

TEST(SceneNamesTest, ProductAndFileNames) {
  struct Case {
    const char* name;
    SceneFacts want;
  };
  // The expected texts stand in member order: satellite, sensor, date, path_row, band. Day 060 of
  // 2020 is 31 + 29, so 29 February, which tests the leap day itself. Lower-case input gives the
  // same facts as upper case. Names without a band part leave band empty, and Sentinel-2 band
  // files leave the satellite empty. "L7_ETMs" looks like Landsat but has no sensor letter after
  // the L, so it gives nothing.
  const Case cases[] = {
      {"LC09_L2SP_214065_20230512_20230514_02_T1_SR_B4",
       {"LANDSAT9", "OLI_TIRS", "20230512", "214/065", "4"}},
      {"LC08_L1TP_224063_20200814_20200919_02_T1_B10",
       {"LANDSAT8", "OLI_TIRS", "20200814", "224/063", "10"}},
      {"LE07_L2SP_214065_20010704_20200917_02_T1_ST_B6",
       {"LANDSAT7", "ETM+", "20010704", "214/065", "6"}},
      {"LT05_L1TP_224063_19880814_20200917_02_T1_B3",
       {"LANDSAT5", "TM", "19880814", "224/063", "3"}},
      {"LO08_L1GT_001002_20150101_20170101_01_T2", {"LANDSAT8", "OLI", "20150101", "001/002", ""}},
      {"lc09_l2sp_214065_20230512_20230514_02_t1_sr_b4",
       {"LANDSAT9", "OLI_TIRS", "20230512", "214/065", "4"}},
      // Scene IDs carry year and day of year: day 227 of 1988 (leap) is 14 Aug.
      {"LT52240631988227CUB02_B1", {"LANDSAT5", "TM", "19880814", "224/063", "1"}},
      {"LC82240632020060LGN00_B5", {"LANDSAT8", "OLI_TIRS", "20200229", "224/063", "5"}},
      {"S2B_MSIL2A_20230512T124309_N0509_R095_T25MBN_20230512T151050.SAFE",
       {"S2B", "MSI", "20230512", "T25MBN", ""}},
      {"S2A_MSIL1C_20200814T131251_N0209_R138_T23MKT_20200814T150421",
       {"S2A", "MSI", "20200814", "T23MKT", ""}},
      {"T25MBN_20230512T124309_B04_10m", {"", "MSI", "20230512", "T25MBN", "4"}},
      {"T25MBN_20230512T124309_B8A_20m", {"", "MSI", "20230512", "T25MBN", "8A"}},
      {"T23MKT_20200814T131251_B12", {"", "MSI", "20200814", "T23MKT", "12"}},
      {"L7_ETMs", {}},
      {"recife", {}},
      {"", {}},
  };
  for (const auto& c : cases) ExpectFacts(FactsFromName(c.name), c.want, c.name);
}

TEST(SceneNamesTest, PathGivesFileNameFirstThenFoldersOutwards) {
  // The file name supplies sensor, date, tile and band "8"; R10m, IMG_DATA, the L2A folder and
  // GRANULE match no pattern, and the .SAFE folder finally adds S2B.
  ExpectFacts(
      FactsFromPath("/data/S2B_MSIL2A_20230512T124309_N0509_R095_T25MBN_20230512T151050.SAFE/"
                    "GRANULE/L2A_T25MBN_A032345_20230512T124305/IMG_DATA/R10m/"
                    "T25MBN_20230512T124309_B08_10m.jp2"),
      {"S2B", "MSI", "20230512", "T25MBN", "8"}, "S2 band in SAFE");
  // The file name alone gives all five facts here, and the folder, which has no band, must not
  // disturb them.
  ExpectFacts(FactsFromPath("LC09_L2SP_214065_20230512_20230514_02_T1/"
                            "LC09_L2SP_214065_20230512_20230514_02_T1_SR_B2.TIF"),
              {"LANDSAT9", "OLI_TIRS", "20230512", "214/065", "2"}, "Landsat band in folder");
  // The extension is no part of the band number.
  EXPECT_EQ(FactsFromPath("LT52240631988227CUB02_B7.TIF").band, "7");
  // Neither the file nor its folders match, so the result is wholly empty.
  ExpectFacts(FactsFromPath("/tmp/x/image.tif"), {}, "plain name");
}

TEST(SceneNamesTest, Metadata) {
  // What GDAL reports for a Landsat MTL file and for the Sentinel-2 driver.
  ExpectFacts(FactsFromMetadata({{"SATELLITEID", "LANDSAT_9"},
                                 {"ACQUISITIONDATETIME", "2023-05-12 12:41:07"},
                                 {"WRS_PATH", "214"},
                                 {"WRS_ROW", "65"}},
                                {}, ""),
              {"LANDSAT9", "", "20230512", "214/065", ""}, "Landsat");
  // The satellite and date come from the DATATAKE items. No item gives the sensor or the tile
  // directly, so MSI and T25MBN are taken from PRODUCT_URI. The band comes from BANDNAME.
  ExpectFacts(
      FactsFromMetadata(
          {{"DATATAKE_1_SPACECRAFT_NAME", "Sentinel-2B"},
           {"DATATAKE_1_DATATAKE_SENSING_START", "2023-05-12T12:43:09.024Z"},
           {"PRODUCT_URI", "S2B_MSIL2A_20230512T124309_N0509_R095_T25MBN_20230512T151050.SAFE"}},
          {{"BANDNAME", "B4"}}, "B4, central wavelength 665 nm"),
      {"S2B", "MSI", "20230512", "T25MBN", "4"}, "Sentinel-2");
  // Without BANDNAME the text before the comma is read.
  EXPECT_EQ(FactsFromMetadata({}, {}, "B8A, central wavelength 865 nm").band, "8A");
  // Starts with B and so reaches BandLabel, which rejects it because more than a number follows
  // the letter.
  EXPECT_EQ(FactsFromMetadata({}, {}, "Band 1").band, "");
  EXPECT_EQ(FactsFromMetadata({{"SENSOR_ID", "oli_tirs"}}, {}, "").sensor, "OLI_TIRS");
}

TEST(SceneNamesTest, Helpers) {
  EXPECT_EQ(NormaliseSatellite("LANDSAT_8"), "LANDSAT8");
  EXPECT_EQ(NormaliseSatellite("Sentinel-2A"), "S2A");
  // Names outside the Sentinel-2 family only lose their separators and become upper case.
  EXPECT_EQ(NormaliseSatellite("spot 5"), "SPOT5");
  EXPECT_EQ(DefaultSensor("S2B"), "MSI");
  EXPECT_EQ(DefaultSensor("LANDSAT9"), "OLI_TIRS");
  EXPECT_EQ(DefaultSensor("LANDSAT5"), "");  // TM or MSS
  EXPECT_EQ(ParseDate("2023-05-12T13:12:39Z"), "20230512");
  EXPECT_EQ(ParseDate("2023:05:12 10:00:00"), "20230512");
  EXPECT_EQ(ParseDate("20230512"), "20230512");
  // The shape is right but month 13 is out of range.
  EXPECT_EQ(ParseDate("2023-13-12"), "");
  // A ninth digit makes it a longer number, not a date with something after it.
  EXPECT_EQ(ParseDate("202305121"), "");
  EXPECT_EQ(ParseDate("unknown"), "");
  EXPECT_EQ(CaptureDateText("19880814"), "880814 ");
  // No lone blank: an unknown date stays empty.
  EXPECT_EQ(CaptureDateText(""), "");
  EXPECT_EQ(BandLabel("B04"), "4");
  EXPECT_EQ(BandLabel("b8a"), "8A");
  // The letter B is optional, and only leading zeros are dropped, so the 0 of 10 stays.
  EXPECT_EQ(BandLabel("10"), "10");
  EXPECT_EQ(BandLabel("Band 1"), "");
}

}  // namespace
}  // namespace quelvo
