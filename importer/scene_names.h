// What the names and metadata of satellite products tell about a scene:
// satellite, sensor, acquisition date, path/row and band.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quelvo {

// Each text empty where the source does not tell. date is YYYYMMDD.
struct SceneFacts {
  std::string satellite;
  std::string sensor;
  std::string date;
  std::string path_row;
  std::string band;
};

// Fills the empty texts of facts from more; what facts has stays.
void FillMissing(SceneFacts& facts, const SceneFacts& more);

// The facts in one product, scene or file name (without folder), such as
//   LC09_L2SP_224063_20230512_20230514_02_T1_SR_B4  (Landsat Collection 1 or 2)
//   LC82240632020227LGN00_B4                        (Landsat scene ID)
//   S2B_MSIL2A_20230512T131239_N0509_R138_T23MKT_20230512T164520  (Sentinel-2)
//   T23MKT_20230512T131239_B8A_20m                  (Sentinel-2 band file)
// Landsat gives path/row "PPP/RRR"; Sentinel-2 gives its tile ("T23MKT") in
// its place. A name of neither kind gives nothing.
SceneFacts FactsFromName(std::string_view name);

// The facts in a file path: its file name first, then each folder name from
// the innermost outwards (a band file inside a .SAFE or product folder).
SceneFacts FactsFromPath(std::string_view path);

// The facts in GDAL metadata items (any domain, keys as GDAL gives them):
// SATELLITEID, SPACECRAFT_ID / _NAME, SENSOR_ID, ACQUISITIONDATETIME,
// DATE_ACQUIRED, sensing-start times, WRS_PATH / WRS_ROW, product names
// (PRODUCT_URI, LANDSAT_PRODUCT_ID...) and, for the band, BANDNAME or a
// description such as "B4".
SceneFacts FactsFromMetadata(const std::map<std::string, std::string>& dataset_items,
                             const std::map<std::string, std::string>& band_items,
                             std::string_view band_description);

// "LANDSAT_8" -> "LANDSAT8", "Sentinel-2A" -> "S2A"; other names upper case
// with blanks, '-' and '_' removed.
std::string NormaliseSatellite(std::string_view name);

// The sensor a satellite carries when it carries one imager: MSI on
// Sentinel-2, ETM+ on Landsat 7, OLI_TIRS on Landsat 8 and 9; else empty.
std::string DefaultSensor(std::string_view satellite);

// A date at the start of text as YYYYMMDD ("2023-05-12T13:12:39Z",
// "20230512", "2023:05:12"), or empty.
std::string ParseDate(std::string_view text);

// The 7-character capture date of a band file: YYMMDD and a blank, as the
// sample scenes carry it. Empty for an empty date.
std::string CaptureDateText(std::string_view yyyymmdd);

// "4", "8A", "10" from "B4", "B04", "b8a", "4": the band label without the
// letter B and leading zeros; empty when text is no band name.
std::string BandLabel(std::string_view text);

}  // namespace quelvo
