// Check points: a probability sample of pixels, drawn from a category map and
// labelled by eye, kept as a plain CSV file that the windows and the tools
// share. One point a line, after a header row:
//
//   point,column,line,stratum,stratum_pixels,reference[,scene][,further...]
//
// point: 1, 2, ... (each number once); column 1..512 and line 1..400 as the
// scene information counts; stratum: the code 0..6 of the map the points were
// drawn from at that pixel; stratum_pixels: how many pixels that map gives
// the stratum's code (the same on every point of the stratum); reference: the
// cover read by eye, 1..6 the six categories, 0 none of them (cloud, shadow,
// another cover), ? unsure (looked at, cannot tell: left out of the
// estimates and counted), empty while unlabelled. scene (optional) names
// the scene the points belong to, from the header of the map they were drawn
// from (see SceneTag); further columns (a note, who labelled it) are kept as
// they are when the file is rewritten.
//
// The reader takes the columns by their names in any order, with or without
// a UTF-8 byte-order mark, LF or CRLF line ends, fields quoted or not. The
// writer writes the six columns (and scene where known), then the further
// columns, UTF-8 with a byte-order mark (so that a spreadsheet takes the
// text as UTF-8) and LF line ends, like the suite's other CSV files.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "scene/band_file.h"

namespace quelvo::checkpoints {

constexpr int kCodes = 7;  // map and reference codes 0..6; 0 is no category
constexpr std::int64_t kScenePixels = std::int64_t{kBandWidth} * kBandHeight;  // 204800

struct CheckPoint {
  int number = 0;                  // point: 1, 2, ...
  int column = 0;                  // 1..512
  int line = 0;                    // 1..400
  int stratum = 0;                 // 0..6
  std::int64_t stratumPixels = 0;  // 1..204800
  std::optional<int> reference;    // 0..6; none while unlabelled or unsure
  // The further columns' fields as they stand in the file (quotes included),
  // one per further column of the header, joined by commas: "note,ana" for
  // the columns note and who. Empty on a point not read from a file.
  std::string further;
  bool unsure = false;  // "?": no reference, but looked at
  friend bool operator==(const CheckPoint&, const CheckPoint&) = default;
};

struct PointsFile {
  std::vector<CheckPoint> points;  // in the file's order
  // The names of the further columns as they stand in the header row.
  std::vector<std::string> furtherColumns;
  // The scene column's text (the same on every line), where the file has one.
  std::optional<std::string> scene;
  friend bool operator==(const PointsFile&, const PointsFile&) = default;

  int Labelled() const;    // points with a reference
  int Unsure() const;      // points labelled "?"
  int Unlabelled() const;  // points with neither
};

// A file that is not a points file. what() is "FILE: line N: REASON" (or
// "FILE: REASON" where no line is to blame), English, one line.
class PointsFileError : public std::runtime_error {
 public:
  PointsFileError(std::string file, int line, std::string reason);
  const std::string& file() const { return file_; }
  int line() const { return line_; }  // 1-based line of the file; 0 for the whole file
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  int line_;
  std::string reason_;
};

// Reads the bytes of a points file; file names it in the errors. Raises
// PointsFileError for: no header row or a missing column; a line whose
// number cannot be read; a point outside the scene; a stratum or reference
// outside 0..6; stratum_pixels outside 1..204800, or two different
// stratum_pixels for one stratum, or more points in a stratum than its pixels,
// or strata of more pixels together than the scene; the same pixel or point
// number twice; two different scene texts; a number written otherwise than
// as one optional sign and digits ("+-0"); a header row of more than 256
// columns, a line of more fields than the header row, more points than the
// scene's pixels. Empty lines are passed over. The text is checked record by
// record as it is split, so that the memory the reader takes stays within a
// small part of the text's size whatever its shape (a file of newlines or of
// commas); what() has its control characters written out (ControlsEscaped).
PointsFile ParsePointsCsv(std::string_view bytes, const std::string& file);

// Reads the file at path (a regular file, at most a few megabytes). Raises
// PointsFileError, also for a file that cannot be read (with the reason).
PointsFile ReadPointsFile(const std::string& path);

// The file's bytes: byte-order mark, header row, one line per point, LF.
std::string PointsCsv(const PointsFile& file);

// Writes the file through scene/file_write's ReplaceFile: a new file beside
// path, flushed, then renamed over it, so that a failure, a crash or Ctrl-C
// leaves the earlier file whole. Raises QuelvoError as ReplaceFile does.
void WritePointsFile(const std::string& path, const PointsFile& file);

// The scene a band file belongs to, from its header's satellite, path/row,
// date, cut-out line and column and thinning: "name=value" for each field
// that is not blank, joined by "; ", spaces trimmed, bytes outside printable
// ASCII as %XX. "" when every field is blank (a made-up file, say).
std::string SceneTag(const HeaderBytes& header);

// The names of the fields in which a scene tag and a band file's header
// differ; a field blank in either is not compared. Empty: the same scene, or
// nothing to tell.
std::vector<std::string> SceneFieldsThatDiffer(const std::string& tag, const HeaderBytes& header);

// A band file read whole for the check points (the map they are drawn from,
// the reference they are labelled from): a regular file of exactly a header
// and a plane, as the tools take band files. Raises PointsFileError naming
// path (line 0) with the reason.
void ReadWholeBand(const std::string& path, HeaderBytes& header, BandPlane& plane);

// The reference band file at path, read for labelling the points of points
// (the file pointsName) from it: read as ReadWholeBand does, and refused where
// its header names another scene than the points' ("its header names another
// scene than POINTS (date differ); nothing written"). The one gate of the
// tool's label and the windows' fill alike. Raises PointsFileError naming path.
void ReadReferenceFor(const PointsFile& points, const std::string& pointsName,
                      const std::string& path, HeaderBytes& header, BandPlane& plane);

// Fills the references of the unlabelled points from a reference band file
// (with replace, of every point: hand labels and "?" too): codes 1..6 are
// kept, every other code (0, cloud 7, shadow 8, ...) becomes 0.
struct Filled {
  int filled = 0;    // points that had no label
  int replaced = 0;  // hand labels (and "?") replaced
};
Filled LabelFromReference(PointsFile& file, const BandPlane& reference, bool replace = false);

// The hand labels (and "?") a fill with replace would replace.
int HandLabels(const PointsFile& file);

// The pixel size in hectares: (metres * thinning)^2 / 10000, the thinning
// read from the header (a blank or unreadable thinning counts as 1). None for
// a size that is not a positive finite number of at most kLargestPixelMetres.
constexpr double kLargestPixelMetres = 10000;  // 10 km: no scene of this suite's has larger
std::optional<double> PixelHectares(double pixelMetres, const HeaderBytes& header);
// The header's thinning (a blank or unreadable one counts as 1).
int HeaderThinning(const HeaderBytes& header);

}  // namespace quelvo::checkpoints
