/*
 * Groups the pixels of two bands into clusters and writes the clusters' statistics as a
 * classification file. RunCluster drives it: the arguments become a ClusterOptions, both bands are
 * read whole, the clustering runs on the two planes, and its result is turned into a
 * Classification and written. The helpers report trouble by throwing: UsageError for the command
 * line, FileFailure for a file. RunCluster alone turns these into a message and an exit status.
 * Nothing is written until both bands are read, clustered and described, and the success line is
 * printed only after the write has returned.
 */
#include "classify/cluster_tool.h"

#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <ostream>

#include "classfile/band_reference.h"
#include "classfile/writer.h"
#include "scene/errors.h"
#include "scene/file_read.h"
#include "scene/file_write.h"

namespace quelvo::classify {

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "quelvo-cluster";

// Thrown while the command line is parsed, before any file is opened. RunCluster prints the reason
// with a pointer to --help and returns 2.
struct UsageError {
  std::string reason;
};

// A failure that ends the command: the file and what is wrong with it.
struct FileFailure {
  std::string file;
  std::string reason;
};

// What the command line asks for. Settings not given on the line keep the defaults of
// ClusterSettings, and both display ranges start at 0 to 255.
struct ClusterOptions {
  std::vector<std::string> bands;
  std::string out;
  pelundra::ClusterSettings settings;
  std::array<DisplayRange, 2> ranges{DisplayRange{0, 255}, DisplayRange{0, 255}};
  // The cluster count has to be typed, and its value alone cannot show whether it was, so the
  // parser sets this flag when it meets the option.
  bool clustersGiven = false;
  bool help = false;
};

// Takes an option's value from either "--name=value" or "--name value". In the second form it
// moves i onto the value, so the caller's loop does not read the value again as an argument. The
// value may start with a minus sign, which lets "--range1 -5,10" work.
std::string OptionValue(const std::vector<std::string>& args, std::size_t& i,
                        const std::string& name) {
  const std::string& arg = args[i];
  // The equals sign must follow the name directly. "--out=" passes and gives an empty string, so
  // callers have to deal with an empty value.
  if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0)
    return arg.substr(name.size() + 1);
  if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
  return args[++i];
}

// Accepts text only if all of it is one number within low to high, both included. std::from_chars
// skips no spaces and takes no plus sign, so " 5" and "+5" are refused, and "20x" is refused
// because parsing stops before the end.
std::int32_t WholeOption(const std::string& name, const std::string& text, std::int32_t low,
                         std::int32_t high) {
  // Parsed in 64 bits and compared with the limits before narrowing, so a number too big for 32
  // bits is refused and not wrapped.
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < low || n > high)
    throw UsageError{name + " needs a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not \"" + text + "\""};
  return static_cast<std::int32_t>(n);
}

double DecimalOption(const std::string& name, const std::string& text, double low, double high) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // std::from_chars also reads "nan" and "inf". NaN is neither below low nor above high, so the
  // range test alone would let it through; the isfinite test stops it.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) ||
      v < low || v > high) {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", low, high);
    throw UsageError{name + " needs a number from " + range + ", not \"" + text + "\""};
  }
  return v;
}

// Reads "LOWER,UPPER", splitting at the first comma. With "10,20,30" the second part is "20,30",
// which fails because parsing stops at its comma. Lower may be greater than upper; only equal
// levels are refused.
DisplayRange RangeOption(const std::string& name, const std::string& text) {
  const std::size_t comma = text.find(',');
  const auto part = [&](std::string_view s) {
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // An empty part, as in "5,", is refused here. 3000000000 fits the 64-bit n but is above
    // INT32_MAX, so it is refused too and the cast below loses nothing.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || n < INT32_MIN ||
        n > INT32_MAX)
      throw UsageError{name + " needs two whole numbers LOWER,UPPER, not \"" + text + "\""};
    return static_cast<std::int32_t>(n);
  };
  if (comma == std::string::npos)
    throw UsageError{name + " needs two whole numbers LOWER,UPPER, not \"" + text + "\""};
  const DisplayRange range{part(std::string_view(text).substr(0, comma)),
                           part(std::string_view(text).substr(comma + 1))};
  if (range.lower == range.upper)
    throw UsageError{name + " needs a lower and an upper level that differ"};
  return range;
}

// Walks the arguments once, then checks what must be present. Options and band files may come in
// any order, and an option given twice keeps its last value.
ClusterOptions ParseClusterOptions(const std::vector<std::string>& args) {
  ClusterOptions o;
  bool options = true;
  // True for the bare name or the name followed by an equals sign. "--clusters=4" matches
  // "--clusters", but "--clustersX" does not. The length test comes first so that arg[n] is inside
  // the string.
  const auto is = [](const std::string& arg, const char* name) {
    const std::size_t n = std::strlen(name);
    return arg == name || (arg.size() > n && arg.compare(0, n, name) == 0 && arg[n] == '=');
  };
  pelundra::ClusterSettings& s = o.settings;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" counts as a band file name, as does everything after "--", so a file whose name
    // starts with a minus sign can still be given.
    if (!options || arg.size() < 2 || arg[0] != '-') {
      o.bands.push_back(arg);
    } else if (arg == "--") {
      options = false;
    } else if (arg == "-h" || arg == "--help") {
      o.help = true;
    } else if (is(arg, "--clusters")) {
      s.clusters = WholeOption("--clusters", OptionValue(args, i, "--clusters"),
                               pelundra::kFewestClusters, pelundra::kMostClusters);
      o.clustersGiven = true;
    } else if (is(arg, "--convergence")) {
      s.convergence = DecimalOption("--convergence", OptionValue(args, i, "--convergence"), 0, 100);
    } else if (is(arg, "--iterations")) {
      s.iterations = WholeOption("--iterations", OptionValue(args, i, "--iterations"), 1,
                                 pelundra::kMostIterations);
    } else if (is(arg, "--min-size")) {
      s.minSize = WholeOption("--min-size", OptionValue(args, i, "--min-size"), 0,
                              kBandWidth * kBandHeight);
    } else if (is(arg, "--separation")) {
      s.separation = DecimalOption("--separation", OptionValue(args, i, "--separation"), 0,
                                   pelundra::kWidestSeparation);
    } else if (is(arg, "--range1")) {
      o.ranges[0] = RangeOption("--range1", OptionValue(args, i, "--range1"));
    } else if (is(arg, "--range2")) {
      o.ranges[1] = RangeOption("--range2", OptionValue(args, i, "--range2"));
    } else if (is(arg, "--out")) {
      o.out = OptionValue(args, i, "--out");
      if (o.out.empty()) throw UsageError{"--out needs a file name"};
    } else {
      throw UsageError{"unknown option " + arg};
    }
  }
  // Help skips the checks below, so "--help" works without bands or an output name. A bad option
  // elsewhere on the line has already thrown by now.
  if (o.help) return o;
  if (o.bands.size() != 2) throw UsageError{"two band files are needed, the first and the second"};
  if (!o.clustersGiven) throw UsageError{"--clusters K is needed (2 to 6)"};
  if (o.out.empty()) throw UsageError{"--out FILE.qcls is needed"};
  return o;
}

// One band in memory: its pixel plane and its header. The plane is held on the heap, so moving a
// Band out of ReadBand moves a pointer and not the pixels.
struct Band {
  std::unique_ptr<BandPlane> plane = std::make_unique<BandPlane>();
  HeaderBytes header{};
};

// A band file read whole: a regular file of exactly a header and a plane,
// read from the file examined.
Band ReadBand(const std::string& path) {
  if (path.empty()) throw FileFailure{path, "no such file"};
  std::optional<ReadableFile> file;
  try {
    file.emplace(path);
  } catch (const FileReadError& e) {
    throw FileFailure{path, FileReadReason(e)};
  }
  // The status comes from the file already opened, so the checks below and the read after them
  // concern the same file even if the path is changed meanwhile.
  const struct stat& st = file->status();
  Band band;
  // Folders are also not regular files, so this test has to come first to give them their own
  // message.
  if (S_ISDIR(st.st_mode)) throw FileFailure{path, "is a folder, not a band file"};
  if (!S_ISREG(st.st_mode)) throw FileFailure{path, "not a band file: not a regular file"};
  // The size must match exactly; a longer file is refused as well as a shorter one, before any
  // pixel is read.
  if (st.st_size != kBandFileSize)
    throw FileFailure{path,
                      "not a band file of this suite's scene size: " + std::to_string(st.st_size) +
                          " bytes, not " + std::to_string(kBandFileSize)};
  try {
    ReadBandFileFrom(file->fd(), path, band.header, *band.plane);
  } catch (const QuelvoError& e) {
    // A nonzero code is a system error and is put into words. Zero is taken as an early end, which
    // can still happen after the size check if the file shrinks while it is read.
    throw FileFailure{path, e.code() != 0 ? "read error: " + OpenFailureReason(path, e.code())
                                          : std::string("it ends before its last line")};
  }
  return band;
}

// A file's identity for "is this the same file": the real file where it
// exists, else its path made absolute and normal.
std::string Identity(const std::string& path) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : canonical.string();
}

// Formats with one decimal, rounded: 98.44 gives "98.4" and 99.96 gives "100.0".
std::string Percent(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

// Builds the record to be written from the clustering's result. The categories describe the
// clusters that are left, while the clustering settings record what was asked for.
classfile::Classification ClusterClassification(
    const std::array<classfile::BandReference, 2>& bands, const pelundra::ClusterSettings& settings,
    const pelundra::SceneClusters& clusters) {
  classfile::Classification c;
  c.program = classfile::Program::Pelundra;
  c.bands = bands;
  // The count comes from the result, not from settings.clusters, because dropping and merging can
  // leave fewer. Asking for 6 and losing 2 gives categories 1 to 4.
  const auto k = static_cast<std::int32_t>(clusters.result.pixels.size());
  for (std::int32_t code = 1; code <= k; ++code) {
    // Codes start at 1. Names are stored from index 0, so code 1 goes to names[0], but the
    // statistics are indexed by the code itself, so code 1 reads statistics[1].
    c.names[static_cast<std::size_t>(code - 1)] = pelundra::ClusterName(code);
    const pelundra::TCategory& r = clusters.statistics[static_cast<std::size_t>(code)];
    c.categories.push_back({code, std::nullopt, r.Mean1, r.Mean2, r.Var1, r.Var2, r.Cov12});
  }
  c.clustering = classfile::Clustering{settings.clusters, settings.convergence, settings.iterations,
                                       settings.minSize, settings.separation};
  return c;
}

// Builds the success line's text after the file name. The wording depends on whether the run
// converged: if not, it quotes the limits from the settings, e.g. "stopped at the most iterations,
// 20, before 98.0 % kept", and the share really kept follows in parentheses.
std::string ClusterOutcome(const pelundra::ClusterResult& r,
                           const pelundra::ClusterSettings& settings) {
  const std::size_t k = r.pixels.size();
  std::string text = std::to_string(k) + (k == 1 ? " cluster, " : " clusters, ");
  text += r.converged ? "converged after " + std::to_string(r.iterations) +
                            (r.iterations == 1 ? " iteration" : " iterations")
                      : "stopped at the most iterations, " + std::to_string(settings.iterations) +
                            ", before " + Percent(settings.convergence) + " % kept";
  text += " (" + Percent(r.kept) + " % kept; " + std::to_string(r.dropped) + " dropped, " +
          std::to_string(r.merged) + " merged); pixels";
  // Clusters are numbered from 1 to match the category codes in the file, so pixels[0] is printed
  // as "1: ".
  for (std::size_t c = 0; c < k; ++c)
    text += (c ? ", " : " ") + std::to_string(c + 1) + ": " + std::to_string(r.pixels[c]);
  return text;
}

// The limits and defaults in this text are typed by hand, so a change to the settings or their
// limits has to be repeated here. The raw string ends at the first closing parenthesis directly
// followed by a double quote, so the text must not contain that pair.
std::string ClusterHelpText() {
  return R"(Usage: quelvo-cluster FIRST.dat SECOND.dat --clusters K [--convergence PERCENT]
         [--iterations N] [--min-size N] [--separation S]
         [--range1 LOWER,UPPER] [--range2 LOWER,UPPER] --out FILE.qcls

Unsupervised classification: groups the pixels of two band files into K
clusters of the feature space (k-means) and writes the clusters' statistics
as a Pelundra classification file, byte for byte what Pelundra saves after
"ｸﾗｽﾀﾘﾝｸﾞ(&K)..." with the same settings and nothing typed: categories 1..K
(ordered by the first band's mean) named "ｸﾗｽﾀｰ1".."ｸﾗｽﾀｰK", each with its
cluster's mean, variances and covariance as training statistics, no
training area, and the settings recorded under [clustering]. Open the file
in Pelundra to see and name the clusters and compute the discriminant map,
or apply it with quelvo-classify.

The method: K initial means spread along the diagonal of the feature space,
from each band's mean minus to plus its standard deviation; every pixel to
the nearest mean; clusters smaller than --min-size dropped and their pixels
given to the nearest mean left; the means recomputed, and means closer than
--separation merged; repeated until --convergence percent of the pixels keep
their cluster (with nothing dropped or merged) or --iterations are done.
The same bands and settings give the same clusters on every machine.

Options:
  --clusters K           how many clusters to start from, 2 to 6 (needed)
  --convergence PERCENT  the share of pixels keeping their cluster that ends
                         the iterations, 0 to 100 (98); 100 iterates until
                         no pixel changes cluster or --iterations are done
  --iterations N         the most iterations, 1 to 999 (20)
  --min-size N           the fewest pixels a cluster keeps, 0 to 204800 (20)
  --separation S         merge clusters whose means lie closer than S grey
                         levels, 0 to 400 (0: never)
  --range1 LOWER,UPPER   the display range written for the first band (0,255)
  --range2 LOWER,UPPER   the same for the second band (0,255)
  --out FILE.qcls        the classification file to write (needed)
  -h, --help             show this text

One line goes to standard output, e.g.
  ana.qcls: 6 clusters, converged after 9 iterations (98.4 % kept; 0 dropped,
  0 merged); pixels 1: 30512, 2: 41003, ...
and says when the most iterations ended the clustering instead.

The file is written carefully: to a temporary file first, renamed into place
when complete, so a failure leaves what was there. It is never written over
a band file of the command. Exit status: 0 written, 1 a file could not be
read or written, 2 a wrong command line.
)";
}

// Runs the whole command and returns its exit status: 0 when written or when help was shown, 1 for
// a file failure or lack of memory, 2 for a wrong command line. Results go to out and failures to
// err.
int RunCluster(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ClusterOptions options;
  try {
    options = ParseClusterOptions(args);
  } catch (const UsageError& e) {
    err << kProgram << ": " << e.reason << " (see --help)\n";
    return 2;
  }
  if (options.help) {
    out << ClusterHelpText();
    return 0;
  }
  try {
    // Done before any reading, so a clash between the output and a band is reported without the
    // cost of clustering. Identities are compared, not the typed text, so "a.dat" and "./a.dat"
    // count as the same file.
    for (const std::string& band : options.bands)
      if (Identity(band) == Identity(options.out))
        throw FileFailure{options.out, "is a band file of this command; not written over"};
    Band first = ReadBand(options.bands[0]);
    Band second = ReadBand(options.bands[1]);
    const pelundra::SceneClusters clusters =
        pelundra::ClusterScene(*first.plane, *second.plane, options.settings);
    std::array<classfile::BandReference, 2> bands;
    // Pointers let the loop below pair each band with its path and display range by index without
    // copying the planes.
    const Band* read[] = {&first, &second};
    for (std::size_t b = 0; b < 2; ++b) {
      // Caught for each band separately, so that the message names the band that could not be
      // described and not the output file.
      try {
        bands[b] = classfile::DescribeBand(options.bands[b], options.out, read[b]->header,
                                           options.ranges[b]);
      } catch (const classfile::ClassFileError& e) {
        throw FileFailure{options.bands[b], classfile::ClassFileErrorText(e)};
      }
    }
    // From here on a failure belongs to the output file, whichever of the two error types reports
    // it.
    try {
      classfile::WriteClassificationFile(options.out,
                                         ClusterClassification(bands, options.settings, clusters));
    } catch (const classfile::ClassFileError& e) {
      throw FileFailure{options.out, classfile::ClassFileErrorText(e)};
    } catch (const QuelvoError& e) {
      throw FileFailure{options.out, e.code() != 0 ? "cannot be written: " +
                                                         OpenFailureReason(options.out, e.code())
                                                   : std::string("cannot be written")};
    }
    // The newline is added outside ControlsEscaped, so it reaches the stream as it is and ends the
    // line.
    out << ControlsEscaped(options.out + ": " + ClusterOutcome(clusters.result, options.settings))
        << '\n';
  } catch (const FileFailure& f) {
    err << ControlsEscaped(std::string(kProgram) + ": " + f.file + ": " + f.reason) << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    err << kProgram << ": not enough memory\n";
    return 1;
  }
  return 0;
}

}  // namespace quelvo::classify
