// Assessments as CSV text (UTF-8, one header row, LF line ends): numbers
// written the same way in every locale, fractions as plain decimals (0.9721,
// not 97.21 %), and an empty field where a figure has no value.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "assess/accuracy.h"

namespace quelvo {

// One CSV field: quoted when it holds a comma, quote or line end (quotes
// doubled); a text a spreadsheet would take for a formula (=, +, -, @ first)
// gets a leading apostrophe, and so does one that starts with a tab or a
// carriage return, which some spreadsheets pass over before such a sign.
std::string CsvField(std::string_view text);

// The table of one assessment. Header:
//   reference,name,map_1,...,map_6,map_0,total,producers_accuracy,omission_error
// (no category, map_0, last, as the accuracy dialog shows it)
// then a row per reference class 1..6 (name: names[k], the text the student
// gave the category), and the rows "total", "users_accuracy" and
// "commission_error" under the map columns. The whole table's figures follow
// in the total column: "assessed", "correct", "overall_accuracy",
// "chance_agreement", "kappa" and "not_assessed".
std::string AccuracyTableCsv(const Accuracy& accuracy,
                             const std::array<std::string, kAssessedClasses + 1>& names);

// The summary of many maps scored against one reference: the header
//   map,assessed,correct,overall_accuracy,kappa,producers_accuracy_1..6,users_accuracy_1..6
// then, for each code c the reference holds outside 1..6 (notAssessed.Codes()),
//   reference_c_pixels,reference_c_no_category
// (one line, with LF), and one row per map, its notAssessed counted against
// the same reference.
std::string SummaryCsvHeader(const NotAssessedCounts& notAssessed = {});
std::string SummaryCsvRow(const std::string& map, const Accuracy& accuracy,
                          const NotAssessedCounts& notAssessed = {});

}  // namespace quelvo
