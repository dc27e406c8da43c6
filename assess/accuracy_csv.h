// Assessments as CSV text (UTF-8, one header row, LF line ends): numbers
// written the same way in every locale, fractions as plain decimals (0.9721,
// not 97.21 %), and an empty field where a figure has no value.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "assess/accuracy.h"

namespace quelvo {

// The fraction as a decimal with the given number of decimals; "" when it has
// no value.
std::string DecimalText(const Fraction& f, int decimals = 4);

// One CSV field: quoted when it holds a comma, quote or line end (quotes
// doubled); a text a spreadsheet would take for a formula (=, +, -, @ first)
// gets a leading apostrophe.
std::string CsvField(std::string_view text);

// The table of one assessment. Header:
//   reference,name,map_0,...,map_6,total,producers_accuracy,omission_error
// then a row per reference class 1..6 (name: names[k], the text the student
// gave the category), and the rows "total", "users_accuracy" and
// "commission_error" under the map columns. The whole table's figures follow
// in the total column: "assessed", "correct", "overall_accuracy",
// "chance_agreement", "kappa" and "not_assessed".
std::string AccuracyTableCsv(const Accuracy& accuracy,
                             const std::array<std::string, kAssessedClasses + 1>& names);

// The summary of many maps scored against one reference: the header
//   map,assessed,correct,overall_accuracy,kappa,producers_accuracy_1..6,users_accuracy_1..6
// (one line, with LF), and one row per map.
std::string SummaryCsvHeader();
std::string SummaryCsvRow(const std::string& map, const Accuracy& accuracy);

}  // namespace quelvo
