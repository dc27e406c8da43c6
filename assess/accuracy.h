// Accuracy of a category map against reference data (ground truth): the
// confusion matrix, producer's and user's accuracy of each class, overall
// accuracy and Cohen's kappa. Plain arithmetic over planes of codes.
//
// Reference codes 1..6 are the six categories and are assessed; any other
// reference code (0, and the sample scene's cloud 7 and shadow 8) is not
// assessed and only counted. Map codes are 0 (no category) to 6.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scene/band_file.h"
#include "scene/bitmap.h"

namespace quelvo {

constexpr int kAssessedClasses = 6;  // reference codes 1..6
constexpr int kMapCodes = 7;         // map codes 0..6; 0 is no category

// A ratio kept as its two whole numbers, so that a student can check it; it
// has no value when the denominator is 0.
struct Fraction {
  std::int64_t numerator = 0;
  std::int64_t denominator = 0;
  bool defined() const { return denominator != 0; }
  // numerator / denominator, rounded once; 0 when undefined.
  double value() const;
  friend bool operator==(const Fraction&, const Fraction&) = default;
};

// The fraction as a decimal with the given number of decimals, written the
// same way in every locale (0.9721); "" when it has no value.
std::string DecimalText(const Fraction& f, int decimals = 4);

struct ConfusionMatrix {
  // count[r][m]: the pixels whose reference code is r (1..6) and whose map
  // code is m (0..6). Row 0 holds the pixels whose reference code is outside
  // 1..6, by map code: not assessed, or, with otherAsNone, assessed as
  // "no category" (right where the map gives code 0, wrong elsewhere).
  std::array<std::array<std::int32_t, kMapCodes>, kAssessedClasses + 1> count{};
  bool otherAsNone = false;

  int FirstAssessedRow() const { return otherAsNone ? 0 : 1; }
  std::int32_t RowTotal(int r) const;     // reference pixels of class r
  std::int32_t ColumnTotal(int m) const;  // assessed pixels the map gives code m
  std::int32_t Assessed() const;          // every pixel of the assessed rows
  std::int32_t Correct() const;           // the diagonal: map code = reference code
  std::int32_t NotAssessed() const;       // row 0, unless it is assessed
};

// Counts every pixel of the two 512 x 400 planes. A map code above 6 (which
// no category map holds; see FindCodeAbove) counts as no category. With
// otherAsNone the reference codes outside 1..6 are assessed as no category.
ConfusionMatrix CountConfusion(const BandPlane& reference, const BandPlane& map,
                               bool otherAsNone = false);

struct ClassAccuracy {
  Fraction producers;   // correct / the class's reference pixels (its row)
  Fraction users;       // correct / the assessed pixels the map gives the class (its column)
  Fraction omission;    // 1 - producer's accuracy: the row's pixels mapped elsewhere
  Fraction commission;  // 1 - user's accuracy: the column's pixels of other classes
};

struct Accuracy {
  ConfusionMatrix matrix;
  // By code 1..6; entry 0, no category, only where the matrix assesses it.
  std::array<ClassAccuracy, kAssessedClasses + 1> classes;
  Fraction overall;  // the diagonal over the assessed pixels
  // Chance agreement pe = S / N^2 and Cohen's kappa = (po - pe) / (1 - pe)
  // = (N * correct - S) / (N^2 - S), with N the assessed pixels and S the sum
  // over the classes 1..6 of row total times column total: the "no category"
  // column is disagreement (with otherAsNone, no category is a seventh class
  // and takes part in S and in the diagonal). Kappa has no value when nothing is assessed or
  // when chance agreement is 1 (one class filling both the reference and the
  // map).
  Fraction chance;
  Fraction kappa;
};

Accuracy AssessAccuracy(const ConfusionMatrix& matrix);

// The colour mix-up: a student who put every box on the right cover but gave
// two of them each other's colours is scored low, and the table does not
// say why. The matching of the map's categories 1..6 one-to-one to the
// reference's codes 1..6 that puts the most pixels on the diagonal (an
// assignment problem; the 720 matchings are tried in turn, which is exact)
// shows it. Ties go to the matching that moves fewest categories, then to
// the first in lexicographic order, so the map as painted wins every tie.
struct ColorMatching {
  // referenceOf[m]: the reference code matched with map code m (1..6);
  // entry 0 (no category) is 0 and never moves.
  std::array<int, kMapCodes> referenceOf{0, 1, 2, 3, 4, 5, 6};
  // The overall accuracy of the map with its categories renamed so: the
  // matched cells over the assessed pixels (with otherAsNone, the "no
  // category" cell of the other codes counts as it does as painted).
  Fraction accuracy;
  bool Identity() const;
  // The categories that move, as cycles of map codes, each from its smallest
  // code: {5, 6} is the swap of 5 and 6; {1, 2, 3} the map's 1 is the
  // reference's 2, its 2 the reference's 3 and its 3 the reference's 1.
  std::vector<std::vector<int>> Cycles() const;
};

ColorMatching BestMatching(const ConfusionMatrix& matrix);

// The cycles as text: "5<->6" for a swap, "1->2->3->1" for a longer cycle,
// several separated by a blank; "" where no category moves.
std::string MatchingText(const ColorMatching& matching);

// Whether the best matching beats the map as painted by at least 5 points
// of overall accuracy (a whole category's colour wrong, not noise). The
// difference is compared in whole pixels: 20 * gained >= assessed.
bool MatchingClearlyBetter(const Accuracy& accuracy, const ColorMatching& matching);

// The first pixel (in picture coordinates, line by line) whose code is above
// max, with that code; none when every code is at most max.
struct CodeAt {
  Point pixel;
  int code = 0;
};
std::optional<CodeAt> FindCodeAbove(const BandPlane& plane, int max);

// The reference pixels that are not assessed, by reference code (0 and
// 7..255: the sample scene's cloud 7 and shadow 8, say): how many there are
// and how many of them the map leaves without a category (code 0, or a code
// above 6 as CountConfusion takes it). A map that keeps clouds and shadows
// out of the six categories shows it here.
struct NotAssessedCounts {
  std::array<std::int32_t, 256> pixels{};      // reference pixels of each code; 0 for 1..6
  std::array<std::int32_t, 256> noCategory{};  // of those, the ones the map gives no category
  // The codes the reference holds outside 1..6, ascending.
  std::vector<int> Codes() const;
};
NotAssessedCounts CountNotAssessed(const BandPlane& reference, const BandPlane& map);

// Whether any pixel of the reference is assessed (holds a code 1..6).
bool HasAssessedPixels(const BandPlane& reference);

}  // namespace quelvo
