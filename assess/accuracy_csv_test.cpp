#include "assess/accuracy_csv.h"

#include <gtest/gtest.h>

#include <memory>

namespace quelvo {
namespace {

// Reference: 8 pixels of class 1 and 4 of class 2, the rest cloud (7); the map
// gives class 1 six of its own and two "no category", class 2 three of its
// own and one class 1.
Accuracy SmallAssessment() {
  auto reference = std::make_unique<BandPlane>();
  auto map = std::make_unique<BandPlane>();
  reference->cells.fill(7);
  const int ref[] = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2};
  const int got[] = {1, 1, 1, 1, 1, 1, 0, 0, 2, 2, 2, 1};
  for (int i = 0; i < 12; ++i) {
    reference->cells[i] = static_cast<std::uint8_t>(ref[i]);
    map->cells[i] = static_cast<std::uint8_t>(got[i]);
  }
  return AssessAccuracy(CountConfusion(*reference, *map));
}

TEST(AccuracyCsv, FieldsAreQuotedAndNeverFormulas) {
  EXPECT_EQ(CsvField("森林"), "森林");
  EXPECT_EQ(CsvField("water, deep"), "\"water, deep\"");
  EXPECT_EQ(CsvField("the \"lake\""), "\"the \"\"lake\"\"\"");
  EXPECT_EQ(CsvField("=1+1"), "'=1+1");
  EXPECT_EQ(CsvField("-soil,x"), "\"'-soil,x\"");
  // A tab or carriage return first, which a spreadsheet may pass over.
  EXPECT_EQ(CsvField("\t=1+1"), "'\t=1+1");
  EXPECT_EQ(CsvField("\r@SUM(A1)"), "\"'\r@SUM(A1)\"");
}

TEST(AccuracyCsv, TableOfOneAssessment) {
  const std::array<std::string, 7> names = {"", "水域, 深い", "浅い水", "", "", "", ""};
  // Class 1: row 8, column 6 + 1 = 7; class 2: row 4, column 3.
  // N = 12, d = 9, S = 8 * 7 + 4 * 3 = 68: kappa = (108 - 68) / (144 - 68) = 40 / 76.
  EXPECT_EQ(AccuracyTableCsv(SmallAssessment(), names),
            "reference,name,map_1,map_2,map_3,map_4,map_5,map_6,map_0,total,producers_accuracy,"
            "omission_error\n"
            "1,\"水域, 深い\",6,0,0,0,0,0,2,8,0.7500,0.2500\n"
            "2,浅い水,1,3,0,0,0,0,0,4,0.7500,0.2500\n"
            "3,,0,0,0,0,0,0,0,0,,\n"
            "4,,0,0,0,0,0,0,0,0,,\n"
            "5,,0,0,0,0,0,0,0,0,,\n"
            "6,,0,0,0,0,0,0,0,0,,\n"
            "total,,7,3,0,0,0,0,2,12,,\n"
            "users_accuracy,,0.8571,1.0000,,,,,,,,\n"
            "commission_error,,0.1429,0.0000,,,,,,,,\n"
            "assessed,,,,,,,,,12,,\n"
            "correct,,,,,,,,,9,,\n"
            "overall_accuracy,,,,,,,,,0.7500,,\n"
            "chance_agreement,,,,,,,,,0.4722,,\n"
            "kappa,,,,,,,,,0.5263,,\n"
            "not_assessed,,,,,,,,,204788,,\n"
            "other_codes,,,,,,,,,not_assessed,,\n");
}

TEST(AccuracyCsv, SummaryHeaderAndRow) {
  EXPECT_EQ(SummaryCsvHeader(),
            "map,assessed,correct,overall_accuracy,kappa,other_codes,"
            "producers_accuracy_1,producers_accuracy_2,producers_accuracy_3,"
            "producers_accuracy_4,producers_accuracy_5,producers_accuracy_6,"
            "users_accuracy_1,users_accuracy_2,users_accuracy_3,users_accuracy_4,"
            "users_accuracy_5,users_accuracy_6,matching_accuracy,matching\n");
  EXPECT_EQ(SummaryCsvRow("class/anna, map.dat", SmallAssessment()),
            "\"class/anna, "
            "map.dat\",12,9,0.7500,0.5263,not_assessed,0.7500,0.7500,,,,,0.8571,1.0000,,,,,0.7500,"
            "\n");
  // The reference's codes outside 1..6 add two columns each, in code order.
  NotAssessedCounts clouds;
  clouds.pixels[8] = 2;
  clouds.pixels[7] = 10;
  clouds.noCategory[7] = 4;
  const std::string plain = SummaryCsvHeader();
  EXPECT_EQ(SummaryCsvHeader(clouds),
            plain.substr(0, plain.find(",matching_accuracy")) +
                ",reference_7_pixels,reference_7_no_category,reference_8_pixels,"
                "reference_8_no_category,matching_accuracy,matching\n");
  EXPECT_EQ(SummaryCsvRow("m.dat", SmallAssessment(), clouds),
            "m.dat,12,9,0.7500,0.5263,not_assessed,0.7500,0.7500,,,,,0.8571,1.0000,,,,,10,4,2,0,"
            "0.7500,\n");
  // A map whose two categories took each other's colours: scored as
  // painted, 1 of 12; the matching 1<->2 puts 3 + 6 on the diagonal.
  auto reference = std::make_unique<BandPlane>();
  auto swapped = std::make_unique<BandPlane>();
  reference->cells.fill(7);
  const int ref[] = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2};
  const int got[] = {2, 2, 2, 2, 2, 2, 0, 0, 1, 1, 1, 2};
  for (int i = 0; i < 12; ++i) {
    reference->cells[i] = static_cast<std::uint8_t>(ref[i]);
    swapped->cells[i] = static_cast<std::uint8_t>(got[i]);
  }
  const std::string row =
      SummaryCsvRow("s.dat", AssessAccuracy(CountConfusion(*reference, *swapped)));
  EXPECT_EQ(row.rfind("s.dat,12,1,0.0833,", 0), 0u) << row;
  EXPECT_EQ(row.substr(row.size() - 14), ",0.7500,1<->2\n") << row;
}

}  // namespace
}  // namespace quelvo
