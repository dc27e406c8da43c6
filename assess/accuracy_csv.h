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

// How the reference codes outside 1..6 were taken, as the CSV texts name it:
// "not_assessed" (the default) or "no_category".
const char* OtherCodesText(bool otherAsNone);

// The CSV text as a file a teacher opens in a spreadsheet: a UTF-8 byte-order
// mark first, so that a spreadsheet in a Japanese locale reads the names as
// UTF-8 (tools reading it: encoding='utf-8-sig').
std::string WithByteOrderMark(const std::string& csv);

// The table of one assessment. Header:
//   reference,name,map_1,...,map_6,map_0,total,producers_accuracy,omission_error
// (no category, map_0, last, as the accuracy dialog shows it)
// then a row per reference class 1..6 (name: names[k], the text the student
// gave the category), and the rows "total", "users_accuracy" and
// "commission_error" under the map columns. The whole table's figures follow
// in the total column: "assessed", "correct", "overall_accuracy",
// "chance_agreement", "kappa", "not_assessed" and "other_codes"
// (OtherCodesText). Where the matrix assesses the codes outside 1..6 as no
// category, their row "other" follows row 6, and map_0 has a user's accuracy.
std::string AccuracyTableCsv(const Accuracy& accuracy,
                             const std::array<std::string, kAssessedClasses + 1>& names);

// The summary of many maps scored against one reference: the header
//   map,assessed,correct,overall_accuracy,kappa,other_codes,producers_accuracy_1..6,
//   users_accuracy_1..6
// then, for each code c the reference holds outside 1..6 (notAssessed.Codes()),
//   reference_c_pixels,reference_c_no_category
// then
//   matching_accuracy,matching
// (one line, with LF), and one row per map, its notAssessed counted against
// the same reference. other_codes, after kappa, is OtherCodesText of the
// row's matrix. matching_accuracy is the overall accuracy of the best
// matching of the map's categories to the reference's codes (BestMatching),
// matching its MatchingText: empty where the map as painted is best.
std::string SummaryCsvHeader(const NotAssessedCounts& notAssessed = {});
std::string SummaryCsvRow(const std::string& map, const Accuracy& accuracy,
                          const NotAssessedCounts& notAssessed = {});

}  // namespace quelvo
