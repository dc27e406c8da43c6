/*
 * Turns the command-line arguments into an ImportOptions, or raises UsageError with a one-line
 * message at the first argument that does not hold. ParseImportOptions walks the arguments once,
 * offering each option to TakeFlag and then, with its value, to TakeValue, which converts the text
 * through the small parsers at the top. A Given record travels along and notes which of the
 * interdependent options were typed. Only after the last argument does CheckCombinations compare
 * them, so the order in which options are typed does not matter to those rules. The help text is
 * kept here too, beside the limits it describes.
 */
#include "importer/import_options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string_view>

namespace quelvo {

namespace {

// Keeps empty parts, so the result has one part more than text has commas: "1,,3" gives "1", ""
// and "3", and an empty text gives one empty part. Callers that want numbers reject the empty
// parts when they parse them.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    // At the last part comma is npos, and npos - start is still at least as long as what remains,
    // so substr cuts it at the end of text.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// Reads an optionally signed decimal number and checks it against min and max, both inclusive.
// Callers narrow the result to int only after this check, so their max has to fit in an int.
long long WholeNumber(const std::string& option, const std::string& text, long long min,
                      long long max) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // strtoll alone would skip leading blanks and stop quietly at the first odd character, reading
  // "12x" as 12. Testing the digits first refuses both, and a lone sign or an empty text as well.
  const bool digits =
      i < text.size() && text.find_first_not_of("0123456789", i) == std::string::npos;
  // strtoll sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would look like a failure.
  errno = 0;
  const long long value = digits ? std::strtoll(text.c_str(), nullptr, 10) : 0;
  if (!digits || errno == ERANGE || value < min || value > max)
    throw UsageError(option + ": \"" + text + "\" is not a whole number from " +
                     std::to_string(min) + " to " + std::to_string(max));
  return value;
}

// Accepts what strtod reads, such as "-9999" or "1e4", provided it uses up the whole text.
// Infinities, NaN and values out of double's range are refused, so --nodata nan is an error;
// leading blanks, which strtod would skip, are refused too.
double RealNumber(const std::string& option, const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE ||
      !std::isfinite(value) || std::isspace(static_cast<unsigned char>(text[0])))
    throw UsageError(option + ": \"" + text + "\" is not a number");
  return value;
}

// "2", "98", "0.5", "99.875": thousandths of a percent, exactly.
MilliPercent Percent(const std::string& option, const std::string& text) {
  // Without a dot, find gives npos and substr(0, npos) is the whole text, leaving fraction empty.
  const auto dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? std::string{} : text.substr(dot + 1);
  auto all_digits = [](const std::string& s) {
    return s.find_first_not_of("0123456789") == std::string::npos;
  };
  // all_digits holds for an empty text, so a missing whole part (".5") and a bare dot ("5.") need
  // tests of their own. The limit of three digits on each side also keeps stoll below from
  // overflowing.
  if (whole.empty() || whole.size() > 3 || !all_digits(whole) || fraction.size() > 3 ||
      !all_digits(fraction) || (dot != std::string::npos && fraction.empty()))
    throw UsageError(option + ": \"" + text +
                     "\" is not a percentage from 0 to 100 with at most three decimals");
  // Integers keep the decimals exact. The fraction is filled with zeros on the right to three
  // digits: "0.5" gives 0 + 500 = 500, "99.875" gives 99000 + 875 = 99875, and "2" gives 2000 + 0
  // = 2000.
  MilliPercent value = std::stoll(whole) * 1000;
  std::string padded = fraction;
  padded.resize(3, '0');
  value += std::stoll(padded);
  // Three digits let through up to 999.999, so the upper bound is tested on the sum: 100 and
  // 100.000 pass, 100.001 gives 100001 and fails.
  if (value > 100000) throw UsageError(option + ": \"" + text + "\" is more than 100");
  return value;
}

std::pair<std::string, std::string> Pair(const std::string& option, const std::string& text) {
  const auto parts = SplitCommas(text);
  if (parts.size() != 2)
    throw UsageError(option + ": expected two values separated by a comma, got \"" + text + "\"");
  return {parts[0], parts[1]};
}

}  // namespace

namespace {

// The options given, where a later check depends on it.
struct Given {
  // An option's value cannot tell whether it was typed or is a default. An explicit --weed 1, for
  // example, must still clash with --fit.
  bool range = false, percent = false, scale = false, weed = false;
};

// Sets a flag (an option without a value); false when arg is none.
bool TakeFlag(const std::string& arg, ImportOptions& o) {
  // Each return assigns and yields true in one expression, telling the caller that the argument is
  // used up.
  if (arg == "-h" || arg == "--help") return o.help = true;
  if (arg == "-f" || arg == "--force") return o.force = true;
  if (arg == "--progress") return o.progress = true;
  if (arg == "-q" || arg == "--quiet") return o.quiet = true;
  if (arg == "--fit") return o.fit = true;
  return false;
}

// Matches the exact lower-case names; "none" selects ScaleMode::Unchanged.
ScaleMode ScaleModeNamed(const std::string& option, const std::string& mode) {
  if (mode == "linear") return ScaleMode::Linear;
  if (mode == "percentiles") return ScaleMode::Percentiles;
  if (mode == "none") return ScaleMode::Unchanged;
  throw UsageError(option + ": \"" + mode + "\" is not linear, percentiles or none");
}

// The options that take a value (TakeValue's).
constexpr std::string_view kValueOptions[] = {
    "--size",      "-b",       "--bands", "--line",        "--column",      "-w",
    "--weed",      "--scale",  "--range", "--percentiles", "--nodata",      "--nodata-level",
    "--satellite", "--sensor", "--date",  "--path-row",    "--band-labels", "-o",
    "--out-dir",   "--prefix"};

// Sets the option arg to text; false when arg is no option with a value.
bool TakeValue(const std::string& arg, const std::string& text, ImportOptions& o, Given& given) {
  // Sizes and positions are held to the range of int, although WholeNumber works in long long.
  constexpr long long kMost = std::numeric_limits<int>::max();
  if (arg == "--size") {
    const auto [columns, lines] = Pair(arg, text);
    o.size = {WholeNumber(arg, columns, 1, kMost), WholeNumber(arg, lines, 1, kMost)};
  } else if (arg == "-b" || arg == "--bands") {
    // A repeated --bands replaces the earlier list instead of adding to it. Within one list the
    // order and any duplicates are kept.
    o.bands.clear();
    for (const auto& part : SplitCommas(text))
      o.bands.push_back(static_cast<int>(WholeNumber(arg, part, 1, 1000000)));
  } else if (arg == "--line") {
    // Stored 1-based as typed; 0 is refused here.
    o.line = WholeNumber(arg, text, 1, kMost);
  } else if (arg == "--column") {
    o.column = WholeNumber(arg, text, 1, kMost);
  } else if (arg == "-w" || arg == "--weed") {
    o.weed = static_cast<int>(WholeNumber(arg, text, 1, 1000));
    given.weed = true;
  } else if (arg == "--scale") {
    o.scale = ScaleModeNamed(arg, text);
    given.scale = true;
  } else if (arg == "--range") {
    const auto [low, high] = Pair(arg, text);
    o.range_low = RealNumber(arg, low);
    o.range_high = RealNumber(arg, high);
    // Equal ends are refused too, since the stretch divides by MAX - MIN.
    if (!(o.range_low < o.range_high)) throw UsageError(arg + ": MIN must be less than MAX");
    given.range = true;
  } else if (arg == "--percentiles") {
    const auto [low, high] = Pair(arg, text);
    o.percent_low = Percent(arg, low);
    o.percent_high = Percent(arg, high);
    if (!(o.percent_low < o.percent_high)) throw UsageError(arg + ": LOW must be less than HIGH");
    given.percent = true;
  } else if (arg == "--nodata") {
    o.nodata = RealNumber(arg, text);
  } else if (arg == "--nodata-level") {
    o.nodata_level = static_cast<int>(WholeNumber(arg, text, 0, 255));
  } else if (arg == "--satellite") {
    o.satellite = text;
  } else if (arg == "--sensor") {
    o.sensor = text;
  } else if (arg == "--date") {
    o.date = text;
  } else if (arg == "--path-row") {
    o.path_row = text;
  } else if (arg == "--band-labels") {
    // Labels are taken as they come, empty ones included; their number is not compared with the
    // bands here.
    o.band_labels = SplitCommas(text);
  } else if (arg == "-o" || arg == "--out-dir") {
    o.out_dir = text;
    if (o.out_dir.empty()) throw UsageError(arg + " needs a folder");
  } else if (arg == "--prefix") {
    o.prefix = text;
    // A '/' would make the prefix name a path, putting the files somewhere other than directly in
    // the output folder.
    if (o.prefix->empty() || o.prefix->find('/') != std::string::npos)
      throw UsageError(arg + ": \"" + *o.prefix + "\" is not a file-name prefix");
  } else {
    return false;
  }
  return true;
}

// The options that go together or exclude each other.
void CheckCombinations(ImportOptions& o, const Given& given) {
  // --range and --percentiles choose their mode; --scale may only agree.
  if (given.range && given.percent)
    throw UsageError("--range and --percentiles exclude each other");
  // The mode is set only after the check against a typed --scale, because setting it first would
  // hide the conflict. With --range 0,3000 alone the mode becomes Linear; with --scale none as
  // well, the call fails.
  if (given.range) {
    if (given.scale && o.scale != ScaleMode::Linear)
      throw UsageError("--range needs --scale linear");
    o.scale = ScaleMode::Linear;
  }
  if (given.percent) {
    if (given.scale && o.scale != ScaleMode::Percentiles)
      throw UsageError("--percentiles needs --scale percentiles");
    o.scale = ScaleMode::Percentiles;
  }
  // Has to follow the steps above, where --range itself selects Linear. Percentiles needs no such
  // test, because it has default ends to fall back on.
  if (o.scale == ScaleMode::Linear && !given.range)
    throw UsageError("--scale linear needs --range MIN,MAX");
  if (o.fit && given.weed) throw UsageError("--fit chooses the thinning step; leave out --weed");
  if (o.size && !o.fit) throw UsageError("--size needs --fit");
  if (o.line.has_value() != o.column.has_value())
    throw UsageError("--line and --column go together");
  if (o.inputs.empty()) throw UsageError("no input file (see --help)");
}

}  // namespace

// args must not include the program's name, which would be taken as an input. Inputs and options
// may be mixed in any order, and inputs keep theirs.
ImportOptions ParseImportOptions(const std::vector<std::string>& args) {
  ImportOptions o;
  Given given;
  bool only_inputs = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // An empty argument and a lone "-" count as inputs. After "--" everything does, so a raster
    // whose name begins with '-' can be given.
    if (only_inputs || arg.empty() || arg[0] != '-' || arg == "-") {
      o.inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_inputs = true;
      continue;
    }
    std::optional<std::string> inline_value;  // --name=value
    // Only long options are split at '='; "-w=3" stays whole and ends as an unknown option. The
    // first '=' divides, so a value may contain more of them.
    if (arg.rfind("--", 0) == 0) {
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        inline_value = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    if (TakeFlag(arg, o)) {
      if (inline_value) throw UsageError(arg + " takes no value");
      continue;
    }
    if (!inline_value && i + 1 >= args.size()) {
      // TakeValue cannot be asked without a value, so the list decides which message fits. An
      // option added to TakeValue but not to kValueOptions would work, yet be called unknown when
      // it comes last without a value.
      const bool known = std::find(std::begin(kValueOptions), std::end(kValueOptions), arg) !=
                         std::end(kValueOptions);
      throw UsageError(known ? arg + " needs a value" : "unknown option " + arg);
    }
    // The next argument is taken whatever it starts with, which lets negative values through, as
    // in --nodata -9999 or --range -5,10.
    const std::string text = inline_value ? *inline_value : args[++i];
    if (!TakeValue(arg, text, o, given)) throw UsageError("unknown option " + arg);
  }
  // Help is returned before the combination checks, so --help works without an input file. The
  // loop has still run to its end, so a malformed option beside it raises UsageError.
  if (o.help) return o;
  CheckCombinations(o, given);
  return o;
}

namespace {

// A raw literal, so the backslashes and quotes of the examples stand as typed; the text must not
// contain a closing parenthesis directly followed by a double quote, which would end it. Limits
// and defaults are repeated here by hand and need changing along with the code. The overview
// example follows FitStep: 7,600 columns over 512 round up to 15, 7,700 lines over 400 round up to
// 20, and the larger gives every 20th pixel.
constexpr char kHelpText[] = R"(Usage: quelvo-import [OPTION]... RASTER...

Cuts 512 x 400 pixel band files (a 512-byte text header, then 400 lines of
512 one-byte pixels) out of satellite images, for the Quelvo programs.
RASTER is any image GDAL opens (GeoTIFF, JPEG 2000, ENVI, ERDAS .img, PNG...),
with one or more bands. One band file is written for each selected band of
each RASTER, named PREFIX_bandLABEL.dat.

Cut-out:
  --line L --column C  upper-left pixel of the cut-out in the image, 1-based
                       (line from the top, column from the left); default:
                       the cut-out is centred on the image
  -w, --weed N         thinning rate: take every N-th line and column, so the
                       cut-out spans 511*N+1 columns and 399*N+1 lines of the
                       image (default 1, no thinning)
  --fit                choose the smallest thinning rate that shows the whole
                       image in 512 x 400, centred (or, with --line and
                       --column, the rest of the image from that pixel);
                       cells beyond the image get the no-data level. The rate
                       chosen is reported and written to the header.
  --size COLS,LINES    with --fit: show a window of this size instead, at
                       --line, --column or centred on the image
  -b, --bands LIST     band numbers of each RASTER to import, e.g. 1,2,3
                       (default: every band)

Grey levels:
  --scale MODE         linear, percentiles or none; default: none for 8-bit
                       data, percentiles 2,98 for any other data (signed
                       8-bit data too). none keeps 8-bit values unchanged
                       (other data are refused). A paletted band's values
                       are colour numbers: they are written as they are,
                       with a warning.
  --range MIN,MAX      linear stretch: a value v at or below MIN becomes 0, at
                       or above MAX 255, otherwise floor((v-MIN)*256/(MAX-MIN))
  --percentiles LO,HI  linear stretch between the LO and HI percentiles of the
                       cut-out's valid pixels (nearest rank: of n sorted values
                       the k-th, k = ceil(P*n/100)); default 2,98
  --nodata V           pixel value that marks no data (default: the one the
                       file declares); no-data pixels take no part in the
                       percentiles. NaN and infinities are always no data.
  --nodata-level N     grey level of no-data pixels, 0 to 255 (default 0).
                       When the cut-out holds no data, a stretch keeps this
                       level for no data alone: valid data take the other 255
                       levels (1..255 for level 0). Without no data the
                       stretch uses all of 0..255.

Header fields (taken from the file's metadata and from Landsat and
Sentinel-2 product names where they tell; these options take precedence):
  --satellite TEXT     satellite (8 characters), e.g. LANDSAT9, S2B
  --sensor TEXT        sensor (8 characters), e.g. OLI_TIRS, MSI
  --date TEXT          capture date (7 characters); from metadata it is
                       written YYMMDD and a blank, e.g. "230512 "
  --path-row TEXT      path/row (9 characters); Landsat "PPP/RRR", Sentinel-2
                       gives its tile, e.g. T25MBN
  --band-labels LIST   the band field of each written file in order, e.g.
                       1,2,3,4,5,7 (default: the band the metadata or file
                       name names, else the band's number in the file)
  The cut-out position is written as BeginFirst = line, BeginSecond = column
  (the scene dialog shows "line, column"), the thinning rate as Weed. Longer
  texts are cut to the field (a number is left blank instead), shorter ones
  padded with blanks.

Output:
  -o, --out-dir DIR    folder of the band files (default: the current folder)
  --prefix NAME        start of the file names (default: each RASTER's name
                       without its extension)
  -f, --force          replace band files that exist (default: refuse)
  --progress           show progress on stderr even when it is not a terminal
                       (on a terminal it is shown for large cut-outs)
  -q, --quiet          list the written files only, without their summaries
  -h, --help           show this text

DIR and its missing parent folders are created. Every band of every RASTER
is read and checked first; then each file is written to a temporary file in
DIR, and only when all are complete are they renamed into place. Any error
stops with a one-line message and exit status 1 (2 for a wrong command
line) and leaves DIR as it was; so does an interrupt (Ctrl-C). RASTER must
be a file (or a folder GDAL reads as a raster, such as a Sentinel-2 .SAFE
folder); a pipe or device is refused.
File names that would not be valid UTF-8 get '_' for each bad byte.

For each written file stdout lists its name and (unless --quiet) the
thinning rate --fit chose, the values stretched to the lowest and highest
levels (and the percentiles), and the count of no-data pixels. A band whose
valid pixels all come out at one level (all no data, constant values) is
warned of on stderr.

Bands to pair in Tavisk and Pelundra (first band, second band):
                           red + near IR  near IR + SWIR  blue + green
  sample scene             3 + 4          4 + 5           1 + 2
  Landsat 4, 5 TM, 7 ETM+  3 + 4          4 + 5           1 + 2
  Landsat 8, 9 OLI         4 + 5          5 + 6           2 + 3
  Sentinel-2 MSI           4 + 8 (10 m)   8A + 11 (20 m)  2 + 3
  Sentinel-2 bands of different resolutions have different pixel grids: take
  both bands of a pair from the same resolution (R10m or R20m folder).

Example, Landsat 8/9 Collection 2 Level-2 (satellite, sensor, date, path/row
and band come from the file names; 16-bit reflectance, nodata 0; the folder
recife is created):
  quelvo-import --out-dir recife --prefix recife --line 3001 --column 4201 \
    LC09_L2SP_214065_20230512_20230514_02_T1_SR_B2.TIF \
    LC09_L2SP_214065_20230512_20230514_02_T1_SR_B3.TIF \
    LC09_L2SP_214065_20230512_20230514_02_T1_SR_B4.TIF \
    LC09_L2SP_214065_20230512_20230514_02_T1_SR_B5.TIF
  writes recife/recife_band2.dat .. recife_band5.dat with header
  LANDSAT9 / OLI_TIRS, date "230512 ", path/row "214/065", position 3001, 4201.

Example, the whole scene of the same bands as an overview, near infrared and
short-wave infrared:
  quelvo-import --fit -o overview --prefix recife_all \
    LC09_L2SP_214065_20230512_20230514_02_T1_SR_B5.TIF \
    LC09_L2SP_214065_20230512_20230514_02_T1_SR_B6.TIF
  writes overview/recife_all_band5.dat and _band6.dat: every 20th pixel of
  a 7,600 x 7,700 scene, its no-data border at level 0, land and sea at
  levels 1..255.

Example, Sentinel-2 Level-2A, 10 m bands, every second pixel, 1..99 %:
  cd S2B_MSIL2A_20230512T124309_N0509_R095_T25MBN_20230512T151050.SAFE
  quelvo-import --weed 2 --percentiles 1,99 --prefix olinda_s2 -o ~/bands \
    GRANULE/*/IMG_DATA/R10m/T25MBN_20230512T124309_B0[2348]_10m.jp2
  writes ~/bands/olinda_s2_band2.dat, _band3, _band4 and _band8; the
  satellite (S2B), date and tile come from the .SAFE folder above the files.
  GDAL also opens the product's MTD_MSIL2A.xml; pass one of the subdatasets
  it names (10 m bands B4, B3, B2, B8), e.g.
  SENTINEL2_L2A:MTD_MSIL2A.xml:10m:EPSG_32725
)";

}  // namespace

std::string ImportHelpText() {
  return kHelpText;
}

}  // namespace quelvo
