/*
 * Recognises satellite product names, paths and metadata by regular expressions and turns them
 * into SceneFacts. FactsFromName matches one name; FactsFromPath and FactsFromMetadata call it for
 * several names and merge the results with FillMissing. Since a text once filled stays, the order
 * of those calls ranks the sources, and changing it changes which source wins. The regexes are
 * constant function-local statics, built at first use.
 */
#include "importer/scene_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>

namespace quelvo {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// YYYYMMDD of the day-of-year doy (1-based) of year; empty when out of range.
std::string DateOfDayOfYear(int year, int doy) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // This check also guarantees that the loop below breaks before month reaches 12.
  if (doy < 1 || doy > (IsLeap(year) ? 366 : 365)) return {};
  int month = 0;
  for (; month < 12; ++month) {
    const int days = kDays[month] + (month == 1 && IsLeap(year) ? 1 : 0);
    if (doy <= days) break;
    // What remains is the day within the following month. Day 227 of 1988: the first seven months
    // take 213 days in a leap year, which leaves 14 with month index 7, so 19880814.
    doy -= days;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year % 10000, month + 1, doy);
  return text;
}

// Landsat's sensor letter in a product name, given the mission number.
std::string LandsatSensor(char letter, int mission) {
  switch (letter) {
    case 'C':
      return "OLI_TIRS";
    case 'O':
      return "OLI";
    case 'T':
      // The letter T depends on the mission: LT05 is TM, LT08 is TIRS.
      return mission >= 8 ? "TIRS" : "TM";
    case 'E':
      return "ETM+";
    case 'M':
      return "MSS";
  }
  return {};
}

// The band of a Landsat file name: the number after the last "_B".
std::string LandsatBand(const std::string& name) {
  static const std::regex band(R"(_B(\d+))", std::regex::icase);
  std::string label;
  // Each match overwrites label, so the last one counts; a name without "_B" and digits leaves it
  // empty. The iterators point into name, which must outlive the loop.
  for (auto it = std::sregex_iterator(name.begin(), name.end(), band); it != std::sregex_iterator();
       ++it)
    label = BandLabel((*it)[1].str());
  return label;
}

}  // namespace

void FillMissing(SceneFacts& facts, const SceneFacts& more) {
  // Each text is filled on its own, so one result can combine several sources; whether they
  // describe the same scene is not checked.
  auto fill = [](std::string& have, const std::string& other) {
    if (have.empty()) have = other;
  };
  fill(facts.satellite, more.satellite);
  fill(facts.sensor, more.sensor);
  fill(facts.date, more.date);
  fill(facts.path_row, more.path_row);
  fill(facts.band, more.band);
}

SceneFacts FactsFromName(std::string_view name_view) {
  // The patterns expect upper case. The copy also has to be a named string, since the matches in m
  // point into it.
  const std::string name = Upper(name_view);
  std::smatch m;
  SceneFacts facts;
  // Collection 1 and 2: LXSS_LLLL_PPPRRR_YYYYMMDD_yyyymmdd_CC_TX
  static const std::regex landsat_product(
      R"(^L([COTEM])(\d\d)_[A-Z0-9]{4}_(\d{3})(\d{3})_(\d{8})_\d{8}_\d\d_[A-Z0-9]{2})");
  // Scene ID: LXSPPPRRRYYYYDDDGSIVV
  static const std::regex landsat_scene(
      R"(^L([COTEM])(\d)(\d{3})(\d{3})(\d{4})(\d{3})[A-Z]{3}\d\d)");
  static const std::regex sentinel_product(
      R"(^S2([A-D])_MSIL(?:1C|2A)_(\d{8})T\d{6}_N\d{4}_R\d{3}_(T\d\d[A-Z]{3})(?:_|\.|$))");
  // Anchored at the end, unlike the Landsat patterns, so an extension must be removed first, as
  // FactsFromPath does.
  static const std::regex sentinel_band(R"(^(T\d\d[A-Z]{3})_(\d{8})T\d{6}_B(\d\d|8A)(?:_\d+M)?$)");
  // At most one pattern can match: the two Landsat forms differ in the fifth character ('_' or a
  // digit), and the Sentinel-2 forms start with S2 and T. The pattern leaves stoi only digits, so
  // it cannot throw here.
  if (std::regex_search(name, m, landsat_product)) {
    // stoi drops the leading zero: "09" becomes LANDSAT9.
    const int mission = std::stoi(m[2].str());
    facts.satellite = "LANDSAT" + std::to_string(mission);
    facts.sensor = LandsatSensor(m[1].str()[0], mission);
    facts.path_row = m[3].str() + "/" + m[4].str();
    // The first of the two dates; the second is matched but not captured.
    facts.date = m[5].str();
    facts.band = LandsatBand(name);
  } else if (std::regex_search(name, m, landsat_scene)) {
    const int mission = std::stoi(m[2].str());
    facts.satellite = "LANDSAT" + std::to_string(mission);
    facts.sensor = LandsatSensor(m[1].str()[0], mission);
    facts.path_row = m[3].str() + "/" + m[4].str();
    facts.date = DateOfDayOfYear(std::stoi(m[5].str()), std::stoi(m[6].str()));
    facts.band = LandsatBand(name);
  } else if (std::regex_search(name, m, sentinel_product)) {
    facts.satellite = "S2" + m[1].str();
    facts.sensor = "MSI";
    facts.date = m[2].str();
    facts.path_row = m[3].str();
  } else if (std::regex_search(name, m, sentinel_band)) {
    // This name carries no satellite, so the text stays empty for a product folder to fill.
    facts.path_row = m[1].str();
    facts.date = m[2].str();
    facts.band = BandLabel(m[3].str());
    facts.sensor = "MSI";
  }
  return facts;
}

SceneFacts FactsFromPath(std::string_view path) {
  SceneFacts facts;
  std::string_view rest = path;
  bool file_name = true;
  while (!rest.empty()) {
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    // Takes the last part of the path and keeps what stands before the slash for the next turn.
    // rest gets shorter each time, so the loop ends; both views point into path and nothing is
    // copied.
    const auto slash = rest.rfind('/');
    std::string_view part = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(0, slash);
    if (file_name) {
      // Drop the extension (".TIF", ".jp2"); a folder keeps its ".SAFE", which
      // the patterns allow.
      if (const auto dot = part.rfind('.'); dot != std::string_view::npos && dot > 0)
        part = part.substr(0, dot);
      file_name = false;
    }
    FillMissing(facts, FactsFromName(part));
  }
  return facts;
}

std::string NormaliseSatellite(std::string_view name) {
  std::string out;
  for (char c : Upper(name))
    if (c != ' ' && c != '-' && c != '_') out += c;
  // Blanks and dashes are already gone, so "Sentinel-2A" arrives as SENTINEL2A; 9 is the length of
  // SENTINEL2, which leaves the "A".
  if (out.rfind("SENTINEL2", 0) == 0) return "S2" + out.substr(9);
  return out;
}

std::string DefaultSensor(std::string_view satellite) {
  if (satellite.rfind("S2", 0) == 0) return "MSI";
  // Landsat names are compared whole, so the argument must be in NormaliseSatellite's form:
  // "LANDSAT_8" would give an empty text.
  if (satellite == "LANDSAT7") return "ETM+";
  if (satellite == "LANDSAT8" || satellite == "LANDSAT9") return "OLI_TIRS";
  return {};
}

std::string ParseDate(std::string_view text) {
  // The final group demands the end or a non-digit after the day, so nine digits in a row are no
  // date. Each separator is optional.
  static const std::regex date(R"(^\s*(\d{4})[-:/]?(\d\d)[-:/]?(\d\d)(?:$|[^\d]))");
  // smatch works only on std::string iterators, so the result type for string_view is spelled out.
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_search(text.begin(), text.end(), m, date)) return {};
  const int month = std::stoi(m[2].str());
  const int day = std::stoi(m[3].str());
  if (month < 1 || month > 12 || day < 1 || day > 31) return {};
  return m[1].str() + m[2].str() + m[3].str();
}

std::string CaptureDateText(std::string_view yyyymmdd) {
  // A text of another length, the empty one included, is returned unchanged.
  if (yyyymmdd.size() != 8) return std::string(yyyymmdd);
  return std::string(yyyymmdd.substr(2)) + " ";
}

std::string BandLabel(std::string_view text) {
  // 0* gives one digit back when nothing else is left, so "B04" is "4" but "B0" is "0". The whole
  // text must match, which rules out "Band 1".
  static const std::regex band(R"(^B?0*(\d+A?)$)", std::regex::icase);
  const std::string upper = Upper(text);
  std::smatch m;
  if (!std::regex_match(upper, m, band)) return {};
  return m[1].str();
}

SceneFacts FactsFromMetadata(const std::map<std::string, std::string>& items,
                             const std::map<std::string, std::string>& band_items,
                             std::string_view band_description) {
  SceneFacts facts;
  auto item = [&](const char* key) -> std::string {
    const auto it = items.find(key);
    return it == items.end() ? std::string{} : it->second;
  };
  for (const char* key :
       {"SATELLITEID", "SPACECRAFT_ID", "SPACECRAFT_NAME", "DATATAKE_1_SPACECRAFT_NAME"})
    if (facts.satellite.empty() && !item(key).empty())
      facts.satellite = NormaliseSatellite(item(key));
  facts.sensor = Upper(item("SENSOR_ID"));
  // A date that ParseDate rejects leaves the text empty, so the next key gets its turn.
  for (const char* key :
       {"ACQUISITIONDATETIME", "DATE_ACQUIRED", "DATATAKE_1_DATATAKE_SENSING_START",
        "PRODUCT_START_TIME", "SENSING_TIME"})
    if (facts.date.empty()) facts.date = ParseDate(item(key));
  const std::string path = item("WRS_PATH");
  const std::string row = item("WRS_ROW");
  auto three = [](std::string digits) {
    while (digits.size() < 3) digits = "0" + digits;
    return digits;
  };
  static const std::regex number(R"(^\d{1,3}$)");
  // Both numbers are needed; otherwise path_row stays empty and a product name below may supply
  // it. Row "65" is padded to "065", the form that names use.
  if (std::regex_match(path, number) && std::regex_match(row, number))
    facts.path_row = three(path) + "/" + three(row);
  // Names come after the explicit items and fill only what those left empty.
  for (const char* key : {"PRODUCT_URI", "LANDSAT_PRODUCT_ID", "PRODUCT_ID", "LANDSAT_SCENE_ID"}) {
    SceneFacts named = FactsFromName(item(key));
    named.band.clear();  // a product name names no band of this file
    FillMissing(facts, named);
  }
  if (const auto it = band_items.find("BANDNAME"); it != band_items.end())
    facts.band = BandLabel(it->second);
  // Also reached when BANDNAME is present but is no band label.
  if (facts.band.empty()) {
    // "B4" alone, or "B4, central wavelength 665 nm" as the Sentinel-2 driver says it.
    const auto comma = band_description.find(',');
    const auto first = band_description.substr(0, comma);
    // The letter is required here because BandLabel also accepts a bare number, and a description
    // that is only a number should not count as a band.
    if (!first.empty() && (first[0] == 'B' || first[0] == 'b')) facts.band = BandLabel(first);
  }
  return facts;
}

}  // namespace quelvo
