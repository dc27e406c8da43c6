/*
 * Scores category maps from a file of labelled check points. The points are read first, and if
 * they cannot be used the run ends before any map is opened. Each map is then read, checked for
 * codes and for its scene, and estimated; a map that fails sets the status and is skipped while
 * the rest go on. The estimates are kept until the last map is done, because the CSV's column set
 * depends on all the scored maps. The header and row builders walk the same figures in the same
 * order, so they must change together.
 */
#include "assess/assess_points.h"

#include <charconv>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "assess/accuracy_csv.h"
#include "checkpoints/points_file.h"
#include "checkpoints/reference.h"
#include "scene/errors.h"
#include "scene/pixel_size_record.h"

namespace quelvo {

namespace {

using checkpoints::Estimate;
using checkpoints::kCodes;
using checkpoints::PointEstimates;

constexpr char kProgram[] = "quelvo-assess";
// Marks the text as UTF-8; some spreadsheet programs misread non-ASCII map names without it.
const std::string kByteOrderMark = "\xEF\xBB\xBF";

std::string Fixed(double v, int decimals) {
  if (v == 0) v = 0;  // no "-0.000000"
  char buffer[64];
  // std::to_chars ignores the locale, so the decimal sign is a point and cannot be taken for the
  // CSV's comma.
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  return std::string(buffer, r.ptr);
}

// A figure without a value becomes an empty field, which keeps it apart from a real 0.000000.
std::string Field(const std::optional<double>& v) {
  return v ? Fixed(*v, 6) : std::string();
}

std::string Codes(const std::vector<int>& codes) {
  return checkpoints::CodeList(codes);
}

// What the estimates of every map rest on, said once for the points file.
void Warn(const std::string& path, const checkpoints::EstimateNotes& n, std::ostream& err) {
  const std::string start = std::string(kProgram) + ": warning: " + ControlsEscaped(path) + ": ";
  // The total leaves out the unsure points, which have their own warning below: one labelled and
  // two blank points give "2 of 3".
  if (n.unlabelled > 0)
    err << start << n.unlabelled << " of " << n.labelled + n.unlabelled
        << " points are not labelled yet and are left out\n";
  if (n.unsure > 0)
    err << start << n.unsure
        << (n.unsure == 1 ? " point is labelled ? (unsure) and is left out"
                          : " points are labelled ? (unsure) and are left out")
        << ": leaving out the points hard to tell can flatter a map\n";
  if (!n.withoutLabels.empty())
    err << start << "no labelled point in stratum " << Codes(n.withoutLabels)
        << ": its pixels are left out of every estimate\n";
  // A spread within a stratum needs at least two points. A stratum with none is named by the
  // warning above, not here.
  if (!n.fewerThanTwo.empty())
    err << start << "fewer than 2 labelled points in stratum " << Codes(n.fewerThanTwo)
        << ": the standard errors cannot be estimated\n";
  if (!n.CoversScene())
    err << start << "the estimates cover " << n.coveredPixels << " of the scene's " << n.scenePixels
        << " pixels\n";
}

}  // namespace

// Seven leading columns, then 17 for each code (four figures of four columns and the pixel count),
// 126 in all; the hectares add 4 for each code, making 154.
std::string PointsCsvHeader(bool withHectares) {
  std::string h =
      "map,points,unsure_points,overall_accuracy,overall_accuracy_se,overall_accuracy_lo,"
      "overall_accuracy_hi";
  for (int c = 0; c < kCodes; ++c) {
    const std::string k = std::to_string(c);
    // The order of these names must match the pointer list in PointsCsvRow. The brackets around
    // name + k build a std::string first; ',' + name alone would be pointer arithmetic.
    for (const char* name :
         {"users_accuracy_", "producers_accuracy_", "area_share_", "area_pixels_"})
      h += ',' + (name + k) + ',' + (name + k) + "_se," + (name + k) + "_lo," + (name + k) + "_hi";
    h += ",mapped_pixels_" + k;
  }
  if (withHectares)
    for (int c = 0; c < kCodes; ++c) {
      const std::string k = "area_hectares_" + std::to_string(c);
      h += ',' + k + ',' + k + "_se," + k + "_lo," + k + "_hi";
    }
  return h + '\n';
}

// The map's name goes through CsvField because a path may hold a comma or a quote; the other
// fields are plain numbers or empty.
std::string PointsCsvRow(const std::string& map, const PointEstimates& e, bool withHectares) {
  std::string row = CsvField(map) + ',' + std::to_string(e.notes.labelled) + ',' +
                    std::to_string(e.notes.unsure) + ',' + Field(e.overall.value) + ',' +
                    Field(e.overall.se) + ',' + Field(e.overall.low) + ',' + Field(e.overall.high);
  for (int c = 0; c < kCodes; ++c) {
    const auto& k = e.categories[c];
    for (const Estimate* x : {&k.users, &k.producers, &k.areaShare, &k.areaPixels})
      row +=
          ',' + Field(x->value) + ',' + Field(x->se) + ',' + Field(x->low) + ',' + Field(x->high);
    row += ',' + std::to_string(k.mappedPixels);
  }
  if (withHectares)
    for (int c = 0; c < kCodes; ++c) {
      const Estimate& x = e.categories[c].areaHectares;
      row += ',' + Field(x.value) + ',' + Field(x.se) + ',' + Field(x.low) + ',' + Field(x.high);
    }
  return row + '\n';
}

// Both calls must get the same flag, or the row would not line up with its header.
std::string PointsCsv(const std::string& map, const PointEstimates& e, bool withHectares) {
  return kByteOrderMark + PointsCsvHeader(withHectares) + PointsCsvRow(map, e, withHectares);
}

// When the points file cannot be used, read stays false but status stays 0 and csv empty, so a
// caller has to look at read before status.
PointsScoring ScoreWithPoints(const std::string& pointsPath, const std::vector<std::string>& maps,
                              const BandReader& read, std::ostream& out, std::ostream& err) {
  PointsScoring result;
  checkpoints::PointsFile points;
  try {
    points = checkpoints::ReadPointsFile(pointsPath);
  } catch (const checkpoints::PointsFileError& e) {
    err << kProgram << ": " << e.what() << '\n';  // control characters written out
    return result;
  }
  if (points.Labelled() == 0) {
    err << kProgram << ": " << ControlsEscaped(pointsPath)
        << ": no point is labelled yet, so nothing can be assessed (label them first)\n";
    return result;
  }
  // Set before any map is tried: it speaks for the points file alone and stays true even if every
  // map fails.
  result.read = true;
  // The rows wait for the last map: the hectare columns are there when any
  // map's header says the ground size of its pixels.
  std::vector<std::pair<std::string, PointEstimates>> rows;
  bool anyHectares = false;
  bool warned = false;
  // One plane on the heap serves all the maps in turn, so the estimates must be finished with it
  // before the next read.
  auto map = std::make_unique<BandPlane>();
  for (const auto& path : maps) {
    HeaderBytes header{};
    if (const auto failure = read(path, header, *map)) {
      err << kProgram << ": " << ControlsEscaped(path + ": " + *failure) << '\n';
      result.status = 1;
      continue;
    }
    // The estimates have one category for each code 0..6, so a higher code is refused before it
    // gets there. The message counts lines and columns from 1, as the points file does.
    if (const auto bad = FindCodeAbove(*map, kCodes - 1)) {
      err << kProgram << ": " << ControlsEscaped(path) << ": not a category map: the pixel at line "
          << bad->pixel.y + 1 << ", column " << bad->pixel.x + 1 << " holds " << bad->code
          << " (a category map holds 0..6)\n";
      result.status = 1;
      continue;
    }
    // The points' pixels mean nothing on another scene's map.
    if (points.scene) {
      if (const auto differ = checkpoints::SceneFieldsThatDiffer(*points.scene, header);
          !differ.empty()) {
        std::string names;
        for (const auto& d : differ) names += (names.empty() ? "" : ", ") + d;
        err << kProgram << ": " << ControlsEscaped(path) << ": its header names another scene than "
            << ControlsEscaped(pointsPath) << " (" << names << " differ); not scored\n";
        result.status = 1;
        continue;
      }
    }
    // Without a recorded pixel size the hectare figures stay empty. With 30 m pixels a cell is
    // 0.09 ha, so 102400 pixels give 9216 ha.
    const PointEstimates e =
        checkpoints::EstimateFromPoints(points, *map, RecordedCellHectares(header));
    anyHectares = anyHectares || RecordedCellHectares(header).has_value();
    // The notes come with an estimate, so the warnings wait for the first map that passes the
    // checks; if none does, they are not printed.
    if (!warned) {
      Warn(pointsPath, e.notes, err);
      warned = true;
    }
    // The printed line has 4 decimals and a word for a missing figure, where the CSV has 6 and an
    // empty field.
    const auto four = [](const std::optional<double>& v) {
      return v ? Fixed(*v, 4) : std::string("undefined");
    };
    out << ControlsEscaped(path) << ": overall accuracy " << four(e.overall.value) << ", SE "
        << four(e.overall.se) << ", 95 % "
        << (e.overall.low ? four(e.overall.low) + ".." + four(e.overall.high) : "undefined") << " ("
        << e.notes.labelled << (e.notes.labelled == 1 ? " point" : " points");
    if (e.notes.unsure > 0) out << ", " << e.notes.unsure << " unsure left out";
    out << ")\n";
    rows.emplace_back(path, e);
    ++result.scored;
  }
  // If no map was scored, the text is still the mark and the header row.
  result.csv = kByteOrderMark + PointsCsvHeader(anyHectares);
  // A map without a pixel size gets 28 empty hectare fields when another map has one, so the rows
  // keep equal length.
  for (const auto& [path, e] : rows) result.csv += PointsCsvRow(path, e, anyHectares);
  return result;
}

// The text is printed as laid out here. Its codes and column names are typed by hand and have to
// follow kCodes and PointsCsvHeader.
std::string AssessPointsHelpText() {
  return R"(
With check points:
  quelvo-assess --points POINTS.csv [--csv FILE] MAP...
scores each MAP with the labelled check points of POINTS.csv (made by
quelvo-points make and labelled by eye or by quelvo-points label) where no
reference band file exists: a real scene. The points are a stratified random
sample; the estimates are Stehman's (2014) for stratified random sampling,
which hold for any map of the scene (Olofsson et al. 2014's formulas where
MAP is the map the points were drawn from). Codes 0..6 count on both sides:
reference 0 (none of the six) agrees with map code 0. For each MAP:
  MAP: overall accuracy 0.9465, SE 0.0094, 95 % 0.9248..0.9627 (640 points)
the estimated overall accuracy, its standard error and its 95 % interval
(Wilson's interval with Korn and Graubard's effective sample size: within
0..1, never of zero width from a sample), over the labelled points; points
not labelled yet are left out, with a warning. --csv FILE writes one row
per map with the columns map,points,unsure_points (points labelled ?, left
out),overall_accuracy,overall_accuracy_se,
overall_accuracy_lo,overall_accuracy_hi, then for each code C of 0..6
users_accuracy_C, producers_accuracy_C, area_share_C and area_pixels_C (the
area of reference C estimated from the points, as a share of the scene and
in pixels), each followed by its _se, _lo and _hi (standard error, 95 %
interval), and mapped_pixels_C (MAP's own count); 6 decimals, an empty
field where a figure has no value. Where a map's header says the ground
size of its pixels (quelvo-import records it from a georeferenced image),
the columns area_hectares_C, _se, _lo and _hi for each code C follow, empty
for a map whose header does not say it; UTF-8 with a byte-order mark. A points file that is not one is reported with its line
and nothing is scored; a map whose header names another scene than the
points is not scored.
)";
}

}  // namespace quelvo
