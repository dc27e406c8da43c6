// One classification of Tavisk or Pelundra kept in a file (.qcls): the two band
// files and their display ranges, the six category names, and what the
// classifier was taught (Tavisk's boxes, Pelundra's training areas with their
// statistics), so that it can be opened again, handed out as a worked example
// or applied without a window. The file is UTF-8 TOML a teacher can read and
// edit; its first line names the format, its version and the program:
//   quelvo-classification = { version = 1, program = "tavisk" }
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/band_file.h"
#include "scene/bitmap.h"
#include "scene/stretch.h"
#include "twoband/categories.h"
#include "twoband/class_file_error.h"

namespace quelvo::classfile {

// The program a classification belongs to, named on the file's first line.
enum class Program { Tavisk, Pelundra };

constexpr int kFormatVersion = 1;
constexpr const char* kExtension = ".qcls";
constexpr const char* kMimeType = "application/x-quelvo-classification";

// Larger than any classification a window can make (six long names aside,
// a few kilobytes); a bigger file is not one, and is not read.
constexpr std::size_t kLargestFile = 1 << 20;

// A category name holds what the edit field beside its swatch holds: the line
// edit's own limit, counted in UTF-16 code units as the field counts them.
constexpr int kNameLimit = 32767;

// Free bounds of a box (High1, Low2) and the end corner of a training area
// come from where the mouse was released, which may lie off the picture; the
// file keeps them within reach of any screen.
constexpr std::int32_t kFarestPosition = 32767;

// One band file as the classification knows it.
struct BandReference {
  // As written in the file: relative to the classification file's folder
  // where the band lies in it or below, else absolute.
  std::string path;
  // What identifies the band file: the scene its header names (satellite,
  // sensor, path/row, date, cut-out position and thinning), its band field,
  // its size in bytes and a checksum of its 512 header bytes.
  std::string scene;
  std::string band;
  std::int64_t size = 0;
  std::string header;
  DisplayRange range;  // the display range given to the band; lower <> upper
  friend bool operator==(const BandReference&, const BandReference&) = default;
};

// A Tavisk box as the category record holds it after the drag: code 1..6,
// Low1 0..255 and High2 1..256 (the start of a drag on the diagram), High1 and
// Low2 within kFarestPosition of 0 (its end, anywhere).
struct Box {
  std::int32_t code = 0;
  std::int32_t Low1 = 0;
  std::int32_t High1 = 0;
  std::int32_t Low2 = 0;
  std::int32_t High2 = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

// A training area in 1-based plane indices as the statistics took it:
// corner1 (the start, top left) inside the planes, corner2 (the end) at most
// the last column and line and at least one plane's width or height before
// the first (the statistics limit it so; see ComputeCategoryStatistics).
struct TrainingRectangle {
  Point corner1;
  Point corner2;
  friend bool operator==(const TrainingRectangle&, const TrainingRectangle&) = default;
};

// The area to keep for a training drag's corners in plane indices as the
// window holds them: both limited as the statistics limit them, so that the
// area lies within the file's range and gives the same statistics (and, the
// end corner staying off the picture where it was off it, the same outline).
TrainingRectangle AreaOfDrag(Point corner1, Point corner2);

// A Pelundra category taking part: its last training area, when it has one
// (a swatch clicked without a drag keeps the statistics of an earlier one),
// and the statistics exactly as the record holds them.
struct TrainedCategory {
  std::int32_t code = 0;
  std::optional<TrainingRectangle> area;
  float Mean1 = 0, Mean2 = 0, Var1 = 0, Var2 = 0, Cov12 = 0;
  friend bool operator==(const TrainedCategory& a, const TrainedCategory& b);
};

struct Classification {
  Program program = Program::Tavisk;              // Tavisk or Pelundra
  std::array<BandReference, 2> bands;             // first (cyan plane), second (red plane)
  std::array<std::string, kCategoryCount> names;  // Edit1..Edit6, UTF-8
  std::vector<Box> boxes;                         // Tavisk: in the order they were dragged
  std::vector<TrainedCategory> categories;        // Pelundra: ascending codes, each once
  std::optional<std::string> reference;           // the accuracy check's reference, as a band path
  std::optional<double> reject;  // Pelundra's reject threshold: 0.90, 0.95, 0.99 or 0.999
  friend bool operator==(const Classification&, const Classification&) = default;
};

// The reject thresholds a classification may name.
constexpr std::array<double, 4> kRejectThresholds = {0.90, 0.95, 0.99, 0.999};

// The drag that gives a box or a training area again, in pixels of the
// dragged picture (Tavisk's 512 x 512 diagram, Pelundra's composite), for
// replaying a classification in the window: the start inside the picture,
// the end where the mouse is released (off the picture for some bounds,
// which the picture takes while the button is held). In the diagram the end
// lies inside the picture wherever the bounds allow.
struct DragPoints {
  Point start;
  Point end;
  friend bool operator==(const DragPoints&, const DragPoints&) = default;
};
DragPoints DragOfBox(const Box& box);
DragPoints DragOfArea(const TrainingRectangle& area);

// --- Writing ---

// The file's text, in a fixed order with a word on each part, so that the
// same classification always gives the same bytes. Checks the classification
// first (CheckClassification) and raises ClassFileError.
std::string ClassificationText(const Classification& classification);

// Describes a band file for the classification saved at classFile: the path
// as it is to be written, the scene, band and checksum from the header the
// window read, and the file's size now. Raises ClassFileError(PathNotText)
// for a path that is not UTF-8; a band that cannot be examined raises
// BandUnreadable.
BandReference DescribeBand(const std::string& bandPath, const std::string& classFile,
                           const HeaderBytes& header, DisplayRange range);

// The path to write for a file (band or reference) of a classification kept at
// classFile: relative to classFile's folder when the file lies in it or below,
// else absolute. Both are taken as absolute from the working folder first.
std::string PathAsWritten(const std::string& path, const std::string& classFile);

// Writes the classification to path through the careful file writing (a
// failed save keeps the file that was there). Raises ClassFileError or
// QuelvoError(CannotCreate / IoError).
void WriteClassificationFile(const std::string& path, const Classification& classification);

// --- Reading ---

// Every check that needs no file: the program, codes, boxes and areas in
// range, each Pelundra code once and in ascending order, finite statistics,
// names within kNameLimit, ranges with lower <> upper, a reject threshold of
// the list. Raises ClassFileError.
void CheckClassification(const Classification& classification);

// Reads a classification from the file's text (no band file is opened).
// expected: the program that opens it (a file of the other program is
// refused); nullopt takes either. Raises ClassFileError without the file name.
Classification ParseClassification(std::string_view text,
                                   std::optional<Program> expected = std::nullopt);

// Where a path written in the classification at classFile lies: an absolute
// path as it is, a relative one in classFile's folder.
std::string ResolvePath(const std::string& written, const std::string& classFile);

// The band file as it is now (header, plane), read once and checked against
// its reference.
struct OpenedBand {
  std::string path;  // resolved
  HeaderBytes header{};
  std::unique_ptr<BandPlane> plane = std::make_unique<BandPlane>();
};

struct OpenedClassification {
  Classification classification;
  std::array<OpenedBand, 2> bands;
  std::optional<std::string> reference;  // resolved
};

// Opens a classification file: reads it, parses and checks every entry, then
// reads both band files and checks each against its reference (readable,
// same scene and band, same header, same size). Everything is checked before
// anything is returned; the first fault raises ClassFileError carrying the
// file's name. expected: the program that opens it (a file of the other
// program is refused); nullopt takes either.
OpenedClassification ReadClassificationFile(const std::string& path,
                                            std::optional<Program> expected = std::nullopt);

// The scene a header names, as the file writes it, e.g.
// "QUELVO-1/MSS-6 108-036 2026-04 1000,1200 1"; bytes outside printable ASCII
// are written \xNN.
std::string SceneText(const HeaderBytes& header);
// The header's band field, the same way, trailing blanks dropped.
std::string BandText(const HeaderBytes& header);
// The checksum of the 512 header bytes: 16 hex digits (64-bit FNV-1a).
std::string HeaderChecksum(const HeaderBytes& header);

// The shortest decimal that reads back (as a double, then rounded to single)
// to exactly the same float: the float's own shortest text where that reads
// back so, else the shortest text of its double value. Always has a '.' or
// an exponent, so it reads as a float. Finite values only.
std::string FloatDecimal(float value);

}  // namespace quelvo::classfile
