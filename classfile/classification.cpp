/*
 * Checks the entries of a classification in memory, without opening a file, and compares trained
 * statistics bit for bit. CheckClassification goes through the program, both bands, the names, the
 * part belonging to one program, and last the reference. The first entry that does not hold leaves
 * through Fail as a ClassFileError, so what follows it goes unchecked. List entries are named by a
 * position counted from 1, as in training[2].code.
 */
#include "classfile/classification.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

#include "classfile/internal.h"
#include "classfile/writer.h"

namespace quelvo::classfile {

bool operator==(const TrainedCategory& a, const TrainedCategory& b) {
  // Bit for bit: a reopened file must give the very statistics it was saved
  // with (0 and -0 differ).
  const auto same = [](float x, float y) {
    // Comparing bits also makes a NaN equal to itself, which == on floats would not.
    return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
  };
  return a.code == b.code && a.area == b.area && same(a.Mean1, b.Mean1) && same(a.Mean2, b.Mean2) &&
         same(a.Var1, b.Var1) && same(a.Var2, b.Var2) && same(a.Cov12, b.Cov12);
}

[[noreturn]] void Fail(Kind kind, std::string text, std::int64_t number, std::string detail) {
  ClassFileError error(kind, std::move(text), number);
  error.detail = std::move(detail);
  throw error;
}

const char* ProgramKey(Program program) {
  // Every value but Pelundra gives "tavisk", so a program outside the enum has to be refused
  // separately, as CheckClassification does first.
  return program == Program::Pelundra ? "pelundra" : "tavisk";
}

// Whether text is well-formed UTF-8; counts its UTF-16 code units.
bool Utf8Units(std::string_view text, std::int64_t& units) {
  units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int more = 0;
    std::uint32_t cp = 0;
    // Bytes 0x80..0xC1 fall through to the refusal: a continuation byte cannot start a character,
    // and C0 or C1 could only begin an overlong form of ASCII.
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      more = 1, cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2, cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3, cp = b & 0x07u;
    } else {
      return false;
    }
    // The last byte of the character must lie inside the text: three-byte あ cut to two gives 0 + 2
    // >= 2 and is refused before the loop reads past the end.
    if (i + static_cast<std::size_t>(more) >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0u) != 0x80u) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    // The lead byte alone does not rule out overlong forms (E0 80 80 gives 0), surrogates (ED A0
    // 80 gives D800) or values past Unicode (F4 90 80 80 gives 110000).
    if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    // A character beyond the basic plane is a surrogate pair in UTF-16, so 🌱 adds 2.
    units += cp >= 0x10000 ? 2 : 1;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

bool IsUtf8(std::string_view text) {
  std::int64_t units = 0;
  return Utf8Units(text, units);
}

namespace {

// --- Checking ---

void CheckInside(bool ok, const std::string& key, const std::string& detail) {
  if (!ok) Fail(Kind::OutOfRange, key, 0, detail);
}

void CheckRange(const DisplayRange& range, const std::string& key) {
  // Only equal levels are refused; a lower level above the upper one, such as 200 and 3, passes.
  if (range.lower == range.upper)
    Fail(Kind::OutOfRange, key, 0, "the lower and upper levels must differ");
}

}  // namespace

// Each bound is checked by itself and never against its partner, so a box with Low1 255 and High1
// -32767 passes.
void CheckBox(const Box& box, const std::string& key) {
  const std::string far = std::to_string(kFarestPosition);
  CheckInside(box.code >= 1 && box.code <= kCategoryCount, key + ".code", "a code 1..6");
  CheckInside(box.Low1 >= 0 && box.Low1 <= 255, key + ".low1", "0..255");
  CheckInside(box.High2 >= 1 && box.High2 <= 256, key + ".high2", "1..256");
  CheckInside(box.High1 >= -kFarestPosition && box.High1 <= kFarestPosition, key + ".high1",
              "-" + far + ".." + far);
  CheckInside(box.Low2 >= -kFarestPosition && box.Low2 <= kFarestPosition, key + ".low2",
              "-" + far + ".." + far);
}

namespace {

void CheckArea(const TrainingRectangle& area, const std::string& key) {
  const auto& [c1, c2] = area;
  CheckInside(c1.x >= 1 && c1.x <= kBandWidth, key + ".x1", "1..512");
  CheckInside(c1.y >= 1 && c1.y <= kBandHeight, key + ".y1", "1..400");
  CheckInside(c2.x >= -kBandWidth && c2.x <= kBandWidth, key + ".x2", "-512..512");
  CheckInside(c2.y >= -kBandHeight && c2.y <= kBandHeight, key + ".y2", "-400..400");
}

// This must run before CheckStatisticsPossible, whose comparisons are all false for a NaN and
// would let it through.
void CheckStatistic(float value, const std::string& key) {
  if (!std::isfinite(value)) Fail(Kind::BadNumber, key, 0, "not finite");
}

// What no training area gives: grey levels 0..255 give variances of 0 to
// 255 squared, a covariance no larger, and a covariance whose square is at
// most the product of the variances (Cauchy-Schwarz), allowing for the
// rounding of the single-precision sums. Checked in double, where none of
// these products can overflow. A variance of 0 or a covariance at the bound
// is what a one-pixel or a straight area gives: the discriminant refuses
// those, naming the category, as it does in the window.
void CheckStatisticsPossible(const TrainedCategory& t) {
  const double v1 = t.Var1, v2 = t.Var2, c = t.Cov12;
  constexpr double kLargest = 255.0 * 255.0;
  const char* why = nullptr;
  // The sign test comes first because two variances of -1 multiply to 1 and would pass the product
  // test with a covariance of 0. That last test leaves a margin of 1/1024: variances 16256.25 and
  // 4 multiply to 65025, so a covariance of 255 passes exactly at the bound. With a variance of 0
  // there is no margin, and only a covariance of 0 passes.
  if (v1 < 0 || v2 < 0) {
    why = "a variance below 0";
  } else if (v1 > kLargest || v2 > kLargest || std::abs(c) > kLargest) {
    why = "beyond 65025, the most grey levels 0..255 give";
  } else if (c * c > v1 * v2 * (1 + 1.0 / 1024)) {
    why = "cov12 squared above var1 times var2";
  }
  if (why)
    Fail(Kind::ImpossibleStatistics,
         "var1 = " + FloatDecimal(t.Var1) + ", var2 = " + FloatDecimal(t.Var2) +
             ", cov12 = " + FloatDecimal(t.Cov12),
         t.code, why);
}

void CheckClustering(const Clustering& k) {
  // A NaN fails here too, so a setting that is not finite is reported as OutOfRange, unlike a
  // statistic, which gives BadNumber.
  const auto within = [](double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
  };
  CheckInside(k.clusters >= 2 && k.clusters <= kCategoryCount, "clustering.clusters", "2..6");
  CheckInside(within(k.convergence, 0, 100), "clustering.convergence", "0..100 (percent)");
  CheckInside(k.iterations >= 1 && k.iterations <= 999, "clustering.iterations", "1..999");
  CheckInside(k.minSize >= 0 && k.minSize <= kBandWidth * kBandHeight, "clustering.min_size",
              "0..204800 (pixels)");
  CheckInside(within(k.separation, 0, 400), "clustering.separation", "0..400 (grey levels)");
}

}  // namespace

void CheckClassification(const Classification& c) {
  if (c.program != Program::Tavisk && c.program != Program::Pelundra)
    Fail(Kind::OutOfRange, std::string(kFormatKey) + ".program", 0, "tavisk or pelundra");
  for (int b = 0; b < 2; ++b) {
    const BandReference& band = c.bands[static_cast<std::size_t>(b)];
    const std::string key = "band" + std::to_string(b + 1);
    for (const auto& [text, name] : {std::pair{&band.path, ".path"},
                                     {&band.scene, ".scene"},
                                     {&band.band, ".band"},
                                     {&band.header, ".header"}})
      if (!IsUtf8(*text)) Fail(Kind::PathNotText, *text);
    // An empty text passes IsUtf8, so the path needs its own test.
    if (band.path.empty()) Fail(Kind::MissingKey, key + ".path");
    CheckInside(band.size >= 0, key + ".size", "a size in bytes");
    CheckRange(band.range, key + ".range");
  }
  for (int k = 0; k < kCategoryCount; ++k) {
    std::int64_t units = 0;
    if (!Utf8Units(c.names[static_cast<std::size_t>(k)], units))
      Fail(Kind::WrongType, "categories.names", 0, "not UTF-8 text");
    // The limit counts UTF-16 units, not bytes: 16383 times 🌱 is 65532 bytes but 32766 units, and
    // fits.
    if (units > kNameLimit) Fail(Kind::NameTooLong, {}, k + 1, std::to_string(kNameLimit));
  }
  if (c.program == Program::Tavisk) {
    if (!c.categories.empty()) Fail(Kind::UnknownKey, "training");
    if (c.reject) Fail(Kind::UnknownKey, "discriminant.reject");
    if (c.clustering) Fail(Kind::UnknownKey, "clustering");
    // Codes may repeat among the boxes, which stand in the order of dragging.
    for (std::size_t i = 0; i < c.boxes.size(); ++i)
      CheckBox(c.boxes[i], "tavisk.boxes[" + std::to_string(i + 1) + "]");
  } else {
    if (!c.boxes.empty()) Fail(Kind::UnknownKey, "tavisk");
    std::int32_t last = 0;
    for (std::size_t i = 0; i < c.categories.size(); ++i) {
      const TrainedCategory& t = c.categories[i];
      const std::string key = "training[" + std::to_string(i + 1) + "]";
      CheckInside(t.code >= 1 && t.code <= kCategoryCount, key + ".code", "a code 1..6");
      // One comparison refuses both repeated and descending codes: after 1, a second 1 fails,
      // while 1, 3, 6 passes with its gaps.
      CheckInside(t.code > last, key + ".code", "each code once, in ascending order");
      last = t.code;
      if (t.area) CheckArea(*t.area, key + ".area");
      CheckStatistic(t.Mean1, key + ".mean1");
      CheckStatistic(t.Mean2, key + ".mean2");
      CheckStatistic(t.Var1, key + ".var1");
      CheckStatistic(t.Var2, key + ".var2");
      CheckStatistic(t.Cov12, key + ".cov12");
      CheckStatisticsPossible(t);
    }
    // The comparison is exact, without tolerance, so a value one rounding step away from a listed
    // threshold is refused.
    if (c.reject && std::find(kRejectThresholds.begin(), kRejectThresholds.end(), *c.reject) ==
                        kRejectThresholds.end())
      Fail(Kind::OutOfRange, "discriminant.reject", 0, "0.9, 0.95, 0.99 or 0.999");
    if (c.clustering) CheckClustering(*c.clustering);
  }
  if (c.reference && (c.reference->empty() || !IsUtf8(*c.reference)))
    Fail(c.reference->empty() ? Kind::MissingKey : Kind::PathNotText,
         c.reference->empty() ? "accuracy.reference" : *c.reference);
}

}  // namespace quelvo::classfile
