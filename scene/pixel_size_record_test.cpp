/*
 * Checks the pixel size record on headers held in memory: sizes come back as written, the bytes
 * around the record stay as they were, and damaged records or refused sizes give nothing.
 */
#include "scene/pixel_size_record.h"

#include <gtest/gtest.h>

#include "scene/index_record.h"

namespace quelvo {
namespace {

HeaderBytes Blanks() {
  HeaderBytes h;
  h.fill(' ');
  return h;
}

TEST(PixelSizeRecord, ReadsBackWhatIsWrittenAndTouchesNoOtherByte) {
  for (const double metres : {30.0, 14.25, 0.5, 60.0, 10000.0}) {
    HeaderBytes h = Blanks();
    h[40] = '4';
    WriteIndexRecord({IndexKind::NormalizedDifference, "NDVI", "4", "3", 2, -255, 255}, h);
    // Copied after the index record is in place, so the comparison below shows only what the size
    // writer changes.
    const HeaderBytes before = h;
    WritePixelSizeRecord(metres, h);
    // Exact equality holds because each size has at most six significant digits, so its text loses
    // nothing.
    ASSERT_EQ(ReadPixelSizeRecord(h), metres);
    EXPECT_DOUBLE_EQ(*RecordedCellHectares(h), metres * metres / 10000.0);
    for (int i = 0; i < kHeaderSize; ++i) {
      if (i < kPixelSizeRecordOffset || i >= kPixelSizeRecordOffset + kPixelSizeRecordLength) {
        EXPECT_EQ(h[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]) << i;
      }
    }
    EXPECT_TRUE(ReadIndexRecord(h));  // the two records live side by side
  }
}

TEST(PixelSizeRecord, AHeaderWithoutItOrWithADamagedOneHasNone) {
  HeaderBytes zero{};
  EXPECT_FALSE(ReadPixelSizeRecord(zero));
  EXPECT_FALSE(ReadPixelSizeRecord(Blanks()));
  EXPECT_FALSE(RecordedCellHectares(Blanks()));

  HeaderBytes good = Blanks();
  WritePixelSizeRecord(30, good);
  // Each entry overwrites a good record from byte at: 448 hits the mark, 460 the version, 464 and
  // up the size. 20000 is all digits but above the limit; the 7 at 470 stands apart from the 30.
  const struct {
    int at;
    const char* text;
  } damages[] = {{448, "X"},    {460, "2"},    {464, "-30 "},  {464, "0   "}, {464, "abc "},
                 {464, "    "}, {464, "3e1 "}, {464, "20000"}, {470, "7"}};
  for (const auto& d : damages) {
    HeaderBytes h = good;
    for (int i = 0; d.text[i]; ++i)
      h[static_cast<std::size_t>(d.at + i)] = static_cast<std::uint8_t>(d.text[i]);
    EXPECT_FALSE(ReadPixelSizeRecord(h)) << d.at << " " << d.text;
  }

  // A size no reader would take is not written.
  for (const double bad : {0.0, -1.0, 20000.0}) {
    HeaderBytes h = Blanks();
    WritePixelSizeRecord(bad, h);
    EXPECT_EQ(h, Blanks()) << bad;
  }
}

}  // namespace
}  // namespace quelvo
