/*
 * Turns two planes of codes, reference and map, into a confusion matrix and then into ratios of
 * whole numbers, which are divided only when a value or text is asked for. CountConfusion reads
 * the pixels once; AssessAccuracy and BestMatching then work from the matrix alone. The flag
 * otherAsNone travels inside the matrix, and the loops over assessed rows start at
 * FirstAssessedRow(), so one set of formulas serves six classes or seven. CountConfusion and
 * CountNotAssessed share the lookup table kIndex and so agree on which codes are outside the
 * range.
 */
#include "assess/accuracy.h"

#include <algorithm>
#include <charconv>

namespace quelvo {

double Fraction::value() const {
  if (!defined()) return 0;
  return static_cast<double>(static_cast<long double>(numerator) /
                             static_cast<long double>(denominator));
}

std::string DecimalText(const Fraction& f, int decimals) {
  if (!f.defined()) return {};
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, f.value(), std::chars_format::fixed, decimals);
  // With four decimals, -0.00001 comes out as "-0.0000": the search below finds nothing but '-',
  // '0' and '.', so the sign goes. "-0.0001" keeps its sign.
  std::string text(buffer, result.ptr);
  // A tiny negative value rounds to zero: no sign then.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::int32_t ConfusionMatrix::RowTotal(int r) const {
  std::int32_t total = 0;
  for (int m = 0; m < kMapCodes; ++m) total += count[r][m];
  return total;
}

std::int32_t ConfusionMatrix::ColumnTotal(int m) const {
  std::int32_t total = 0;
  // Starts at the first assessed row, so pixels that are not assessed stay out of a class's user's
  // accuracy.
  for (int r = FirstAssessedRow(); r <= kAssessedClasses; ++r) total += count[r][m];
  return total;
}

std::int32_t ConfusionMatrix::Assessed() const {
  std::int32_t total = 0;
  for (int r = FirstAssessedRow(); r <= kAssessedClasses; ++r) total += RowTotal(r);
  return total;
}

std::int32_t ConfusionMatrix::Correct() const {
  std::int32_t total = 0;
  for (int k = FirstAssessedRow(); k <= kAssessedClasses; ++k) total += count[k][k];
  return total;
}

std::int32_t ConfusionMatrix::NotAssessed() const {
  return otherAsNone ? 0 : RowTotal(0);
}

namespace {

// The row of a reference code (0: not assessed) and the column of a map code.
struct CodeIndex {
  // Entries the constructor leaves alone stay 0: reference codes 0, 7 and 255 share row 0, and map
  // code 200 lands in column 0. No byte can therefore index outside the matrix.
  std::array<std::uint8_t, 256> row{}, column{};
  constexpr CodeIndex() {
    for (int v = 1; v <= kAssessedClasses; ++v) row[v] = static_cast<std::uint8_t>(v);
    for (int v = 1; v < kMapCodes; ++v) column[v] = static_cast<std::uint8_t>(v);
  }
};
constexpr CodeIndex kIndex;

}  // namespace

ConfusionMatrix CountConfusion(const BandPlane& reference, const BandPlane& map, bool otherAsNone) {
  // Four interleaved tallies, so that a run of equal pixels does not wait on
  // its own increments; one flat 8 x 8 table each (row * 8 + column).
  constexpr int kTallies = 4;
  // Row and column are at most 6, so the largest index is 6 * 8 + 6 = 54; reference 3 under map 5
  // goes to 29.
  std::array<std::array<std::int32_t, 64>, kTallies> tally{};
  const std::uint8_t* ref = reference.cells.data();
  const std::uint8_t* got = map.cells.data();
  constexpr std::size_t n = std::tuple_size_v<decltype(reference.cells)>;
  // The loop takes four pixels a step and has no code for a remainder.
  static_assert(n % kTallies == 0);
  for (std::size_t i = 0; i < n; i += kTallies)
    for (int t = 0; t < kTallies; ++t)
      ++tally[t][kIndex.row[ref[i + t]] * 8 + kIndex.column[got[i + t]]];
  ConfusionMatrix matrix;
  // The counts are the same either way; the flag only decides how row 0 is read later.
  matrix.otherAsNone = otherAsNone;
  for (int r = 0; r <= kAssessedClasses; ++r)
    for (int m = 0; m < kMapCodes; ++m)
      for (int t = 0; t < kTallies; ++t) matrix.count[r][m] += tally[t][r * 8 + m];
  return matrix;
}

Accuracy AssessAccuracy(const ConfusionMatrix& matrix) {
  Accuracy a;
  a.matrix = matrix;
  // When row 0 is not assessed, classes[0] keeps its default fractions, which have no value.
  for (int k = matrix.FirstAssessedRow(); k <= kAssessedClasses; ++k) {
    const std::int64_t correct = matrix.count[k][k];
    const std::int64_t row = matrix.RowTotal(k);
    const std::int64_t column = matrix.ColumnTotal(k);
    ClassAccuracy& c = a.classes[k];
    // With 6 correct, a row of 8 and a column of 7: producer's 6/8, user's 6/7, omission 2/8,
    // commission 1/7.
    c.producers = {correct, row};
    c.users = {correct, column};
    c.omission = {row - correct, row};
    c.commission = {column - correct, column};
  }
  // At most 204,800 pixels: N^2 and S stay far inside 64 bits, so both
  // agreements are exact until the one division.
  const std::int64_t n = matrix.Assessed();
  const std::int64_t correct = matrix.Correct();
  // Each product is widened before multiplying: 204,800 squared is about 4.2e10, too large for 32
  // bits.
  std::int64_t s = 0;
  for (int k = matrix.FirstAssessedRow(); k <= kAssessedClasses; ++k)
    s += static_cast<std::int64_t>(matrix.RowTotal(k)) * matrix.ColumnTotal(k);
  a.overall = {correct, n};
  a.chance = {s, n * n};
  a.kappa = {n * correct - s, n * n - s};
  return a;
}

bool ColorMatching::Identity() const {
  for (int m = 0; m < kMapCodes; ++m)
    if (referenceOf[m] != m) return false;
  return true;
}

std::vector<std::vector<int>> ColorMatching::Cycles() const {
  std::vector<std::vector<int>> cycles;
  std::array<bool, kMapCodes> seen{};
  for (int m = 1; m < kMapCodes; ++m) {
    if (seen[m] || referenceOf[m] == m) continue;
    std::vector<int> cycle;
    // Following referenceOf from m returns to m because the entries are a permutation; that return
    // ends the walk.
    for (int c = m; !seen[c]; c = referenceOf[c]) {
      seen[c] = true;
      cycle.push_back(c);
    }
    cycles.push_back(cycle);
  }
  return cycles;
}

ColorMatching BestMatching(const ConfusionMatrix& matrix) {
  ColorMatching best;
  // Below any possible count, so the identity, tried first, is accepted even for an empty matrix.
  std::int64_t bestCorrect = -1;
  int bestMoved = 0;
  // referenceOf[1..6] runs through every permutation of 1..6 in
  // lexicographic order, the identity first.
  std::array<int, kAssessedClasses> order{1, 2, 3, 4, 5, 6};
  do {
    // The same for every permutation, so it does not affect the choice, but it keeps the numerator
    // comparable with the overall accuracy.
    std::int64_t correct = matrix.otherAsNone ? matrix.count[0][0] : 0;
    int moved = 0;
    for (int m = 1; m <= kAssessedClasses; ++m) {
      const int r = order[m - 1];
      correct += matrix.count[r][m];
      moved += r != m;
    }
    if (correct > bestCorrect || (correct == bestCorrect && moved < bestMoved)) {
      bestCorrect = correct;
      bestMoved = moved;
      std::copy(order.begin(), order.end(), best.referenceOf.begin() + 1);
    }
  } while (std::next_permutation(order.begin(), order.end()));
  best.accuracy = {bestCorrect, matrix.Assessed()};
  return best;
}

std::string MatchingText(const ColorMatching& matching) {
  std::string text;
  for (const auto& cycle : matching.Cycles()) {
    if (!text.empty()) text += ' ';
    if (cycle.size() == 2) {
      text += std::to_string(cycle[0]) + "<->" + std::to_string(cycle[1]);
      continue;
    }
    for (int m : cycle) text += std::to_string(m) + "->";
    text += std::to_string(cycle.front());
  }
  return text;
}

bool MatchingClearlyBetter(const Accuracy& accuracy, const ColorMatching& matching) {
  const std::int64_t assessed = accuracy.overall.denominator;
  if (assessed == 0) return false;
  // Comparing numerators needs both fractions over the same denominator, so both arguments must
  // come from one matrix. Of 200 assessed pixels, a gain of 10 passes (200 >= 200) and 9 fails
  // (180).
  const std::int64_t gained = matching.accuracy.numerator - accuracy.overall.numerator;
  return gained > 0 && 20 * gained >= assessed;
}

std::optional<CodeAt> FindCodeAbove(const BandPlane& plane, int max) {
  for (int y = 0; y < kBandHeight; ++y) {
    const std::uint8_t* line = plane.line(y);
    for (int x = 0; x < kBandWidth; ++x)
      if (line[x] > max) return CodeAt{{x, y}, line[x]};
  }
  return std::nullopt;
}

std::vector<int> NotAssessedCounts::Codes() const {
  std::vector<int> codes;
  for (int code = 0; code < 256; ++code)
    if (pixels[code] != 0) codes.push_back(code);
  return codes;
}

NotAssessedCounts CountNotAssessed(const BandPlane& reference, const BandPlane& map) {
  NotAssessedCounts counts;
  const std::uint8_t* ref = reference.cells.data();
  const std::uint8_t* got = map.cells.data();
  for (std::size_t i = 0; i < reference.cells.size(); ++i) {
    // Assessed pixels are passed over, so both tallies stay 0 for codes 1..6.
    if (kIndex.row[ref[i]] != 0) continue;
    ++counts.pixels[ref[i]];
    if (kIndex.column[got[i]] == 0) ++counts.noCategory[ref[i]];
  }
  return counts;
}

bool HasAssessedPixels(const BandPlane& reference) {
  for (std::uint8_t v : reference.cells)
    if (v >= 1 && v <= kAssessedClasses) return true;
  return false;
}

}  // namespace quelvo
