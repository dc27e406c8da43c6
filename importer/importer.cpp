#include "importer/importer.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <set>

#include "importer/band_output.h"
#include "importer/gdal_source.h"
#include "importer/import_error.h"

namespace quelvo {

namespace {

constexpr char kProgram[] = "quelvo-import";
// On a terminal, progress is shown when the cut-out spans at least this many
// image pixels (a thinned cut-out of a whole scene takes seconds to read).
constexpr long long kLargeSpan = 1LL << 20;

// One band file to write.
struct PlannedBand {
  GdalRaster* raster;
  int band;
  RasterBandInfo info;
  CutOut cut;
  SceneFacts facts;
  std::string output;
};

class Progress {
 public:
  Progress(std::ostream& err, bool shown, std::string label)
      : err_(err), shown_(shown), label_(std::move(label)) {}
  void Update(int done, int total) {
    if (!shown_) return;
    const int percent = done * 100 / total;
    if (percent == last_) return;
    last_ = percent;
    err_ << '\r' << kProgram << ": reading " << label_ << ": " << percent << '%' << std::flush;
    if (done == total) err_ << '\n' << std::flush;
  }

 private:
  std::ostream& err_;
  bool shown_;
  std::string label_;
  int last_ = -1;
};

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::optional<CutOut> ChooseCutOut(const ImportOptions& options, long long width,
                                   long long height) {
  CutOut cut = CentredCutOut(width, height, options.weed);
  if (options.line) {
    cut.first_line = *options.line - 1;
    cut.first_column = *options.column - 1;
  }
  if (!FitsImage(cut, width, height)) return std::nullopt;
  return cut;
}

LevelRule ChooseLevelRule(const ImportOptions& options, bool eight_bit,
                          const std::optional<double>& nodata, std::span<const double> values,
                          const std::string& file) {
  LevelRule rule;
  rule.nodata = nodata;
  ScaleMode mode = options.scale;
  if (mode == ScaleMode::Auto) mode = eight_bit ? ScaleMode::Unchanged : ScaleMode::Percentiles;
  switch (mode) {
    case ScaleMode::Unchanged:
      if (!eight_bit)
        throw ImportError(ImportErrorKind::UnsupportedData, file,
                          "--scale none needs 8-bit data; use --range or --percentiles");
      rule.kind = LevelRule::Kind::Unchanged;
      break;
    case ScaleMode::Linear:
      rule.low = options.range_low;
      rule.high = options.range_high;
      break;
    case ScaleMode::Percentiles:
    case ScaleMode::Auto: {
      const auto range =
          PercentileRange(ValidValues(values, nodata), options.percent_low, options.percent_high);
      // No valid pixel at all: every level is 0 whatever the bounds.
      if (range) {
        rule.low = range->low;
        rule.high = range->high;
      }
      break;
    }
  }
  return rule;
}

BandHeaderTexts HeaderTextsFor(const CutOut& cut, const SceneFacts& facts) {
  BandHeaderTexts t;
  t.begin_first = std::to_string(cut.first_line + 1);
  t.begin_second = std::to_string(cut.first_column + 1);
  t.weed = std::to_string(cut.weed);
  t.band = facts.band;
  t.capture_date = facts.date.size() == 8 && ParseDate(facts.date) == facts.date
                       ? CaptureDateText(facts.date)
                       : facts.date;
  t.path_row = facts.path_row;
  t.satellite = facts.satellite;
  t.sensor = facts.sensor;
  return t;
}

namespace {

void Import(const ImportOptions& options, std::ostream& out, std::ostream& err,
            bool err_is_terminal) {
  CheckOutputFolder(options.out_dir);
  std::vector<std::unique_ptr<GdalRaster>> rasters;
  std::vector<PlannedBand> plan;
  // Every input is opened and every band checked before anything is written.
  for (const auto& input : options.inputs) {
    auto raster = std::make_unique<GdalRaster>(input);
    const auto cut = ChooseCutOut(options, raster->width(), raster->height());
    if (!cut) {
      const CutOut want = CentredCutOut(0, 0, options.weed);
      throw ImportError(ImportErrorKind::CutOutOutside, input,
                        "the cut-out of " + std::to_string(want.column_span()) + " columns x " +
                            std::to_string(want.line_span()) + " lines" +
                            (options.line ? " at line " + std::to_string(*options.line) +
                                                ", column " + std::to_string(*options.column)
                                          : std::string{}) +
                            " leaves the image of " + std::to_string(raster->width()) + " x " +
                            std::to_string(raster->height()) + " pixels");
    }
    std::vector<int> bands = options.bands;
    if (bands.empty())
      for (int b = 1; b <= raster->band_count(); ++b) bands.push_back(b);
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(input, ec);
    const SceneFacts from_path = FactsFromPath(ec ? input : absolute.lexically_normal().string());
    const auto dataset_items = raster->metadata();
    for (int band : bands) {
      if (band > raster->band_count())
        throw ImportError(ImportErrorKind::NoSuchBand, input,
                          "has no band " + std::to_string(band) + " (it has " +
                              std::to_string(raster->band_count()) + ")");
      PlannedBand p{raster.get(), band, raster->band_info(band), *cut, {}, {}};
      if (p.info.complex)
        throw ImportError(
            ImportErrorKind::UnsupportedData, input,
            "band " + std::to_string(band) + " has complex pixels (" + p.info.type_name + ")");
      if (options.scale == ScaleMode::Unchanged && !p.info.eight_bit)
        throw ImportError(ImportErrorKind::UnsupportedData, input,
                          "band " + std::to_string(band) + " is " + p.info.type_name +
                              "; --scale none needs 8-bit data");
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
      FillMissing(f, from_metadata);
      FillMissing(f, named);
      if (f.sensor.empty() && !options.sensor) f.sensor = DefaultSensor(f.satellite);
      if (f.band.empty()) f.band = std::to_string(band);
      plan.push_back(std::move(p));
    }
    rasters.push_back(std::move(raster));
  }
  if (!options.band_labels.empty()) {
    if (options.band_labels.size() != plan.size())
      throw UsageError("--band-labels gives " + std::to_string(options.band_labels.size()) +
                       " labels for " + std::to_string(plan.size()) + " band files");
    for (std::size_t i = 0; i < plan.size(); ++i) plan[i].facts.band = options.band_labels[i];
  }
  std::set<std::string> outputs;
  for (auto& p : plan) {
    const std::string prefix =
        options.prefix.value_or(std::filesystem::path(p.raster->path()).stem().string());
    const std::string label = Trimmed(FitField(p.facts.band, kBandField.length));
    p.output =
        (std::filesystem::path(options.out_dir) / (prefix + "_band" + label + ".dat")).string();
    if (!outputs.insert(p.output).second)
      throw ImportError(ImportErrorKind::DuplicateOutput, p.output,
                        "two selected bands would both be written here (use --band-labels or "
                        "--prefix)");
    if (!options.force && ::access(p.output.c_str(), F_OK) == 0)
      throw ImportError(ImportErrorKind::OutputExists, p.output,
                        "exists (use --force to replace it)");
  }
  for (const auto& p : plan) {
    const bool large = p.cut.line_span() * p.cut.column_span() >= kLargeSpan;
    Progress progress(err, options.progress || (err_is_terminal && large),
                      p.raster->path() + " band " + std::to_string(p.band));
    const auto values = p.raster->ReadCutOut(
        p.band, p.cut, [&](int lines) { progress.Update(lines, kBandHeight); });
    const LevelRule rule =
        ChooseLevelRule(options, p.info.eight_bit, p.info.nodata, values, p.raster->path());
    BandPlane plane;
    for (std::size_t i = 0; i < values.size(); ++i) plane.cells[i] = LevelOf(values[i], rule);
    const BandHeaderTexts texts = HeaderTextsFor(p.cut, p.facts);
    for (const auto& field : CutFields(texts))
      err << kProgram << ": warning: " << p.output << ": " << field
          << " does not fit its header field and is cut\n";
    WriteBandFileSafely(p.output, MakeBandHeader(texts), plane, options.force);
    out << p.output << '\n';
  }
}

}  // namespace

int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool err_is_terminal) {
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
  } catch (const std::exception& e) {
    err << kProgram << ": " << e.what() << '\n';
    return 1;
  }
}

}  // namespace quelvo
