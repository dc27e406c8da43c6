/*
 * Stores a cell's ground size as three text fields in a header and reads it back. The reader
 * checks mark, version, characters and range in turn and gives nothing at the first mismatch; the
 * hectares rest on that same reader.
 */
#include "scene/pixel_size_record.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scene/header_record.h"

namespace quelvo {

namespace {

constexpr HeaderField kMark{448, 12};
constexpr HeaderField kVersion{460, 4};
constexpr HeaderField kMetres{464, 16};
constexpr char kMarkText[] = "QUELVO-PIXEL";
constexpr char kVersionText[] = "1";

using header_record::Put;
using header_record::Raw;
using header_record::Trimmed;

bool Acceptable(double metres) {
  return std::isfinite(metres) && metres > 0 && metres <= kLargestCellMetres;
}

}  // namespace

std::optional<double> ReadPixelSizeRecord(const HeaderBytes& h) {
  if (Raw(h, kMark) != kMarkText || Trimmed(Raw(h, kVersion)) != kVersionText) return std::nullopt;
  const std::string text = Trimmed(Raw(h, kMetres));
  // strtod would also take a sign, an exponent, hex or nan, so only digits and dots go on to it.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  const double metres = std::strtod(text.c_str(), &end);
  // A second dot stops strtod early: 1.2.3 ends before the text does and is refused.
  if (end != text.c_str() + text.size() || !Acceptable(metres)) return std::nullopt;
  return metres;
}

void WritePixelSizeRecord(double cellMetres, HeaderBytes& h) {
  if (!Acceptable(cellMetres)) return;  // no size is better than a wrong one
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", cellMetres);
  Put(h, kMark, kMarkText);
  Put(h, kVersion, kVersionText);
  Put(h, kMetres, buffer);
}

std::optional<double> RecordedCellHectares(const HeaderBytes& h) {
  const auto metres = ReadPixelSizeRecord(h);
  if (!metres) return std::nullopt;
  // A hectare is 10000 square metres, so a 30 m cell gives 900 / 10000 = 0.09.
  return *metres * *metres / 10000.0;
}

}  // namespace quelvo
