/*
 * Builds CSV text in memory, line by line, from figures already worked out. Line puts the commas
 * between fields but does not quote them, so free text has to go through CsvField first. Headers
 * and rows are written by separate loops that must keep the same field order: the table's code
 * columns follow kMapColumns throughout, and SummaryCsvHeader and SummaryCsvRow need the same set
 * of codes outside 1..6 for their columns to line up.
 */
#include "assess/accuracy_csv.h"

#include <vector>

namespace quelvo {

std::string CsvField(std::string_view text) {
  std::string field(text);
  // The apostrophe goes in before the quoting, so that it ends up inside the quotes as the first
  // character of the field's content.
  if (!field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos)
    field.insert(0, 1, '\'');
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

namespace {

// Joins fields into one CSV line ending in LF.
class Line {
 public:
  Line& operator<<(const std::string& field) {
    // A flag rather than a test for empty text: a line may begin with an empty field, and the next
    // field still needs its comma.
    if (!first_) text_ += ',';
    first_ = false;
    text_ += field;
    return *this;
  }
  Line& operator<<(std::int64_t number) { return *this << std::to_string(number); }
  Line& blanks(int n) {
    for (int i = 0; i < n; ++i) *this << std::string();
    return *this;
  }
  std::string str() const { return text_ + '\n'; }

 private:
  std::string text_;
  bool first_ = true;
};

// The map columns: the six categories, then no category.
constexpr int kMapColumns[kMapCodes] = {1, 2, 3, 4, 5, 6, 0};

}  // namespace

const char* OtherCodesText(bool otherAsNone) {
  return otherAsNone ? "no_category" : "not_assessed";
}

std::string WithByteOrderMark(const std::string& csv) {
  return "\xEF\xBB\xBF" + csv;
}

std::string AccuracyTableCsv(const Accuracy& a,
                             const std::array<std::string, kAssessedClasses + 1>& names) {
  const ConfusionMatrix& m = a.matrix;
  std::string csv;
  Line header;
  header << "reference"
         << "name";
  for (int c : kMapColumns) header << "map_" + std::to_string(c);
  header << "total"
         << "producers_accuracy"
         << "omission_error";
  csv += header.str();
  // With the codes outside 1..6 assessed as no category, their row follows
  // the six, as "other".
  std::vector<int> rows = {1, 2, 3, 4, 5, 6};
  if (m.otherAsNone) rows.push_back(0);
  for (int r : rows) {
    Line row;
    if (r == 0) {
      row << "other" << std::string();
    } else {
      row << r << CsvField(names[r]);
    }
    for (int c : kMapColumns) row << m.count[r][c];
    row << m.RowTotal(r) << DecimalText(a.classes[r].producers)
        << DecimalText(a.classes[r].omission);
    csv += row.str();
  }
  Line total;
  total << "total" << std::string();
  for (int c : kMapColumns) total << m.ColumnTotal(c);
  total << m.Assessed();
  // Label, blank, seven map columns and the total make ten fields; two blanks complete the
  // header's twelve.
  csv += total.blanks(2).str();
  // No category (map_0) is no class, unless the codes outside 1..6 are
  // assessed as it: only then has it a user's accuracy.
  for (const bool users : {true, false}) {
    Line row;
    row << (users ? "users_accuracy" : "commission_error") << std::string();
    for (int c : kMapColumns) {
      // map_0 is the last of kMapColumns, so skipping it leaves no gap between the classes; the
      // padding below makes up the field.
      if (c == 0 && !m.otherAsNone) continue;
      row << DecimalText(users ? a.classes[c].users : a.classes[c].commission);
    }
    // Two leading fields and seven figures need 3 blanks to reach twelve; with map_0 skipped there
    // are six figures and 4 blanks.
    csv += row.blanks(m.otherAsNone ? 3 : 4).str();
  }
  const std::pair<const char*, std::string> figures[] = {
      {"assessed", std::to_string(m.Assessed())},
      {"correct", std::to_string(m.Correct())},
      {"overall_accuracy", DecimalText(a.overall)},
      {"chance_agreement", DecimalText(a.chance)},
      {"kappa", DecimalText(a.kappa)},
      {"not_assessed", std::to_string(m.NotAssessed())},
      {"other_codes", OtherCodesText(m.otherAsNone)},
  };
  for (const auto& [key, value] : figures) {
    Line row;
    row << key;
    // The key, then eight blanks (the name and the seven map columns), put the value in the tenth
    // field, the total column.
    row.blanks(1 + kMapCodes) << value;
    csv += row.blanks(2).str();
  }
  return csv;
}

std::string SummaryCsvHeader(const NotAssessedCounts& notAssessed) {
  Line header;
  header << "map"
         << "assessed"
         << "correct"
         << "overall_accuracy"
         << "kappa"
         << "other_codes";
  for (const char* what : {"producers_accuracy_", "users_accuracy_"})
    for (int k = 1; k <= kAssessedClasses; ++k) header << what + std::to_string(k);
  // Codes() is ascending, which fixes the column order here and in SummaryCsvRow alike.
  for (int code : notAssessed.Codes()) {
    const std::string reference = "reference_" + std::to_string(code);
    header << reference + "_pixels" << reference + "_no_category";
  }
  header << "matching_accuracy"
         << "matching";
  return header.str();
}

std::string SummaryCsvRow(const std::string& map, const Accuracy& a,
                          const NotAssessedCounts& notAssessed) {
  Line row;
  row << CsvField(map) << a.matrix.Assessed() << a.matrix.Correct() << DecimalText(a.overall)
      << DecimalText(a.kappa) << OtherCodesText(a.matrix.otherAsNone);
  for (int k = 1; k <= kAssessedClasses; ++k) row << DecimalText(a.classes[k].producers);
  for (int k = 1; k <= kAssessedClasses; ++k) row << DecimalText(a.classes[k].users);
  for (int code : notAssessed.Codes())
    row << notAssessed.pixels[code] << notAssessed.noCategory[code];
  // Searched anew for each row from its own matrix. The accuracy is written even when no category
  // moves; the matching text is then empty and the accuracy equals the overall one.
  const ColorMatching matching = BestMatching(a.matrix);
  row << DecimalText(matching.accuracy) << CsvField(MatchingText(matching));
  return row.str();
}

}  // namespace quelvo
