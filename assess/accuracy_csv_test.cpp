#include "assess/accuracy_csv.h"

#include <gtest/gtest.h>

#include <clocale>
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

TEST(AccuracyCsv, DecimalsAreLocaleFreeAndEmptyWithoutValue) {
  // A locale with a decimal comma must not change the file.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(DecimalText({9721, 10000}), "0.9721");
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(DecimalText({2, 3}), "0.6667");
  EXPECT_EQ(DecimalText({1, 1}), "1.0000");
  EXPECT_EQ(DecimalText({-1, 4}), "-0.2500");
  EXPECT_EQ(DecimalText({-1, 1000000}), "0.0000");
  EXPECT_EQ(DecimalText({0, 0}), "");
}

TEST(AccuracyCsv, FieldsAreQuotedAndNeverFormulas) {
  EXPECT_EQ(CsvField("森林"), "森林");
  EXPECT_EQ(CsvField("water, deep"), "\"water, deep\"");
  EXPECT_EQ(CsvField("the \"lake\""), "\"the \"\"lake\"\"\"");
  EXPECT_EQ(CsvField("=1+1"), "'=1+1");
  EXPECT_EQ(CsvField("-soil,x"), "\"'-soil,x\"");
}

TEST(AccuracyCsv, TableOfOneAssessment) {
  const std::array<std::string, 7> names = {"", "水域, 深い", "浅い水", "", "", "", ""};
  // Class 1: row 8, column 6 + 1 = 7; class 2: row 4, column 3.
  // N = 12, d = 9, S = 8 * 7 + 4 * 3 = 68: kappa = (108 - 68) / (144 - 68) = 40 / 76.
  EXPECT_EQ(AccuracyTableCsv(SmallAssessment(), names),
            "reference,name,map_0,map_1,map_2,map_3,map_4,map_5,map_6,total,producers_accuracy,"
            "omission_error\n"
            "1,\"水域, 深い\",2,6,0,0,0,0,0,8,0.7500,0.2500\n"
            "2,浅い水,0,1,3,0,0,0,0,4,0.7500,0.2500\n"
            "3,,0,0,0,0,0,0,0,0,,\n"
            "4,,0,0,0,0,0,0,0,0,,\n"
            "5,,0,0,0,0,0,0,0,0,,\n"
            "6,,0,0,0,0,0,0,0,0,,\n"
            "total,,2,7,3,0,0,0,0,12,,\n"
            "users_accuracy,,,0.8571,1.0000,,,,,,,\n"
            "commission_error,,,0.1429,0.0000,,,,,,,\n"
            "assessed,,,,,,,,,12,,\n"
            "correct,,,,,,,,,9,,\n"
            "overall_accuracy,,,,,,,,,0.7500,,\n"
            "chance_agreement,,,,,,,,,0.4722,,\n"
            "kappa,,,,,,,,,0.5263,,\n"
            "not_assessed,,,,,,,,,204788,,\n");
}

TEST(AccuracyCsv, SummaryHeaderAndRow) {
  EXPECT_EQ(SummaryCsvHeader(),
            "map,assessed,correct,overall_accuracy,kappa,"
            "producers_accuracy_1,producers_accuracy_2,producers_accuracy_3,"
            "producers_accuracy_4,producers_accuracy_5,producers_accuracy_6,"
            "users_accuracy_1,users_accuracy_2,users_accuracy_3,users_accuracy_4,"
            "users_accuracy_5,users_accuracy_6\n");
  EXPECT_EQ(SummaryCsvRow("class/anna, map.dat", SmallAssessment()),
            "\"class/anna, map.dat\",12,9,0.7500,0.5263,0.7500,0.7500,,,,,0.8571,1.0000,,,,\n");
}

}  // namespace
}  // namespace quelvo
