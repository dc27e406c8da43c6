/*
 * Turns bands of raster images into band files of 8-bit levels with a header, in four stages:
 * plan, name, make, write. PlanBands opens the inputs and describes each wanted band, NameOutputs
 * settles the paths, MakeBand builds levels, header and messages in memory, and
 * WriteBandFilesTogether runs last, so an error in an earlier stage leaves no band file written.
 * The plan points into rasters that Import owns, so they must live until the last band is read.
 * Errors travel as exceptions up to RunImport, which turns them into a message and an exit code.
 */
#include "importer/importer.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <ostream>
#include <set>
#include <utility>

#include "importer/band_output.h"
#include "importer/gdal_source.h"
#include "importer/import_error.h"
#include "scene/pixel_size_record.h"

namespace quelvo {

namespace {

constexpr char kProgram[] = "quelvo-import";
// On a terminal, progress is shown when the cut-out spans at least this many
// image pixels (a thinned cut-out of a whole scene takes seconds to read).
constexpr long long kLargeSpan = 1LL << 20;

// One band file to write.
struct PlannedBand {
  // Borrowed from the vector of rasters in Import. Moving the unique_ptr into that vector does not
  // move the raster, so the pointer stays valid.
  GdalRaster* raster;
  int band;
  RasterBandInfo info;
  CutOut cut;
  std::optional<Window> window;  // the part of the image --fit shows
  SceneFacts facts;
  // Empty until NameOutputs has run.
  std::string output;
  bool name_mended = false;  // bad UTF-8 bytes of the name replaced
};

// A band file made, with what to tell about it.
struct MadeBand {
  // Moved out by Import before the writing; the summary and warnings stay behind and are printed
  // afterwards.
  BandFileOutput file;
  std::vector<std::string> summary;   // stdout, unless --quiet
  std::vector<std::string> warnings;  // stderr
};

// One line of progress on a stream, overwritten in place by a carriage return. The stream is held
// by reference and must outlive the object.
class Progress {
 public:
  Progress(std::ostream& err, bool shown, std::string label)
      : err_(err), shown_(shown), label_(std::move(label)) {}
  void Update(int done, int total) {
    if (!shown_) return;
    // Whole percent, rounded down: with a total of 512, 5 done gives 0 and 6 done gives 1. The
    // total must not be zero.
    const int percent = done * 100 / total;
    // Skips a repeated percentage, which limits the output to 101 updates for a rising count, and
    // keeps a repeated last call from adding a second line end.
    if (percent == last_) return;
    last_ = percent;
    err_ << '\r' << kProgram << ": reading " << label_ << ": " << percent << '%' << std::flush;
    if (done == total) err_ << '\n' << std::flush;
  }

 private:
  std::ostream& err_;
  bool shown_;
  std::string label_;
  // Not a real percentage, so that 0% is shown too.
  int last_ = -1;
};

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Floor of half a gap, as CentredCutOut centres.
long long HalfGap(long long gap) {
  // Integer division rounds towards zero, so a negative gap is handled apart: -3 gives -((3 + 1) /
  // 2) = -2, where -3 / 2 would give -1. A gap of 3 gives 1.
  return gap >= 0 ? gap / 2 : -((-gap + 1) / 2);
}

// Never returns Auto. The level rule and the summary both ask here, so the text describes the
// scaling that was really used.
ScaleMode ResolvedScale(ScaleMode mode, bool eight_bit) {
  if (mode != ScaleMode::Auto) return mode;
  return eight_bit ? ScaleMode::Unchanged : ScaleMode::Percentiles;
}

// The shortest text that reads back as v: 7512, 0.0125, 1e+20.
std::string Number(double v) {
  char text[64];
  // to_chars writes no terminating zero, so the end of the text comes from the returned pointer.
  const auto result = std::to_chars(text, text + sizeof text, v);
  return std::string(text, result.ptr);
}

// Thousandths of a percent as text without trailing zeros: 2000 gives "2", 99875 gives "99.875".
std::string PercentText(MilliPercent p) {
  std::string text = std::to_string(p / 1000);
  if (const auto fraction = p % 1000; fraction != 0) {
    // Adding 1000 keeps the leading zeros of the fraction: 50 becomes "1050", then "050", then
    // "05", and so 0.05. The fraction is not zero here, so the trimming stops at a digit.
    std::string digits = std::to_string(1000 + fraction).substr(1);
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

// What the summary says of a level kept for no data alone.
std::string ReservedText(const LevelRule& rule) {
  if (!rule.reserve_nodata_level) return {};
  // A level kept at either end leaves one unbroken range, which two bounds describe. One in
  // between, such as 128, splits the range, so the count is given instead.
  const std::string valid =
      rule.nodata_level == 0 || rule.nodata_level == 255
          ? std::to_string(rule.lowest_level()) + ".." + std::to_string(rule.highest_level())
          : "the other 255 levels";
  return ", kept for no data alone (valid data " + valid + ")";
}

}  // namespace

// The part of the image --fit has to show, with a 0-based start, or nothing when it shares no
// pixel with the image. It may reach past the edges: a 3000 x 2400 window centred on an image 1000
// wide and 800 high starts at column -1000 and line -800.
std::optional<Window> FitWindow(const ImportOptions& options, long long width, long long height) {
  Window w;
  if (options.size) {
    w.columns = options.size->first;
    w.lines = options.size->second;
  }
  if (options.line) {
    // The column is read on the strength of the line alone, because the parser refuses --line
    // without --column.
    w.first_line = *options.line - 1;
    w.first_column = *options.column - 1;
    if (!options.size) {
      // With no size given, the window runs from the start to the image's last pixel. A start
      // beyond the image makes the count zero or negative, which the overlap test below refuses.
      w.columns = width - w.first_column;
      w.lines = height - w.first_line;
    }
  } else if (options.size) {
    w.first_line = HalfGap(height - w.lines);
    w.first_column = HalfGap(width - w.columns);
  } else {
    w.columns = width;
    w.lines = height;
  }
  // One shared pixel is enough. For a size of 100, a start of -10 with a count of 10 ends just
  // before pixel 0 and fails, while a count of 11 passes.
  auto overlaps = [](long long first, long long count, long long size) {
    return count > 0 && first < size && first + count > 0;
  };
  if (!overlaps(w.first_line, w.lines, height) || !overlaps(w.first_column, w.columns, width))
    return std::nullopt;
  return w;
}

// Chooses which pixels fill the cells. With --fit the thinning step follows from the window, which
// need only overlap the image; otherwise the step is --weed and the cut-out must pass FitsImage.
std::optional<CutOut> ChooseCutOut(const ImportOptions& options, long long width,
                                   long long height) {
  if (options.fit) {
    const auto window = FitWindow(options, width, height);
    if (!window) return std::nullopt;
    return FittedCutOut(*window);
  }
  CutOut cut = CentredCutOut(width, height, options.weed);
  // Only the start is replaced; the step stays. The check on the image comes afterwards because it
  // has to judge the final position.
  if (options.line) {
    cut.first_line = *options.line - 1;
    cut.first_column = *options.column - 1;
  }
  if (!FitsImage(cut, width, height)) return std::nullopt;
  return cut;
}

// Decides how pixel values become levels. The values must be those of the cut-out itself, since
// both the percentiles and the reserved level depend on what they contain.
LevelRule ChooseLevelRule(const ImportOptions& options, bool eight_bit,
                          const std::optional<double>& nodata, std::span<const double> values,
                          const std::string& file) {
  LevelRule rule;
  rule.nodata = nodata;
  // The parser admits only 0..255; a wider value would wrap here, 256 to 0.
  rule.nodata_level = static_cast<std::uint8_t>(options.nodata_level);
  switch (ResolvedScale(options.scale, eight_bit)) {
    case ScaleMode::Unchanged:
      // PlanBands refuses this case before any reading; the check here serves other callers of
      // this function.
      if (!eight_bit)
        throw ImportError(ImportErrorKind::UnsupportedData, file,
                          "--scale none needs 8-bit data; use --range or --percentiles");
      rule.kind = LevelRule::Kind::Unchanged;
      // Returns before the reservation below: unchanged values cannot make room for a no-data
      // level, so valid pixels may share it, and ReportNoData warns of that.
      return rule;
    case ScaleMode::Linear:
      rule.low = options.range_low;
      rule.high = options.range_high;
      break;
    case ScaleMode::Percentiles:
    // ResolvedScale never gives Auto; the label only completes the switch.
    case ScaleMode::Auto: {
      // No-data values are left out first, since a fill value such as -9999 could otherwise become
      // the low bound.
      const auto range =
          PercentileRange(ValidValues(values, nodata), options.percent_low, options.percent_high);
      // No valid pixel at all: every level is the no-data level.
      if (range) {
        rule.low = range->low;
        rule.high = range->high;
      }
      break;
    }
  }
  // A level is set aside only if some value really is no data; a band without any keeps the full
  // range for its valid pixels.
  rule.reserve_nodata_level =
      std::any_of(values.begin(), values.end(), [&](double v) { return IsNodata(v, nodata); });
  return rule;
}

BandHeaderTexts HeaderTextsFor(const CutOut& cut, const SceneFacts& facts) {
  BandHeaderTexts t;
  t.begin_first = std::to_string(cut.first_line + 1);
  t.begin_second = std::to_string(cut.first_column + 1);
  t.weed = std::to_string(cut.weed);
  t.band = facts.band;
  // Only an eight-character date that ParseDate gives back unchanged is rewritten; another text,
  // such as "230512", goes into the header as it stands.
  t.capture_date = facts.date.size() == 8 && ParseDate(facts.date) == facts.date
                       ? CaptureDateText(facts.date)
                       : facts.date;
  t.path_row = facts.path_row;
  t.satellite = facts.satellite;
  t.sensor = facts.sensor;
  return t;
}

namespace {

std::string CutOutOutsideText(const ImportOptions& options, const GdalRaster& raster) {
  const std::string image = "the image of " + std::to_string(raster.width()) + " x " +
                            std::to_string(raster.height()) + " pixels";
  const std::string at = options.line ? " at line " + std::to_string(*options.line) + ", column " +
                                            std::to_string(*options.column)
                                      : std::string{};
  // Without a size, --fit can miss the image only through a given start, since the whole image
  // overlaps itself. That is why the line and column are read here without a test.
  if (options.fit)
    return (options.size ? "the window of " + std::to_string(options.size->first) + " columns x " +
                               std::to_string(options.size->second) + " lines" + at
                         : "line " + std::to_string(*options.line) + ", column " +
                               std::to_string(*options.column)) +
           " lies outside " + image;
  // Only the spans are used, not the start, so a 0 x 0 image will do.
  const CutOut want = CentredCutOut(0, 0, options.weed);
  return "the cut-out of " + std::to_string(want.column_span()) + " columns x " +
         std::to_string(want.line_span()) + " lines" + at + " leaves " + image +
         " (--fit thins it to fit)";
}

// Every input opened and every band checked, nothing read yet.
std::vector<PlannedBand> PlanBands(const ImportOptions& options,
                                   std::vector<std::unique_ptr<GdalRaster>>& rasters) {
  std::vector<PlannedBand> plan;
  for (const auto& input : options.inputs) {
    std::unique_ptr<GdalRaster> raster;
    try {
      raster = std::make_unique<GdalRaster>(input);
    } catch (const std::bad_alloc&) {
      throw ImportError(ImportErrorKind::CannotOpen, input, "not enough memory to open it");
    }
    const auto cut = ChooseCutOut(options, raster->width(), raster->height());
    if (!cut)
      throw ImportError(ImportErrorKind::CutOutOutside, input, CutOutOutsideText(options, *raster));
    std::optional<Window> window;
    // ChooseCutOut has already found this window with the same arguments, so it is present here.
    if (options.fit) window = FitWindow(options, raster->width(), raster->height());
    // A fresh copy for each input: with no --bands, each raster contributes its own number of
    // bands.
    std::vector<int> bands = options.bands;
    if (bands.empty())
      for (int b = 1; b <= raster->band_count(); ++b) bands.push_back(b);
    std::error_code ec;
    // The absolute path brings in the folder names even when only a bare file name was typed, as
    // scene facts may stand there. If it cannot be formed, the input is used as given.
    std::filesystem::path absolute = std::filesystem::absolute(input, ec);
    const SceneFacts from_path = FactsFromPath(ec ? input : absolute.lexically_normal().string());
    const auto dataset_items = raster->metadata();
    for (int band : bands) {
      // Only the upper bound needs a test, as the parser refuses band 0.
      if (band > raster->band_count())
        throw ImportError(ImportErrorKind::NoSuchBand, input,
                          "has no band " + std::to_string(band) + " (it has " +
                              std::to_string(raster->band_count()) + ")");
      PlannedBand p{raster.get(), band, raster->band_info(band), *cut, window, {}, {}};
      if (p.info.complex)
        throw ImportError(
            ImportErrorKind::UnsupportedData, input,
            "band " + std::to_string(band) + " has complex pixels (" + p.info.type_name + ")");
      // Tests the option as given, not the resolved mode: under Auto, a band that is not 8-bit is
      // stretched by percentiles instead.
      if (options.scale == ScaleMode::Unchanged && !p.info.eight_bit)
        throw ImportError(ImportErrorKind::UnsupportedData, input,
                          "band " + std::to_string(band) + " is " + p.info.type_name +
                              "; --scale none needs 8-bit data");
      // Replaces the file's own no-data value for everything that follows, both scaling and
      // counting.
      if (options.nodata) p.info.nodata = options.nodata;
      // Options first, then the file's metadata, then the names in its path.
      SceneFacts& f = p.facts;
      f.satellite = options.satellite.value_or("");
      f.sensor = options.sensor.value_or("");
      f.date = options.date.value_or("");
      f.path_row = options.path_row.value_or("");
      SceneFacts from_metadata =
          FactsFromMetadata(dataset_items, p.info.metadata, p.info.description);
      // A band file in a single-band raster named ..._B4 is band 4; inside a
      // multi-band raster the file name names none of its bands.
      SceneFacts named = from_path;
      if (raster->band_count() > 1) named.band.clear();
      // The order of these two calls sets the precedence: a fact filled from the metadata is no
      // longer missing when the path's facts are tried.
      FillMissing(f, from_metadata);
      FillMissing(f, named);
      // The default sensor depends on the satellite, so it waits until that is settled. It is not
      // used when --sensor was given, even as an empty text.
      if (f.sensor.empty() && !options.sensor) f.sensor = DefaultSensor(f.satellite);
      if (f.band.empty()) f.band = std::to_string(band);
      plan.push_back(std::move(p));
    }
    rasters.push_back(std::move(raster));
  }
  if (!options.band_labels.empty()) {
    // Labels count across all inputs in plan order: two images of three bands each need six. The
    // total is known only once each input is open, so this usage error is raised here and not by
    // the parser.
    if (options.band_labels.size() != plan.size())
      throw UsageError("--band-labels gives " + std::to_string(options.band_labels.size()) +
                       " labels for " + std::to_string(plan.size()) + " band files");
    for (std::size_t i = 0; i < plan.size(); ++i) plan[i].facts.band = options.band_labels[i];
  }
  return plan;
}

// The output names: PREFIX_bandLABEL.dat in the output folder, valid UTF-8,
// each once, and none there already unless replaced.
void NameOutputs(const ImportOptions& options, std::vector<PlannedBand>& plan) {
  std::set<std::string> outputs;
  for (auto& p : plan) {
    // The stem of a path ending in a slash is empty, so the slashes go first.
    std::string input = p.raster->path();
    while (input.size() > 1 && input.back() == '/') input.pop_back();  // a folder such as x.SAFE/
    const std::string prefix =
        options.prefix.value_or(std::filesystem::path(input).stem().string());
    // The label passes through the header field's length first, so that the file name and the
    // header carry the same text; the padding is then trimmed.
    const std::string label = Trimmed(FitField(p.facts.band, kBandField.length));
    const std::string name = prefix + "_band" + label + ".dat";
    const std::string valid = ValidUtf8(name);
    p.name_mended = valid != name;
    p.output = (std::filesystem::path(options.out_dir) / valid).string();
    // Compared after the UTF-8 repair, because two different names can become equal by it. Inputs
    // a/x.tif and b/x.tif also meet here, both as x_band1.dat.
    if (!outputs.insert(p.output).second)
      throw ImportError(ImportErrorKind::DuplicateOutput, p.output,
                        "two selected bands would both be written here (use --band-labels or "
                        "--prefix)");
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link counts as existing even if its target is
    // gone.
    if (::lstat(p.output.c_str(), &st) != 0) continue;
    if (!options.force)
      throw ImportError(ImportErrorKind::OutputExists, p.output,
                        "exists (use --force to replace it)");
    // Reached only with --force, which replaces files but not folders.
    if (S_ISDIR(st.st_mode))
      throw ImportError(ImportErrorKind::OutputExists, p.output, "is a folder; it is not replaced");
  }
}

// What the pixels of a band came to.
struct LevelCounts {
  std::int64_t nodata = 0, valid = 0, valid_at_nodata_level = 0;
  double min = 0, max = 0;  // of the valid values
  int valid_level = -1;     // the level of every valid pixel, -2 when they differ
};

// Sets each cell's level by the rule and counts what became of the values.
LevelCounts PutLevels(const std::vector<double>& values, const LevelRule& rule, BandPlane& plane) {
  LevelCounts c;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    const std::uint8_t level = LevelOf(v, rule);
    plane.cells[i] = level;
    // No data is kept out of the minimum, the maximum and the valid level, so a fill value does
    // not distort them.
    if (IsNodata(v, rule.nodata)) {
      ++c.nodata;
      continue;
    }
    if (level == rule.nodata_level) ++c.valid_at_nodata_level;
    // Starts at -1 for "none yet". Levels 7, 7, 9, 9 take it to 7, leave it, then to -2, where it
    // stays.
    if (c.valid_level != level) c.valid_level = c.valid_level == -1 ? level : -2;
    // The first valid value seeds both bounds; otherwise the initial 0 would pass for a minimum of
    // all-positive data. The count must therefore rise only after them.
    c.min = c.valid == 0 ? v : std::min(c.min, v);
    c.max = c.valid == 0 ? v : std::max(c.max, v);
    ++c.valid;
  }
  return c;
}

// The summary lines and warnings of one band file.
class BandReport {
 public:
  BandReport(MadeBand& made, const std::string& output) : made_(made), output_(output) {}
  void Say(std::string line) { made_.summary.push_back("  " + std::move(line)); }
  void Warn(const std::string& text) {
    made_.warnings.push_back(std::string(kProgram) + ": warning: " + output_ + ": " + text);
  }

 private:
  MadeBand& made_;
  const std::string& output_;
};

// "--fit: thinning step 5 shows the 2000 x 2000 image in 400 x 400 cells".
std::string FitSummary(const PlannedBand& p) {
  // Needs a window, so MakeBand calls this only when --fit set one.
  const Window& w = *p.window;
  // The start is taken relative to the window, so this counts the cells inside the window and not
  // those inside the image.
  const auto columns =
      CellsInside(p.cut.first_column - w.first_column, p.cut.weed, kBandWidth, w.columns);
  const auto lines = CellsInside(p.cut.first_line - w.first_line, p.cut.weed, kBandHeight, w.lines);
  // Judged by the result, not by the options: a --size that equals the image and starts at its
  // first pixel is called the image too.
  const bool whole = w.columns == p.raster->width() && w.lines == p.raster->height() &&
                     w.first_line == 0 && w.first_column == 0;
  return "--fit: thinning step " + std::to_string(p.cut.weed) + " shows the " +
         std::to_string(w.columns) + " x " + std::to_string(w.lines) +
         (whole ? std::string(" image")
                : " window at line " + std::to_string(w.first_line + 1) + ", column " +
                      std::to_string(w.first_column + 1)) +
         " in " + std::to_string(columns.count()) + " x " + std::to_string(lines.count()) +
         " cells";
}

// How the values became levels: unchanged, or the stretch and its bounds.
std::string LevelsSummary(const ImportOptions& options, const PlannedBand& p, const LevelRule& rule,
                          const LevelCounts& c) {
  const ScaleMode mode = ResolvedScale(options.scale, p.info.eight_bit);
  if (mode == ScaleMode::Unchanged)
    return "levels: 8-bit values unchanged" +
           (c.valid > 0 ? " (" + Number(c.min) + ".." + Number(c.max) + ")" : std::string{});
  // The rule has no bounds from the data in this case, so none are printed. A --range stretch
  // still shows its bounds.
  if (mode == ScaleMode::Percentiles && c.valid == 0) return "stretch: none (no valid pixel)";
  return "stretch: " + Number(rule.low) + " -> " + std::to_string(rule.lowest_level()) + ", " +
         Number(rule.high) + " -> " + std::to_string(rule.highest_level()) +
         (mode == ScaleMode::Linear ? std::string(" (--range)")
                                    : " (percentiles " + PercentText(options.percent_low) +
                                          " and " + PercentText(options.percent_high) + " of " +
                                          std::to_string(c.valid) + " valid pixels)");
}

// The no-data count and level, and a warning where valid data share it.
void ReportNoData(const PlannedBand& p, const LevelRule& rule, const LevelCounts& c,
                  BandReport& report) {
  if (c.nodata == 0) return report.Say("no data: none");
  // Cells of the plane minus those inside the image: a 10 x 10 plane with 7 x 8 cells inside has
  // 100 - 56 = 44 beyond. The casts come before the products to keep them in 64 bits.
  const std::int64_t beyond =
      static_cast<std::int64_t>(kBandWidth) * kBandHeight -
      static_cast<std::int64_t>(
          CellsInside(p.cut.first_column, p.cut.weed, kBandWidth, p.raster->width()).count()) *
          CellsInside(p.cut.first_line, p.cut.weed, kBandHeight, p.raster->height()).count();
  report.Say("no data: " + std::to_string(c.nodata) + " pixels" +
             (beyond > 0 ? " (" + std::to_string(beyond) + " beyond the image)" : std::string{}) +
             " -> level " + std::to_string(rule.nodata_level) + ReservedText(rule));
  if (!rule.reserve_nodata_level && c.valid_at_nodata_level > 0)
    report.Warn(std::to_string(c.valid_at_nodata_level) + " valid pixels share level " +
                std::to_string(rule.nodata_level) +
                " with no data (choose another --nodata-level, or stretch with --range 0,255)");
}

// A band of one level (or whose valid pixels are all one level) is a trap
// in class: it looks like a picture of nothing.
void WarnOfOneLevel(const LevelRule& rule, const LevelCounts& c, BandReport& report) {
  // Tested first, because without valid pixels the minimum and maximum are only their initial
  // zeros.
  if (c.valid == 0)
    report.Warn("every pixel is level " + std::to_string(rule.nodata_level) +
                " (no valid pixel: all no data)");
  else if (c.valid_level >= 0)
    report.Warn((c.nodata == 0 ? "every pixel is level " : "every valid pixel is level ") +
                std::to_string(c.valid_level) +
                (c.min == c.max ? " (every valid pixel has the value " + Number(c.min) + ")"
                                : std::string{}));
}

// The header, with what did not fit said.
HeaderBytes BandFileHeader(const PlannedBand& p, BandReport& report) {
  BandHeaderTexts texts = HeaderTextsFor(p.cut, p.facts);
  // A number cut to its field would read as another number: leave it blank.
  for (auto [name, text] :
       {std::pair{"BeginFirst", &texts.begin_first}, std::pair{"BeginSecond", &texts.begin_second},
        std::pair{"Weed", &texts.weed}})
    if (text->size() > 4) {
      report.Say(std::string("header: ") + name + " left blank (" + *text +
                 " does not fit its 4 characters)");
      text->clear();
    }
  // Runs after the blanking, so a number left blank above is not also reported as cut.
  for (const auto& field : CutFields(texts))
    report.Warn(field + " does not fit its header field and is cut");
  HeaderBytes header = MakeBandHeader(texts);
  // The ground size of a cell: the image's pixel times the thinning step.
  if (const auto metres = p.raster->pixel_metres()) {
    // A 30 m pixel with a thinning step of 3 gives a cell of 90 m.
    const double cell = *metres * static_cast<double>(p.cut.weed);
    WritePixelSizeRecord(cell, header);
    // Reads the record back, so the summary names a size only if the header really holds one.
    if (ReadPixelSizeRecord(header)) {
      char text[32];
      std::snprintf(text, sizeof text, "%.6g", cell);
      report.Say(std::string("header: a cell is ") + text + " m on the ground");
    }
  }
  return header;
}

// The band's levels, header and what to say about them.
MadeBand MakeBand(const ImportOptions& options, const PlannedBand& p,
                  const std::vector<double>& values) {
  MadeBand made;
  made.file.path = p.output;
  BandReport report(made, p.output);
  // The order is fixed: the rule needs the values, the levels need the rule, and the reports need
  // the counts.
  const LevelRule rule =
      ChooseLevelRule(options, p.info.eight_bit, p.info.nodata, values, p.raster->path());
  const LevelCounts counts = PutLevels(values, rule, made.file.plane);
  if (p.window) report.Say(FitSummary(p));
  report.Say(LevelsSummary(options, p, rule, counts));
  ReportNoData(p, rule, counts, report);
  WarnOfOneLevel(rule, counts, report);
  if (p.info.paletted)
    report.Warn(
        "the band is paletted: its levels are colour numbers of its palette, not brightness "
        "(right for a map of categories; for a picture, expand it to grey first, e.g. "
        "gdal_translate -expand gray)");
  made.file.header = BandFileHeader(p, report);
  if (p.name_mended)
    report.Warn("the file name was not valid UTF-8; each bad byte is written as _");
  return made;
}

void Import(const ImportOptions& options, std::ostream& out, std::ostream& err,
            bool err_is_terminal) {
  MissingFolders(options.out_dir);  // refuses a file in the way before anything is read
  // Declared before the plan, whose entries point into these rasters.
  std::vector<std::unique_ptr<GdalRaster>> rasters;
  std::vector<PlannedBand> plan = PlanBands(options, rasters);
  NameOutputs(options, plan);
  // Every band read and made before anything is written.
  std::vector<MadeBand> made;
  for (const auto& p : plan) {
    const std::int64_t inside_columns =
        CellsInside(p.cut.first_column, p.cut.weed, kBandWidth, p.raster->width()).count();
    // Image pixels spanned by the cut-out, gaps included: 400 cells at step 5 span 399 * 5 + 1 =
    // 1996 columns, and over 600 lines that makes 1,197,600, above the limit of 1,048,576.
    const bool large = p.cut.line_span() * ((inside_columns - 1) * p.cut.weed + 1) >= kLargeSpan;
    // --progress also works when stderr is not a terminal; without it, both a terminal and a large
    // span are needed.
    Progress progress(err, options.progress || (err_is_terminal && large),
                      p.raster->path() + " band " + std::to_string(p.band));
    try {
      const auto values = p.raster->ReadCutOut(
          p.band, p.cut, [&](int lines) { progress.Update(lines, kBandHeight); });
      // The values are freed at the end of each pass, so only one band's doubles are held at a
      // time while the finished planes pile up.
      made.push_back(MakeBand(options, p, values));
    } catch (const std::bad_alloc&) {
      throw ImportError(ImportErrorKind::ReadFailed, p.raster->path(),
                        "not enough memory to read band " + std::to_string(p.band));
    }
  }
  std::vector<BandFileOutput> files;
  files.reserve(made.size());
  for (auto& m : made) files.push_back(std::move(m.file));
  // Throws before anything is printed if the writing fails, so the paths on stdout name files that
  // were written.
  WriteBandFilesTogether(options.out_dir, files, options.force);
  for (std::size_t i = 0; i < made.size(); ++i) {
    out << files[i].path << '\n';
    if (!options.quiet)
      for (const auto& line : made[i].summary) out << line << '\n';
    // Warnings are printed even with --quiet.
    for (const auto& line : made[i].warnings) err << line << '\n';
  }
}

}  // namespace

// Runs the whole import and returns the exit code: 0 for success or help, 2 for an unusable
// command line, 1 for other errors.
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool err_is_terminal) {
  // The handlers go from the particular to the general. UsageError is a std::exception too, so the
  // last handler placed first would take it and return 1 in place of 2.
  try {
    const ImportOptions options = ParseImportOptions(args);
    if (options.help) {
      out << ImportHelpText();
      return 0;
    }
    Import(options, out, err, err_is_terminal);
    return 0;
  } catch (const UsageError& e) {
    err << kProgram << ": " << e.what() << " (see --help)\n";
    return 2;
  } catch (const ImportError& e) {
    err << kProgram << ": " << e.what() << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    err << kProgram << ": not enough memory\n";
    return 1;
  } catch (const std::exception& e) {
    err << kProgram << ": " << e.what() << '\n';
    return 1;
  }
}

}  // namespace quelvo
