#include "scene/index_record.h"

#include <gtest/gtest.h>

#include <random>

namespace quelvo {
namespace {

HeaderBytes Blanks() {
  HeaderBytes h;
  h.fill(' ');
  return h;
}

IndexRecord Ndvi() {
  return {IndexKind::NormalizedDifference, "NDVI", "4", "3", 2, -255, 255};
}

IndexRecord Ratio(int scale) {
  return {IndexKind::Ratio, "R4/3", "4", "3", 1, 0, scale};
}

TEST(IndexRecord, ReadsBackWhatIsWrittenAndLeavesTheTextFields) {
  for (const IndexRecord& r : {Ndvi(), Ratio(20)}) {
    HeaderBytes h = Blanks();
    h[40] = '4';
    h[215] = 'X';
    const HeaderBytes before = h;
    WriteIndexRecord(r, h);
    EXPECT_EQ(ReadIndexRecord(h), r);
    for (int i = 0; i < kHeaderSize; ++i) {
      if (i < kIndexRecordOffset || i >= kIndexRecordOffset + kIndexRecordLength) {
        EXPECT_EQ(h[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]) << i;
      }
    }
    ClearIndexRecord(h);
    EXPECT_FALSE(ReadIndexRecord(h));
    EXPECT_EQ(h[256], ' ');
  }
}

// Headers made before the record, or by anyone else, hold none: blanks, NULs,
// random bytes, and a record damaged in any field.
TEST(IndexRecord, AHeaderWithoutAWholeRecordHoldsNone) {
  EXPECT_FALSE(ReadIndexRecord(Blanks()));
  EXPECT_FALSE(ReadIndexRecord(HeaderBytes{}));
  std::mt19937 random(7);
  for (int n = 0; n < 100; ++n) {
    HeaderBytes h;
    for (auto& b : h) b = static_cast<std::uint8_t>(random());
    EXPECT_FALSE(ReadIndexRecord(h));
  }
  const std::pair<int, const char*> damages[] = {
      {256, "q"},         // the mark
      {268, "2"},         // the version
      {272, "        "},  // no name
      {274, " "},         // a blank inside the name
      {280, "SUM     "},  // an unknown kind
      {296, "0       "},  // step 0
      {304, "x       "},  // an offset that is no number
      {312, "0       "},  // divisor 0
      {312, "-5      "},  // a negative divisor
  };
  for (const auto& [offset, text] : damages) {
    HeaderBytes h = Blanks();
    WriteIndexRecord(Ndvi(), h);
    for (std::size_t i = 0; text[i]; ++i) h[offset + i] = static_cast<std::uint8_t>(text[i]);
    EXPECT_FALSE(ReadIndexRecord(h)) << offset << " " << text;
  }
  // Clearing leaves bytes that are no record as they were.
  HeaderBytes h = Blanks();
  h[300] = 'z';
  ClearIndexRecord(h);
  EXPECT_EQ(h[300], 'z');
}

TEST(IndexRecord, ValuesAndTexts) {
  struct Case {
    IndexRecord record;
    int level;
    const char* text;
  };
  const Case cases[] = {
      {Ndvi(), 0, "-1.00"},        {Ndvi(), 255, "1.00"},   {Ndvi(), 128, "0.00"},
      {Ndvi(), 127, "0.00"},       {Ndvi(), 181, "0.42"},   {Ndvi(), 64, "-0.50"},
      {Ratio(20), 0, "0.00"},      {Ratio(20), 95, "4.75"}, {Ratio(20), 254, "12.70"},
      {Ratio(20), 255, ">=12.75"},
  };
  for (const Case& c : cases) EXPECT_EQ(IndexValueText(c.record, c.level), c.text) << c.level;
  EXPECT_DOUBLE_EQ(IndexValue(Ndvi(), 0), -1.0);
  EXPECT_DOUBLE_EQ(IndexValue(Ndvi(), 255), 1.0);
  EXPECT_EQ(IndexReadoutLine(Ndvi(), 181, "ﾚﾍﾞﾙ"), "NDVI 0.42 (ﾚﾍﾞﾙ 181)");
  EXPECT_EQ(IndexFormulaText(Ndvi()), "NDVI = (B4 - B3) / (B4 + B3)");
  EXPECT_EQ(IndexFormulaText(Ratio(20)), "R4/3 = B4 / B3");
  EXPECT_EQ(IndexLevelText(Ndvi(), "L"), "NDVI = (2 x L - 255) / 255");
  EXPECT_EQ(IndexLevelText(Ratio(20), "L"), "R4/3 = L / 20");
}

}  // namespace
}  // namespace quelvo
