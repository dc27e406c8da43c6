/*
 * Lays texts into a fixed-size band header and reports which of them do not fit. One table pairs
 * each text with its field's place; the header and the list of cut names are both built from it,
 * so they agree on lengths.
 */
#include "importer/band_header.h"

#include <algorithm>
#include <utility>

namespace quelvo {

namespace {

struct FieldText {
  const char* name;
  HeaderField field;
  // Refers into the texts given to Fields, so a row must not outlive them.
  const std::string& text;
};

std::vector<FieldText> Fields(const BandHeaderTexts& t) {
  return {{"BeginSecond", kBeginSecondField, t.begin_second},
          {"BeginFirst", kBeginFirstField, t.begin_first},
          {"Weed", kWeedField, t.weed},
          {"Band", kBandField, t.band},
          {"CaptureDate", kCaptureDateField, t.capture_date},
          {"PathRow", kPathRowField, t.path_row},
          {"Satellite", kSatelliteField, t.satellite},
          {"Sensor", kSensorField, t.sensor}};
}

}  // namespace

std::string FitField(std::string_view text, int length) {
  // At length 4, "ABCDE" becomes "ABCD", and "7" gains three blanks.
  std::string out(text.substr(0, static_cast<std::size_t>(length)));
  out.resize(static_cast<std::size_t>(length), ' ');
  return out;
}

HeaderBytes MakeBandHeader(const BandHeaderTexts& texts) {
  HeaderBytes header;
  header.fill(' ');
  for (const auto& f : Fields(texts)) {
    const std::string fitted = FitField(f.text, f.field.length);
    std::copy(fitted.begin(), fitted.end(), header.begin() + f.field.offset);
  }
  return header;
}

std::vector<std::string> CutFields(const BandHeaderTexts& texts) {
  std::vector<std::string> names;
  for (const auto& f : Fields(texts))
    if (f.text.size() > static_cast<std::size_t>(f.field.length)) names.push_back(f.name);
  return names;
}

}  // namespace quelvo
