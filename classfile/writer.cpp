/*
 * Turns a classification into TOML text and puts that text on disk. ClassificationText appends
 * section after section to one string: first what both programs share, then the part of the one
 * program, then the optional reference. Strings pass through Quoted, doubles through DoubleDecimal
 * and single-precision statistics through FloatDecimal, so that they read back unchanged.
 * WriteClassificationFile builds the whole text before it writes anything.
 */
#include "classfile/writer.h"

#include <toml++/toml.h>

#include <charconv>
#include <cmath>
#include <sstream>

#include "classfile/band_reference.h"
#include "classfile/internal.h"
#include "scene/file_write.h"

namespace quelvo::classfile {

// Tries the float's own shortest text first: 0.1f gives 0.1, where its double value would need
// 0.10000000149011612. Reading through a double rounds twice and may land on a neighbouring float,
// so the text is read back here in the same way.
std::string FloatDecimal(float value) {
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  double back = 0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  // Bits are compared, not values, so that -0.0 and 0.0 count as different.
  if (std::bit_cast<std::uint32_t>(static_cast<float>(back)) !=
      std::bit_cast<std::uint32_t>(value)) {
    // A float converts to double exactly, so the double's shortest text narrows back to the same
    // float.
    end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value)).ptr;
    text.assign(buffer, end);
  }
  // 100 becomes 100.0, since TOML would read a bare 100 as an integer; 1e+10 already reads as a
  // float.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

namespace {

// Passing this one flag replaces the formatter's defaults, so the text comes out double-quoted on
// one line, with backslashes and line breaks escaped and non-ASCII characters left readable.
std::string Quoted(const std::string& text) {
  std::ostringstream out;
  out << toml::toml_formatter(toml::value<std::string>(text),
                              toml::format_flags::allow_unicode_strings);
  return out.str();
}

// Needs no read-back as in FloatDecimal: the shortest text of a double reads back to that double.
// 95 gives 95.0. Finite values only.
std::string DoubleDecimal(double value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string ClassificationText(const Classification& c) {
  CheckClassification(c);
  const bool tavisk = c.program == Program::Tavisk;
  std::string out;
  // This key must come before the first [table] line, or TOML would make it part of that table.
  out += std::string(kFormatKey) + " = { version = " + std::to_string(kFormatVersion) +
         ", program = \"" + ProgramKey(c.program) + "\" }\n";
  out += tavisk ? "# A classification of Tavisk (level slicing), from Quelvo.\n"
                : "# A classification of Pelundra (maximum likelihood), from Quelvo.\n";
  out +=
      "# Band paths are relative to this file's folder unless they start with /.\n"
      "# scene, band, size and header tell whether a band file has changed since;\n"
      "# range is the display range: lower and upper grey level.\n";
  for (int b = 0; b < 2; ++b) {
    const BandReference& band = c.bands[static_cast<std::size_t>(b)];
    out += b == 0 ? "\n[band1]  # the first band: the cyan plane\n"
                  : "\n[band2]  # the second band: the red plane\n";
    out += "path = " + Quoted(band.path) + "\n";
    out += "scene = " + Quoted(band.scene) + "\n";
    out += "band = " + Quoted(band.band) + "\n";
    out += "size = " + std::to_string(band.size) + "\n";
    out += "header = " + Quoted(band.header) + "\n";
    out += "range = [" + std::to_string(band.range.lower) + ", " +
           std::to_string(band.range.upper) + "]\n";
  }
  out +=
      "\n[categories]\n"
      "# What each colour stands for: blue, cyan, green, yellow, red, magenta.\n"
      "names = [";
  for (int k = 0; k < kCategoryCount; ++k)
    out += (k ? ", " : "") + Quoted(c.names[static_cast<std::size_t>(k)]);
  out += "]\n";
  if (tavisk) {
    out +=
        "\n[tavisk]\n"
        "# The boxes in the order they were dragged; where boxes overlap the later\n"
        "# one wins. low1..high1: first-band levels, low2..high2: second-band levels.\n"
        "boxes = [\n";
    // TOML allows the comma after the last box in the array. With no boxes the array is written
    // empty.
    for (const Box& box : c.boxes)
      out += "  { code = " + std::to_string(box.code) + ", low1 = " + std::to_string(box.Low1) +
             ", high1 = " + std::to_string(box.High1) + ", low2 = " + std::to_string(box.Low2) +
             ", high2 = " + std::to_string(box.High2) + " },\n";
    out += "]\n";
  } else {
    if (c.reject) {
      out +=
          "\n[discriminant]\n"
          "# Pairs of levels less likely than this under their category's Gaussian\n"
          "# are left without a category.\n"
          "reject = " +
          DoubleDecimal(*c.reject) + "\n";
    }
    if (c.clustering) {
      const Clustering& k = *c.clustering;
      out +=
          "\n[clustering]\n"
          "# The categories began as clusters of the bands' pixels (k-means): how many\n"
          "# clusters, the percent of pixels keeping their cluster that ends the\n"
          "# iterations, the most iterations, the fewest pixels a cluster keeps, and\n"
          "# the distance in grey levels below which two clusters merge.\n"
          "clusters = " +
          std::to_string(k.clusters) + "\nconvergence = " + DoubleDecimal(k.convergence) +
          "\niterations = " + std::to_string(k.iterations) +
          "\nmin_size = " + std::to_string(k.minSize) +
          "\nseparation = " + DoubleDecimal(k.separation) + "\n";
    }
    if (!c.categories.empty())
      out +=
          "\n# The categories taking part: the last training area (plane columns x and\n"
          "# lines y, 1-based, from the start corner to the end corner) and the\n"
          "# statistics it gave, exactly as computed.\n";
    // Each [[training]] header adds one element to the same TOML array, which keeps the categories
    // in order.
    for (const TrainedCategory& t : c.categories) {
      out += "\n[[training]]\ncode = " + std::to_string(t.code) + "\n";
      if (t.area)
        out += "area = { x1 = " + std::to_string(t.area->corner1.x) +
               ", y1 = " + std::to_string(t.area->corner1.y) +
               ", x2 = " + std::to_string(t.area->corner2.x) +
               ", y2 = " + std::to_string(t.area->corner2.y) + " }\n";
      out += "mean1 = " + FloatDecimal(t.Mean1) + "\n";
      out += "mean2 = " + FloatDecimal(t.Mean2) + "\n";
      out += "var1 = " + FloatDecimal(t.Var1) + "\n";
      out += "var2 = " + FloatDecimal(t.Var2) + "\n";
      out += "cov12 = " + FloatDecimal(t.Cov12) + "\n";
    }
  }
  if (c.reference) {
    out +=
        "\n[accuracy]\n"
        "# The reference data the accuracy check offers first.\n"
        "reference = " +
        Quoted(*c.reference) + "\n";
  }
  return out;
}

void WriteClassificationFile(const std::string& path, const Classification& classification) {
  std::string text;
  try {
    text = ClassificationText(classification);
  } catch (ClassFileError& e) {
    // The check is given no path, so the name is added here; the bare throw passes on the same
    // object.
    e.setFile(path);
    throw;
  }
  // Reached only with a complete text, so a failed check leaves a file already at path alone.
  // Errors of the write itself pass through unchanged.
  ReplaceFile(path, text);
}

}  // namespace quelvo::classfile
