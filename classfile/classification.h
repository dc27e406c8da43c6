// One classification of Tavisk or Pelundra kept in a file (.qcls): the two band
// files and their display ranges, the six category names, and what the
// classifier was taught (Tavisk's boxes, Pelundra's training areas with their
// statistics), so that it can be opened again, handed out as a worked example
// or applied without a window. The file is UTF-8 TOML a teacher can read and
// edit; its first line names the format, its version and the program:
//   quelvo-classification = { version = 1, program = "tavisk" }
//
// This header is the classification itself and its checks; the writer
// (classfile/writer.h), the reader with its guard (classfile/reader.h) and
// the band references (classfile/band_reference.h) sit beside it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classfile/category_codes.h"
#include "classfile/class_file_error.h"
#include "scene/band_file.h"
#include "scene/bitmap.h"
#include "scene/stretch.h"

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

// A Pelundra category taking part: its last training area, when it has one
// (a swatch clicked without a drag keeps the statistics of an earlier one),
// and the statistics exactly as the record holds them.
struct TrainedCategory {
  std::int32_t code = 0;
  std::optional<TrainingRectangle> area;
  float Mean1 = 0, Mean2 = 0, Var1 = 0, Var2 = 0, Cov12 = 0;
  friend bool operator==(const TrainedCategory& a, const TrainedCategory& b);
};

// The clustering Pelundra's categories began from ("ｸﾗｽﾀﾘﾝｸﾞ(&K)..." or
// quelvo-cluster): the clusters of the two bands' pixels, their statistics
// taken as the categories' training statistics. The settings as chosen:
// clusters 2..6, convergence 0..100 (percent of the pixels keeping their
// cluster), iterations 1..999 (the most), minSize 0..204800 (pixels) and
// separation 0..400 (grey levels).
struct Clustering {
  std::int32_t clusters = 0;
  double convergence = 0;
  std::int32_t iterations = 0;
  std::int32_t minSize = 0;
  double separation = 0;
  friend bool operator==(const Clustering&, const Clustering&) = default;
};

struct Classification {
  Program program = Program::Tavisk;              // Tavisk or Pelundra
  std::array<BandReference, 2> bands;             // first (cyan plane), second (red plane)
  std::array<std::string, kCategoryCount> names;  // Edit1..Edit6, UTF-8
  std::vector<Box> boxes;                         // Tavisk: in the order they were dragged
  std::vector<TrainedCategory> categories;        // Pelundra: ascending codes, each once
  std::optional<std::string> reference;           // the accuracy check's reference, as a band path
  std::optional<double> reject;          // Pelundra's reject threshold: 0.90, 0.95, 0.99 or 0.999
  std::optional<Clustering> clustering;  // Pelundra: the categories began as clusters
  friend bool operator==(const Classification&, const Classification&) = default;
};

// The reject thresholds a classification may name.
constexpr std::array<double, 4> kRejectThresholds = {0.90, 0.95, 0.99, 0.999};

// Every check that needs no file: the program, codes, boxes and areas in
// range, each Pelundra code once and in ascending order, finite statistics,
// names within kNameLimit, ranges with lower <> upper, a reject threshold of
// the list, clustering settings in their ranges (Pelundra only). Raises ClassFileError.
void CheckClassification(const Classification& classification);

}  // namespace quelvo::classfile
