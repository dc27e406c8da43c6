/*
 * Runs the quelvo-points command line: RunPoints picks make, label, split or merge by the first
 * argument, and each command reads its options, then its input files, and writes its result last.
 * The commands share no state in memory; what links them is the points file on disk, which make
 * draws, label fills, split deals out and merge brings together again. Helpers turn the exceptions
 * of the reading and writing functions into FileFailure, and wrong arguments raise UsageError.
 * RunPoints catches these two and makes them exit status 1 and 2, so a failure met before the
 * writing step leaves the files as they were.
 */
#include "checkpoints/points_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "checkpoints/parts.h"
#include "checkpoints/points_file.h"
#include "checkpoints/reference.h"
#include "checkpoints/sampling.h"
#include "scene/errors.h"
#include "scene/file_read.h"
#include "scene/file_write.h"

namespace quelvo::checkpoints {

namespace {

constexpr char kProgram[] = "quelvo-points";
// Used only where neither --total nor --target-se is given. The help text repeats the number by
// hand, so the two must be changed together.
constexpr std::int64_t kDefaultTotal = 120;

// A wrong command line, exit status 2. Like FileFailure it does not derive from std::exception, so
// a handler for that type would not catch it.
struct UsageError {
  std::string reason;
};

// A failure that ends the command: the file and what is wrong with it.
struct FileFailure {
  // Both texts are kept as they came, control characters included; RunPoints escapes them when it
  // prints the message.
  std::string file;
  std::string reason;
};

// Words an errno value to follow a colon in a message. The cases listed get the tool's own
// wording; any other takes the system's text with its first letter made small. The cast to
// unsigned char is needed because tolower is undefined for negative char values.
std::string ReasonText(int err) {
  switch (err) {
    case ENOENT:
      return "no such file";
    case ENOTDIR:
      return "a name on the way to the file is not a folder";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    case EISDIR:
      return "is a folder";
    case ENOSPC:
      return "no space left on the disk";
    default: {
      std::string text = std::strerror(err);
      if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
      return text;
    }
  }
}

// The plane is made together with the Band, so it can be dereferenced at once. Moving a Band hands
// over the pointer and leaves the source without a plane.
struct Band {
  std::unique_ptr<BandPlane> plane = std::make_unique<BandPlane>();
  HeaderBytes header{};
};

// A band file read whole: a regular file of exactly a header and a plane.
Band ReadBand(const std::string& path) {
  Band band;
  try {
    ReadWholeBand(path, band.header, *band.plane);
  } catch (const PointsFileError& e) {
    // Takes reason() rather than what(), which already begins with the file's name: RunPoints puts
    // the name in front itself and would otherwise print it twice.
    throw FileFailure{path, e.reason()};
  }
  return band;
}

// Writes the points file, with a failure told as a FileFailure. Where the error carries code 0,
// WhyNotWritable is asked for the cause; if that gives 0 as well, the message ends at "cannot be
// written" with no reason made up.
void Write(const std::string& path, const PointsFile& file) {
  try {
    WritePointsFile(path, file);
  } catch (const QuelvoError& e) {
    const int err = e.code() != 0 ? e.code() : WhyNotWritable(path);
    // A missing folder is told as such, not as a missing file.
    const std::string reason = err == ENOENT ? OpenFailureReason(path, err) : ReasonText(err);
    throw FileFailure{path, "cannot be written" + (err ? ": " + reason : std::string())};
  }
}

// Returns the value of the option at args[i], written as "--out=x" or as "--out x". Only the
// second form moves i, on to the value, so that the caller's loop does not take the value for a
// file name. "--out=" gives an empty string, which the callers refuse. In the second form the next
// argument is taken whatever it looks like, even if it begins with a dash.
std::string OptionValue(const std::vector<std::string>& args, std::size_t& i,
                        const std::string& name) {
  const std::string& arg = args[i];
  if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0)
    return arg.substr(name.size() + 1);
  if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
  return args[++i];
}

// Reads a whole number from low to high, both included. from_chars stops at the first character it
// cannot use, so the end is compared too: "12x" would otherwise pass as 12. It takes neither a
// leading blank nor a plus sign, and a number too large for 64 bits comes back as an error code.
std::int64_t WholeOption(const std::string& name, const std::string& text, std::int64_t low,
                         std::int64_t high) {
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < low || n > high)
    throw UsageError{name + " needs a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not \"" + text + "\""};
  return n;
}

// Like WholeOption, but without a range; whether the value makes sense is left to the caller.
// from_chars also reads "inf" and "nan", which is why isfinite is checked.
double DecimalOption(const std::string& name, const std::string& text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    throw UsageError{name + " needs a decimal number (0.02, say), not \"" + text + "\""};
  return v;
}

// to_chars writes a point as the decimal mark whatever the locale, so the report reads the same
// everywhere: Fixed(0.02, 4) gives "0.0200".
std::string Fixed(double v, int decimals) {
  char buffer[64];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  return std::string(buffer, r.ptr);
}

// Draws a sample from a map into a new points file. All options are checked first, then the output
// path, then the map is read, and the file is written only once the points are drawn. The report
// on out comes after the write, so it is printed only for a file that is there.
int Make(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  std::optional<std::string> output;
  SampleSettings settings;
  bool force = false;
  bool usersGiven = false;
  // Starts at 1 because args[0] is the command itself.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Matches "--total" and "--total=5" but not "--totals", which falls through to the unknown
    // options.
    const auto is = [&](const std::string& name) {
      return a == name || a.rfind(name + "=", 0) == 0;
    };
    if (is("--out")) {
      output = OptionValue(args, i, "--out");
      if (output->empty()) throw UsageError{"--out needs a file name"};
    } else if (is("--total")) {
      settings.total = WholeOption("--total", OptionValue(args, i, "--total"), 1, kScenePixels);
    } else if (is("--target-se")) {
      settings.targetSe = DecimalOption("--target-se", OptionValue(args, i, "--target-se"));
    } else if (is("--users-accuracy")) {
      const std::string list = OptionValue(args, i, "--users-accuracy");
      // Empties the list first, so the values given replace those already in the settings, and a
      // repeated option counts by its last use.
      settings.usersAccuracy.clear();
      std::size_t start = 0;
      // Cuts the list at its commas: "0.9,0.8" gives 0.9, then 0.8. An empty piece, as at the end
      // of "0.9,", reaches DecimalOption and is refused there. The number of values is not checked
      // in this loop.
      for (;;) {
        const auto comma = list.find(',', start);
        settings.usersAccuracy.push_back(DecimalOption(
            "--users-accuracy",
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      usersGiven = true;
    } else if (is("--min-per-class")) {
      settings.minPerStratum = static_cast<int>(
          WholeOption("--min-per-class", OptionValue(args, i, "--min-per-class"), 1, kScenePixels));
    } else if (is("--seed")) {
      const std::string text = OptionValue(args, i, "--seed");
      std::uint64_t seed = 0;
      // The seed has its own reading because it may use all 64 bits, beyond what WholeOption's
      // signed type holds. For an unsigned type from_chars takes no minus sign, so "-1" is refused
      // and does not wrap round to a huge seed.
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
      if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw UsageError{"--seed needs a whole number from 0, not \"" + text + "\""};
      settings.seed = seed;
    } else if (a == "--force") {
      // Compared whole, so "--force=yes" is an unknown option.
      force = true;
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) throw UsageError{"make: no category map"};
  if (files.size() > 1) throw UsageError{"make: one category map only"};
  if (!output) throw UsageError{"make: --out POINTS.csv is missing"};
  if (usersGiven && !settings.targetSe) throw UsageError{"--users-accuracy goes with --target-se"};
  if (!settings.total && !settings.targetSe) settings.total = kDefaultTotal;
  // Runs after the default total is filled in, so it sees the settings as PlanSample will get
  // them, and before any file is touched.
  if (const auto problem = SettingsProblem(settings)) throw UsageError{*problem};

  struct stat st {
  }, mapSt{};
  // Device and inode are compared, not names, so the map is recognised through a link or another
  // spelling of its path. The check comes before the one for --force, as that option must not let
  // the sample overwrite the map it is drawn from.
  if (::stat(output->c_str(), &st) == 0 && ::stat(files.front().c_str(), &mapSt) == 0 &&
      st.st_dev == mapSt.st_dev && st.st_ino == mapSt.st_ino)
    throw FileFailure{*output, "is the map; not replaced"};
  // lstat looks at the name itself, so a symbolic link that points nowhere also counts as
  // existing.
  if (!force && ::lstat(output->c_str(), &st) == 0)
    throw FileFailure{*output, "exists; not replaced (--force replaces it; its labels are lost)"};
  // Reached for an existing folder only with --force, since without it the check above has already
  // refused. stat is called again because st now holds what lstat wrote.
  if (::stat(output->c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw FileFailure{*output, "is a folder"};

  const std::string& mapPath = files.front();
  const Band map = ReadBand(mapPath);
  std::array<std::int64_t, kCodes> strata{};
  try {
    // Gives the pixels of each code, indexed 0..6. The exception for a plane that is no category
    // map is turned into a failure naming the map, before anything is planned or written.
    strata = CountStrata(*map.plane);
  } catch (const std::invalid_argument& e) {
    throw FileFailure{mapPath, std::string("not a category map: ") + e.what()};
  }
  const SamplePlan plan = PlanSample(strata, settings);
  const PointsFile points = DrawPoints(*map.plane, map.header, plan, settings.seed);
  Write(*output, points);

  out << ControlsEscaped(mapPath) << ": " << plan.total << (plan.total == 1 ? " point" : " points")
      << " drawn into " << ControlsEscaped(*output) << " (seed " << settings.seed << ")\n";
  if (settings.targetSe) {
    // About two standard errors either side make a 95 % interval: a target of 0.02 is reported as
    // +-0.0400, or 4.0 in 100.
    const double twice = 2 * *settings.targetSe;
    out << "  " << plan.requested << " points for a standard error of overall accuracy of "
        << Fixed(*settings.targetSe, 4) << ": the 95 % interval is then about +-" << Fixed(twice, 4)
        << ", about " << Fixed(twice * 100, 1) << " in 100 either way\n";
  }
  // The minimum shown is at least 2 even where --min-per-class is 1, in line with the rule in the
  // help text that a class never gets fewer than 2 unless it has fewer pixels.
  if (plan.raisedToMinimum)
    out << "  raised from " << plan.requested << " so that every class gets its least number ("
        << std::max(settings.minPerStratum, 2) << ", or all its pixels)\n";
  if (plan.census) out << "  every pixel of the map is a point (a census)\n";
  for (int h = 0; h < kCodes; ++h) {
    // A code the map does not hold is no stratum and gets no line.
    if (strata[h] == 0) continue;
    out << "  stratum " << h << (h == 0 ? " (no category)" : "") << ": " << plan.points[h]
        << " points of " << strata[h] << " pixels\n";
  }
  (void)err;
  return 0;
}

// Fills references in a points file from a band file and writes it back to the same path. The
// points are read before the reference, because ReadReferenceFor compares the reference's header
// with the scene they name. Both files are accepted in full before a label is changed in memory.
int Label(const std::vector<std::string>& args, std::ostream& out) {
  std::vector<std::string> files;
  std::optional<std::string> from;
  bool replace = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--from" || a.rfind("--from=", 0) == 0) {
      from = OptionValue(args, i, "--from");
      if (from->empty()) throw UsageError{"--from needs a file name"};
    } else if (a == "--replace") {
      replace = true;
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) throw UsageError{"label: no points file"};
  if (files.size() > 1) throw UsageError{"label: one points file only"};
  if (!from) throw UsageError{"label: --from REFERENCE.dat is missing"};
  const std::string& path = files.front();
  PointsFile points;
  try {
    points = ReadPointsFile(path);
  } catch (const PointsFileError& e) {
    throw FileFailure{
        path, e.line() > 0 ? "line " + std::to_string(e.line()) + ": " + e.reason() : e.reason()};
  }
  Band reference;
  try {
    ReadReferenceFor(points, path, *from, reference.header, *reference.plane);
  } catch (const PointsFileError& e) {
    throw FileFailure{*from, e.reason()};
  }
  // Must come before the labelling, which turns every code outside 1..6 into 0: a band of levels
  // would otherwise be taken without complaint and give many points a wrong 0.
  if (const auto fault = ReferenceFaultOf(*reference.plane)) {
    throw FileFailure{*from, ReferenceFaultText(*fault) + "; nothing written"};
  }
  // Kept for the count below, as LabelFromReference changes the points in place.
  const PointsFile before = points;
  const Filled f = LabelFromReference(points, *reference.plane, replace);
  int none = 0;
  // Counts the points that this run turned to 0. One that was 0 by hand and is 0 again equals its
  // earlier self and is left out. An empty reference does not compare equal to 0, so unlabelled
  // points are not counted either.
  for (std::size_t k = 0; k < points.points.size(); ++k)
    none += points.points[k].reference == 0 && points.points[k] != before.points[k];
  // With nothing filled or replaced the file is not rewritten, so its bytes and its time stay as
  // they are.
  if (f.filled + f.replaced > 0) Write(path, points);
  const int labelled = f.filled + f.replaced;
  out << ControlsEscaped(path) << ": " << labelled << (labelled == 1 ? " point" : " points")
      << " labelled from " << ControlsEscaped(*from);
  if (none > 0) out << " (" << none << " read as 0: codes outside 1..6)";
  if (f.replaced > 0) out << "; " << f.replaced << " earlier labels replaced (--replace)";
  // HandLabels now also counts the points just filled, so these are taken off. With one reference,
  // two "?" and one empty point, a fill gives HandLabels 4 and filled 1, so 3 were kept.
  const int kept = HandLabels(points) - f.filled - (replace ? f.replaced : 0);
  if (!replace && kept > 0)
    out << "; " << kept << " points already labelled kept (--replace replaces them)";
  out << '\n';
  return 0;
}

PointsFile ReadPoints(const std::string& path) {
  try {
    return ReadPointsFile(path);
  } catch (const PointsFileError& e) {
    throw FileFailure{
        path, e.line() > 0 ? "line " + std::to_string(e.line()) + ": " + e.reason() : e.reason()};
  }
}

// P.csv's part k: P-k.csv beside it.
std::string PartPath(const std::string& path, int k) {
  const std::filesystem::path p(path);
  return (p.parent_path() / (p.stem().string() + "-" + std::to_string(k) + p.extension().string()))
      .string();
}

// Deals the points of one file out into several new files and leaves the file itself alone. The
// file is read before the number of parts can be checked against its points.
int Split(const std::vector<std::string>& args, std::ostream& out) {
  std::vector<std::string> files;
  std::optional<std::int64_t> parts;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--parts" || a.rfind("--parts=", 0) == 0) {
      parts = WholeOption("--parts", OptionValue(args, i, "--parts"), 2, kScenePixels);
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 1) throw UsageError{"split: one points file"};
  if (!parts) throw UsageError{"split: --parts K is missing"};
  const std::string& path = files.front();
  const PointsFile points = ReadPoints(path);
  // With more parts than points at least one part would have no point to label. Passing this check
  // also keeps the number within the scene's pixels, so the cast to int below loses nothing.
  if (*parts > static_cast<std::int64_t>(points.points.size()))
    throw FileFailure{path, "has " + std::to_string(points.points.size()) + " points, fewer than " +
                                std::to_string(*parts) + " parts"};
  const std::vector<PointsFile> split = SplitPoints(points, static_cast<int>(*parts));
  // All the parts or none; an existing part (its labels) is never replaced.
  WriteSet set(ExistingTarget::Refuse);
  for (std::size_t k = 0; k < split.size(); ++k) {
    const std::string part = PartPath(path, static_cast<int>(k + 1));
    // Add and Commit can both throw, so each has its handler with the same wording. Here the part
    // at hand is the one to blame; after Commit only e.path() tells which of them failed.
    try {
      set.Add(part, PointsCsv(split[k]));
    } catch (const FileWriteError& e) {
      throw FileFailure{part, e.code() == EEXIST
                                  ? "exists; nothing written (its labels would be lost)"
                                  : "cannot be written: " + ReasonText(e.code())};
    }
  }
  try {
    set.Commit();
  } catch (const FileWriteError& e) {
    throw FileFailure{e.path(), e.code() == EEXIST
                                    ? "exists; nothing written (its labels would be lost)"
                                    : "cannot be written: " + ReasonText(e.code())};
  }
  out << path << ": " << points.points.size() << " points split into " << split.size() << " parts:";
  for (std::size_t k = 0; k < split.size(); ++k)
    out << (k ? ", " : " ") << PartPath(path, static_cast<int>(k + 1)) << " ("
        << split[k].points.size() << ")";
  out << '\n';
  return 0;
}

// Brings the labels of the parts back into the first file named. Every part is read before the
// merge begins, so one that cannot be read stops the command with nothing changed.
int Merge(const std::vector<std::string>& args, std::ostream& out) {
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // Merge has no options of its own, so anything longer than a lone "-" that begins with a dash
    // is refused.
    if (args[i].size() > 1 && args[i][0] == '-') throw UsageError{"unknown option " + args[i]};
    files.push_back(args[i]);
  }
  if (files.size() < 2) throw UsageError{"merge: the points file and at least one part"};
  const std::string& path = files.front();
  PointsFile points = ReadPoints(path);
  std::vector<PointsFile> parts;
  const std::vector<std::string> names(files.begin() + 1, files.end());
  for (const std::string& name : names) parts.push_back(ReadPoints(name));
  MergeResult result;
  try {
    // Changes points in place and returns how many labels were taken and which points conflict. A
    // part that does not belong raises PartMismatch, and the write below is then not reached.
    result = MergeParts(points, parts, names, path);
  } catch (const PartMismatch& e) {
    throw FileFailure{path, std::string(e.what()) + "; nothing written"};
  }
  // Skipped when no label was taken, so merging the same parts a second time does not rewrite the
  // file.
  if (result.taken > 0) Write(path, points);
  out << path << ": " << result.taken << (result.taken == 1 ? " label" : " labels")
      << " taken from " << parts.size() << (parts.size() == 1 ? " part" : " parts") << "; "
      << points.Labelled() << " of " << points.points.size() << " points labelled, "
      << points.Unsure() << " unsure\n";
  // Conflicts are listed but are not a failure: the other labels have been written by now and the
  // exit status stays 0.
  if (!result.conflicts.empty()) {
    out << "  " << result.conflicts.size()
        << (result.conflicts.size() == 1 ? " point labelled differently, left as it was:\n"
                                         : " points labelled differently, left as they were:\n");
    for (const LabelConflict& c : result.conflicts) {
      out << "  point " << c.number << " (column " << c.column << ", line " << c.line << "):";
      for (std::size_t k = 0; k < c.labels.size(); ++k) out << (k ? ", " : " ") << c.labels[k];
      out << '\n';
    }
  }
  return 0;
}

}  // namespace

// The text is a raw string, printed exactly as it stands, line breaks included. Its defaults and
// limits are plain text not tied to the constants, so a change of either needs the same change
// here.
std::string PointsHelpText() {
  return R"(Usage: quelvo-points make MAP --out POINTS.csv [--total N | --target-se S
                         [--users-accuracy U[,U...]]] [--min-per-class M] [--seed K] [--force]
       quelvo-points label POINTS.csv --from REFERENCE [--replace]
       quelvo-points split POINTS.csv --parts K
       quelvo-points merge POINTS.csv PART.csv...

Check points tell how good a category map of a real scene is, and how much of
each cover there is, where no reference band file exists: pixels drawn at
random from the map, labelled by eye, and scored with quelvo-assess --points.

make: draws the points from MAP, a category map saved by Tavisk or Pelundra
(a band file of codes 0..6), by stratified random sampling with the map's
codes as strata (every code the map holds, 0 included). Each class gets at
least M points (--min-per-class, default 5; never fewer than 2, or all the
class's pixels where it has fewer), the rest go to the classes in proportion
to their pixels (shares rounded down, the points left over to the largest
fractions). Within a class every pixel is equally likely and none is drawn
twice. The points are numbered so that the first 2H hold 2 points of every
class of 2 or more points (H such classes), the rest in a shuffled order:
labelled in order, the estimates have standard errors after 2H points, and
the labelled points of each class stay a simple random sample of it, so a
partly labelled file gives valid (only wider) estimates. The same map, settings and seed (--seed,
default 1) give the same points. POINTS.csv gets the columns
  point,column,line,stratum,stratum_pixels,reference,scene
(reference empty: not labelled yet; scene: the map header's scene). An
existing POINTS.csv is replaced only with --force, as its labels would be lost.
  --total N            N points in all (default 120)
  --target-se S        as many points as give overall accuracy a standard
                       error of about S (0.02: a 95 % interval of about +-0.04),
                       n = (sum W_i S_i / S)^2, W_i the map's share of code i,
                       S_i = sqrt(U_i (1 - U_i)) (Olofsson et al. 2014, eq. 13)
  --users-accuracy U   the expected user's accuracy: one value for every class
                       or seven, for codes 0..6 (default 0.85)
The number of points of each class is written to standard output.

label: fills the reference of every point not labelled yet from REFERENCE,
a band file of codes (sample_truth.dat of the sample scene, say): codes 1..6
are kept, every other code (0, cloud 7, shadow 8) becomes 0, none of the six.
Labels given by hand (and "?", unsure) are kept; --replace replaces them too
and says how many. The other columns are kept as they are. A REFERENCE that
cannot be one (more than 16 different values, as a band of levels has, or
no pixel of 1..6) is refused and nothing is written.

split: writes POINTS-1.csv ... POINTS-K.csv beside POINTS.csv, one for each
student or group: disjoint, together every point, each a points file with
every column; the points are dealt class by class in the file's order, so
each part holds points of every class it can. An existing part is never
replaced (nothing is written then).

merge: brings the labels (and "?") of the parts back into POINTS.csv. A point
not labelled there takes the label its parts give it; a point labelled
differently in two parts (or in a part and POINTS.csv) is listed with its
labels and left as it was. A part that does not belong to POINTS.csv (another
scene, or a point POINTS.csv does not hold at that pixel) is refused and
nothing is written.

Files are written to a temporary file and renamed when complete, so an
interrupted run leaves the earlier file whole. A file that cannot be used is
reported with its name (and line) and nothing is written.
Exit status: 0 done, 1 a file could not be read or written, 2 wrong command
line.
  -h, --help   show this text
)";
}

// Runs one command and returns the exit status: results go to out, messages to err. Help is looked
// for among all the arguments first, so it is given even where the rest of the command line is
// wrong, and also where "-h" was meant as an option's value.
int RunPoints(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  for (const auto& a : args)
    if (a == "-h" || a == "--help") {
      out << PointsHelpText();
      return 0;
    }
  // Only UsageError and FileFailure are turned into a status here; another exception type passes
  // on to the caller. That is why the commands translate the errors of the functions they call.
  try {
    if (args.empty()) throw UsageError{"no command: make, label, split or merge"};
    if (args[0] == "make") return Make(args, out, err);
    if (args[0] == "label") return Label(args, out);
    if (args[0] == "split") return Split(args, out);
    if (args[0] == "merge") return Merge(args, out);
    throw UsageError{"unknown command " + args[0] + " (make, label, split or merge)"};
  } catch (const UsageError& e) {
    err << kProgram << ": " << ControlsEscaped(e.reason) << "\nTry '" << kProgram << " --help'.\n";
    return 2;
  } catch (const FileFailure& e) {
    // Names and texts from files are shown, not obeyed by the terminal.
    err << kProgram << ": " << ControlsEscaped(e.file + ": " + e.reason) << '\n';
    return 1;
  }
}

}  // namespace quelvo::checkpoints
