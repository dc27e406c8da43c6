/*
 * Tests legend parsing on strings held in memory, then the choice between built-in names, a legend
 * file and none, using real files in a temporary folder. Headers are built by a small helper, so
 * no complete band file is needed. The second test's steps share that folder, and the legend
 * written early is used again later.
 */
#include "assess/reference_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

// Fills the header with blanks and copies the texts without their closing zero, so what follows
// each text is blank. The offsets 40 and 256 are where the band field and the description are
// looked for.
HeaderBytes Header(const char* band, const char* description) {
  HeaderBytes header;
  header.fill(' ');
  std::memcpy(header.data() + 40, band, std::strlen(band));
  std::memcpy(header.data() + 256, description, std::strlen(description));
  return header;
}

TEST(ReferenceNames, LegendLines) {
  // One text covers a byte-order mark, CRLF and LF endings, an empty line, leading blanks, a tab
  // as separator, a blank inside a name and a last line without a newline.
  const ReferenceNames names = ParseLegend(
      "\xEF\xBB\xBF# Olinda, by hand\r\n"
      "1 深い水域\r\n"
      "\n"
      "  2\t浅い 水域  \r\n"
      "7 雲");
  EXPECT_EQ(names.source, ReferenceNames::Source::LegendFile);
  EXPECT_EQ(names.name[1], "深い水域");
  EXPECT_EQ(names.name[2], "浅い 水域");
  EXPECT_EQ(names.name[7], "雲");
  EXPECT_FALSE(names.known(3));
  EXPECT_EQ(names.badLine, 0);

  struct Bad {
    const char* text;
    int line;
    const char* problem;
  };
  const Bad bad[] = {
      {"1 水\n1 森林\n", 2, "code 1 is named twice"},
      {"# x\n森林 3\n", 2, "no code 0..255 at the start of the line"},
      {"256 雲\n", 1, "no code 0..255 at the start of the line"},
      {"-1 雲\n", 1, "no code 0..255 at the start of the line"},
      {"4\n", 1, "a code without a name"},
      {"4畑\n", 1, "no blank between the code and the name"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    const ReferenceNames refused = ParseLegend(b.text);
    EXPECT_EQ(refused.source, ReferenceNames::Source::None);
    EXPECT_EQ(refused.badLine, b.line);
    EXPECT_EQ(refused.problem, b.problem);
    EXPECT_FALSE(refused.known(1));
  }
  // The limit from both sides: 61 bytes are refused, 60 are kept whole.
  const ReferenceNames tooLong = ParseLegend("5 " + std::string(61, 'x'));
  EXPECT_EQ(tooLong.problem, "the name is longer than 60 bytes");
  EXPECT_EQ(ParseLegend("5 " + std::string(60, 'x')).name[5].size(), 60u);
}

TEST(ReferenceNames, SampleTruthOrLegendBesideTheReference) {
  testing::TempDir dir;
  const std::string reference = dir.file("truth.dat");
  EXPECT_EQ(LegendPathFor(reference), dir.file("truth_legend.txt"));
  EXPECT_EQ(LegendPathFor("class.v2/ref"), "class.v2/ref_legend.txt");
  EXPECT_EQ(LegendPathFor(".ref"), ".ref_legend.txt");

  // The sample truth by its header, codes 7 and 8 included; a legend beside
  // it does not change them.
  const HeaderBytes truth =
      Header("TRUE", "Quelvo sample scene, seed 7, ground truth: 1 deep water");
  // Gives code 1 a name other than the built-in one, so the loop below would fail if the legend
  // were read for a sample truth header.
  testing::WriteBytes(dir.file("truth_legend.txt"), "1 海\n");
  const ReferenceNames sample = FindReferenceNames(reference, truth);
  EXPECT_EQ(sample.source, ReferenceNames::Source::SampleTruth);
  const char* const covers[] = {"",     "深い水域", "浅い水域", "森林",  "畑・草地",
                                "裸地", "市街地",   "雲",       "雲の影"};
  for (int code = 0; code <= 8; ++code) EXPECT_EQ(sample.name[code], covers[code]);
  // The description begins as the ground truth's does; the band field alone makes the answer
  // false.
  EXPECT_FALSE(IsSampleTruthHeader(Header("4   ", "Quelvo sample scene, seed 7, band 4")));

  // Another reference: its legend file, or nothing where there is none.
  const HeaderBytes other = Header("1   ", "");
  // Same path as before with another header, so now the legend on disk is used.
  const ReferenceNames legend = FindReferenceNames(reference, other);
  EXPECT_EQ(legend.source, ReferenceNames::Source::LegendFile);
  EXPECT_EQ(legend.name[1], "海");
  EXPECT_EQ(legend.legendPath, dir.file("truth_legend.txt"));
  // No other_legend.txt exists, and a missing legend must leave the problem empty.
  const ReferenceNames none = FindReferenceNames(dir.file("other.dat"), other);
  EXPECT_EQ(none.source, ReferenceNames::Source::None);
  EXPECT_EQ(none.problem, "");

  // A legend that cannot be read is said, and names nothing.
  ASSERT_EQ(::mkdir(dir.file("folder_legend.txt").c_str(), 0700), 0);
  const ReferenceNames folder = FindReferenceNames(dir.file("folder.dat"), other);
  EXPECT_EQ(folder.source, ReferenceNames::Source::None);
  EXPECT_EQ(folder.badLine, 0);
  EXPECT_EQ(folder.problem, "is a folder");
  // One byte over the limit. The content is a single # line, which would parse without complaint,
  // so the problem can only come from the size.
  testing::WriteBytes(dir.file("big_legend.txt"), std::string(kMaxLegendFileSize + 1, '#'));
  EXPECT_NE(FindReferenceNames(dir.file("big.dat"), other).problem.find("too large"),
            std::string::npos);
}

}  // namespace
}  // namespace quelvo
