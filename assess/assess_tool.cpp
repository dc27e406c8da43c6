#include "assess/assess_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "assess/accuracy.h"
#include "assess/accuracy_csv.h"
#include "assess/assess_points.h"
#include "checkpoints/reference.h"
#include "scene/band_file.h"
#include "scene/errors.h"
#include "scene/file_read.h"
#include "scene/file_write.h"

namespace quelvo {

namespace {

constexpr char kProgram[] = "quelvo-assess";

struct UsageError {
  std::string reason;
};

struct AssessOptions {
  std::string reference;
  std::vector<std::string> maps;
  std::optional<std::string> csv;
  std::optional<std::string> points;  // --points: the maps are scored with check points
  bool otherAsNone = false;           // reference codes outside 1..6 assessed as no category
  bool help = false;
};

// With --points every file named is a map, and the points file stands where
// the reference would (no output may replace it).
AssessOptions WithPoints(AssessOptions o, const std::vector<std::string>& files) {
  if (files.empty()) throw UsageError{"no map to score"};
  // A check point labelled 0 (none of the six) is assessed already.
  if (o.otherAsNone) throw UsageError{"--other-as-none is for a reference band file, not --points"};
  o.reference = *o.points;
  o.maps = files;
  return o;
}

AssessOptions ParseAssessOptions(const std::vector<std::string>& args) {
  AssessOptions o;
  std::vector<std::string> files;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "-h" || arg == "--help")) {
      o.help = true;
    } else if (options && arg == "--other-as-none") {
      o.otherAsNone = true;
    } else if (options && (arg == "--csv" || arg.rfind("--csv=", 0) == 0)) {
      if (arg == "--csv") {
        if (i + 1 >= args.size()) throw UsageError{"--csv needs a file name"};
        o.csv = args[++i];
      } else {
        o.csv = arg.substr(6);
      }
      if (o.csv->empty()) throw UsageError{"--csv needs a file name"};
    } else if (options && (arg == "--points" || arg.rfind("--points=", 0) == 0)) {
      if (arg == "--points") {
        if (i + 1 >= args.size()) throw UsageError{"--points needs a file name"};
        o.points = args[++i];
      } else {
        o.points = arg.substr(9);
      }
      if (o.points->empty()) throw UsageError{"--points needs a file name"};
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option " + arg};
    } else {
      files.push_back(arg);
    }
  }
  if (o.help) return o;
  if (o.points) return WithPoints(o, files);
  if (files.empty()) throw UsageError{"no reference file"};
  if (files.size() < 2) throw UsageError{"no map to score"};
  o.reference = files.front();
  o.maps.assign(files.begin() + 1, files.end());
  return o;
}

// Why a call on a file failed, from its errno, in one line of plain English
// (the tool's language), without the path. A missing file is told apart
// where it matters, by the caller.
std::string ReasonText(int err) {
  switch (err) {
    case ENOTDIR:
      return "a name on the way to the file is not a folder";
    case ELOOP:
      return "too many symbolic links on the way (a loop of links?)";
    case ENAMETOOLONG:
      return "the name is too long";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    case EISDIR:
      return "is a folder";
    case EMFILE:
    case ENFILE:
      return "too many open files";
    case ENOSPC:
      return "no space left on the disk";
    case EDQUOT:
      return "disk quota exceeded";
    default: {
      std::string text = std::strerror(err);
      if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
      return text;
    }
  }
}

// The folder a path names its file in ("." for a bare name).
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Why a band file could not be opened. A missing file in an existing folder,
// a link to a missing file and a missing folder on the way are told apart.
std::string OpenFailureText(const std::string& path, int err) {
  if (err != ENOENT) return ReasonText(err);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return "a symbolic link to a file that does not exist";
  if (::stat(FolderOf(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return "no such folder on the way to the file";
  return "no such file";
}

// What a file that is not a regular file is.
std::string KindText(mode_t mode) {
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// One band file read whole, or the line that says why it could not be.
struct ReadResult {
  std::unique_ptr<BandPlane> plane;
  HeaderBytes header{};
  std::string failure;
};

// A band file is exactly a header and a plane, from a regular file: a longer
// file, a device, a pipe or a folder is refused by name before anything is
// read. Opened without blocking, so that a pipe or a device cannot hang the
// tool; a regular file reads the same either way.
ReadResult Read(const std::string& path) {
  ReadResult result{nullptr, {}, {}};
  const std::string endsEarly =
      "not a band file: it ends before " + std::to_string(kBandFileSize) + " bytes";
  if (path.empty()) {
    result.failure = "no such file";
    return result;
  }
  std::optional<ReadableFile> file;
  try {
    file.emplace(path);
  } catch (const FileReadError& e) {
    result.failure =
        e.fault() == FileReadFault::Open ? OpenFailureText(path, e.code()) : ReasonText(e.code());
    return result;
  }
  const struct stat& st = file->status();
  if (S_ISDIR(st.st_mode)) {
    result.failure = "is a folder, not a band file";
  } else if (!S_ISREG(st.st_mode)) {
    result.failure = "not a band file: " + KindText(st.st_mode) + ", not a regular file";
  } else if (st.st_size < kBandFileSize) {
    result.failure = endsEarly;
  } else if (st.st_size > kBandFileSize) {
    result.failure = "not a band file: it goes on past " + std::to_string(kBandFileSize) +
                     " bytes (" + std::to_string(st.st_size) + ")";
  } else {
    result.plane = std::make_unique<BandPlane>();
    try {
      ReadBandFileFrom(file->fd(), path, result.header, *result.plane);
    } catch (const QuelvoError& e) {
      result.plane.reset();
      // The file shrank while it was read, or the disk failed.
      result.failure =
          e.kind() == ErrorKind::ReadPastEnd ? endsEarly : "read error: " + ReasonText(e.code());
    }
  }
  return result;
}

std::string Figure(const Fraction& f) {
  return f.defined() ? DecimalText(f) : "undefined";
}

// "overall accuracy 0.9721 (51234/52700), kappa 0.9612", then, where the
// reference holds codes outside 1..6, how many of their pixels the map left
// without category: "; no category where the reference is 7: 4100/4523, 8: 30/900".
std::string SummaryLine(const Accuracy& a, const NotAssessedCounts& notAssessed) {
  std::string line = "overall accuracy " + Figure(a.overall) + " (" +
                     std::to_string(a.overall.numerator) + "/" +
                     std::to_string(a.overall.denominator) + "), kappa " + Figure(a.kappa);
  if (a.overall.defined() && !a.kappa.defined()) line += " (chance agreement is 1)";
  if (a.matrix.otherAsNone) line += ", codes outside 1..6 assessed as no category";
  // A reference holds a handful of codes; the list is cut all the same.
  constexpr std::size_t kMostCodes = 8;
  const std::vector<int> codes = notAssessed.Codes();
  const char* separator = "; no category where the reference is ";
  for (std::size_t i = 0; i < codes.size() && i < kMostCodes; ++i) {
    const int code = codes[i];
    line += separator;
    line += std::to_string(code) + ": " + std::to_string(notAssessed.noCategory[code]) + "/" +
            std::to_string(notAssessed.pixels[code]);
    separator = ", ";
  }
  if (codes.size() > kMostCodes)
    line += " and " + std::to_string(codes.size() - kMostCodes) + " more codes (see --csv)";
  // The score stays the map's as painted; a clear colour mix-up is named.
  if (const ColorMatching matching = BestMatching(a.matrix); MatchingClearlyBetter(a, matching))
    line += "; colours look exchanged with the reference's codes (" + MatchingText(matching) +
            "): overall accuracy " + Figure(matching.accuracy) + " if matched";
  return line;
}

// The header fields that tell which scene a band file was cut from and
// where; a field left blank (spaces or NULs) in either file is not compared.
std::vector<std::string> SceneFieldsThatDiffer(const HeaderBytes& a, const HeaderBytes& b) {
  const std::pair<const char*, HeaderField> fields[] = {
      {"satellite", kSatelliteField},        {"path/row", kPathRowField},
      {"date", kCaptureDateField},           {"cut-out line", kBeginFirstField},
      {"cut-out column", kBeginSecondField}, {"thinning", kWeedField},
  };
  std::vector<std::string> differ;
  for (const auto& [name, f] : fields) {
    const std::string x(a.begin() + f.offset, a.begin() + f.offset + f.length);
    const std::string y(b.begin() + f.offset, b.begin() + f.offset + f.length);
    const auto blank = [](const std::string& t) {
      return t.find_first_not_of(std::string(" \0", 2)) == std::string::npos;
    };
    if (!blank(x) && !blank(y) && x != y) differ.push_back(name);
  }
  return differ;
}

bool SameFile(const struct stat& st, const std::string& other) {
  struct stat so {};
  return ::stat(other.c_str(), &so) == 0 && st.st_dev == so.st_dev && st.st_ino == so.st_ino;
}

bool EndsWithCsv(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return end == ".csv";
}

// Where the CSV text really goes: the given name with the symbolic links of
// its last part followed, to the file (or the dangling link's missing file)
// that would be written. The folders' own links the system follows.
struct CsvTarget {
  std::string path;
  bool throughLink = false;
  bool exists = false;
  struct stat st {};
  int error = 0;  // errno of a failure on the way (a loop of links, say)
};

CsvTarget FindCsvTarget(const std::string& name) {
  CsvTarget t;
  std::filesystem::path path = name;
  for (int hops = 0;; ++hops) {
    if (::lstat(path.c_str(), &t.st) != 0) {
      if (errno != ENOENT) t.error = errno;  // a new file is no failure
      break;
    }
    if (!S_ISLNK(t.st.st_mode)) {
      t.exists = true;
      break;
    }
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (hops == 40) error.assign(ELOOP, std::generic_category());
    if (error) {
      t.error = error.value();
      break;
    }
    path = link.is_absolute() ? link : path.parent_path() / link;
    t.throughLink = true;
  }
  t.path = path.string();
  return t;
}

// Whether the CSV text could be written to the target, or why not: a folder
// that is missing or not writable, a file that is not writable.
std::optional<std::string> WhyNotWritable(const CsvTarget& t) {
  if (t.exists) {
    if (::access(t.path.c_str(), W_OK) != 0) return "cannot be written: " + ReasonText(errno);
    return std::nullopt;
  }
  const std::string folder = FolderOf(t.path);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0)
    return "cannot be written: " +
           (errno == ENOENT ? std::string("no such folder") : ReasonText(errno));
  if (!S_ISDIR(st.st_mode)) return "cannot be written: " + ReasonText(ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "cannot be written: " + ReasonText(errno);
  return std::nullopt;
}

// Whether the file begins as this tool's CSV text does (with the byte-order
// mark, or without it as earlier versions wrote it).
bool BeginsAsSummaryCsv(const std::string& path) {
  const std::string start = WithByteOrderMark("map,");
  std::string got(start.size(), '\0');
  std::size_t n = 0;
  try {
    const ReadableFile file(path);
    if (!file.regular()) return false;
    n = file.ReadUpTo(got.data(), got.size());
  } catch (const FileReadError&) {
    return false;
  }
  // Earlier files were written without the byte-order mark.
  if (n < 4) return false;
  return got.compare(0, 4, "map,") == 0 || (n == start.size() && got == start);
}

// The CSV file must not replace what the teacher needs, also through a link:
// an input of this very command, or an existing file that is not a CSV file
// (a band file taken as the name by a shell pattern after --csv, say, or
// a link named .csv that leads to a student's map), and it must be writable.
std::optional<std::string> CsvTargetProblem(const AssessOptions& o, const CsvTarget& t) {
  if (t.error != 0) return "cannot be written: " + ReasonText(t.error);
  if (t.exists) {
    if (SameFile(t.st, o.reference))
      return o.points ? "is the points file; not replaced" : "is the reference; not replaced";
    for (const auto& map : o.maps)
      if (SameFile(t.st, map)) return "is one of the maps; not replaced";
    if (S_ISDIR(t.st.st_mode)) return "is a folder; not replaced";
    if (!S_ISREG(t.st.st_mode)) return "is " + KindText(t.st.st_mode) + "; not replaced";
  }
  if (t.throughLink && !EndsWithCsv(t.path))
    return "is a symbolic link to " + t.path + ", whose name does not end in .csv; " +
           (t.exists ? "not replaced" : "not written");
  if (t.exists && !EndsWithCsv(t.path))
    return "exists and its name does not end in .csv; not replaced";
  if (t.exists && t.st.st_size == kBandFileSize && !BeginsAsSummaryCsv(t.path))
    return "has the size of a band file; not replaced";
  return WhyNotWritable(t);
}

// Why writing the CSV text failed, after the checks before passed: the
// target changed meanwhile, or the folder could take no new file (full disk,
// quota), which only an attempt shows.
std::string WriteFailureText(const QuelvoError& e, const CsvTarget& t) {
  if (e.kind() != ErrorKind::CannotCreate) return "write error: " + ReasonText(e.code());
  if (const auto why = WhyNotWritable(FindCsvTarget(t.path))) return *why;
  std::string temporary;
  const int fd = CreateFileBeside(t.path, "tmp", temporary);
  if (fd < 0) return "cannot be written: " + ReasonText(errno);
  ::close(fd);
  ::unlink(temporary.c_str());
  return "cannot be written";
}

// Writes the CSV text of the scored maps where --csv asks for it, and
// returns the exit status.
int WriteCsv(const AssessOptions& options, const CsvTarget& target, int scored,
             const std::string& csv, int status, std::ostream& err) {
  if (!options.csv) return status;
  // Without a single scored map an earlier file of results is kept.
  if (scored == 0) {
    err << kProgram << ": " << *options.csv << ": not written, no map was scored\n";
    return 1;
  }
  try {
    // The target found and checked above, so that the file written is the
    // one checked even where a link leads to it.
    ReplaceFile(target.path, csv);
  } catch (const QuelvoError& e) {
    err << kProgram << ": " << *options.csv << ": " << WriteFailureText(e, target) << '\n';
    return 1;
  }
  return status;
}

// A band file for the points mode: the same checks as every file here.
std::optional<std::string> ReadBandFor(const std::string& path, HeaderBytes& header,
                                       BandPlane& plane) {
  ReadResult r = Read(path);
  if (!r.plane) return r.failure;
  header = r.header;
  plane = *r.plane;
  return std::nullopt;
}

}  // namespace

std::string AssessHelpText() {
  return R"(Usage: quelvo-assess [--csv FILE] [--other-as-none] REFERENCE MAP...
       quelvo-assess --points POINTS.csv [--csv FILE] MAP...

Scores category maps against reference data (ground truth), for a teacher
marking a class. REFERENCE and every MAP are band files of the Quelvo
programs: regular files of exactly 205312 bytes (a 512-byte header, then 400
lines of 512 one-byte pixels). A longer or shorter file, a device, a pipe or
a folder is refused by name.

REFERENCE holds one code per pixel: 1..6 are the six categories (blue, cyan,
green, yellow, red, magenta, in the programs' order) and are assessed; any
other code (0, or cloud 7 and shadow 8 in the sample scene's
sample_truth.dat) is not assessed. A REFERENCE without a single pixel of
code 1..6, or with more than 16 different values (a band of levels given by
mistake, say), is refused. A teacher's own category map, saved with
"ｶﾃｺﾞﾘｰﾏｯﾌﾟ保存" in Tavisk or Pelundra, serves as REFERENCE too.
Each MAP is a category map saved the same way: codes 0 (no category) to 6.

For each MAP one line is written to standard output:
  MAP: overall accuracy 0.9721 (51234/52700), kappa 0.9612
Overall accuracy is the correctly mapped pixels over the assessed pixels (the
fraction in brackets); kappa is Cohen's kappa over the assessed pixels, with
"no category" counted as disagreement. A figure without a value (no assessed
pixel, or chance agreement 1) is written "undefined". Where REFERENCE holds
codes outside 1..6, the line goes on with how many of their pixels MAP left
without category (code 0), of how many, code by code:
  ...; no category where the reference is 7: 4100/4523, 8: 30/900
A map that keeps clouds and shadows out of the six categories shows it there.
Where renaming the map's categories one-to-one to the reference's codes
would raise the overall accuracy by 5 points or more (a student who put a
box on bare soil but gave it the colour of town, code 6, and the other way
round), the line ends with the exchange and what the accuracy would be:
  ...; colours look exchanged with the reference's codes (5<->6): overall
  accuracy 0.9200 if matched
"5<->6" swaps 5 and 6; "1->2->3->1" says the map's 1 is the reference's 2,
its 2 the reference's 3 and its 3 the reference's 1. The score is still
that of the map as painted.

With --points, the maps are scored with labelled check points instead of a
reference band file (a map of a real scene, which has none): POINTS.csv is
a file of quelvo-points, labelled by eye. For each MAP one line:
  MAP: overall accuracy 0.9465, SE 0.0094, 95 % 0.9248..0.9627 (640 points)
the estimate, its standard error and its 95 % interval, by Stehman's (2014)
estimators for stratified random sampling (the interval Wilson's with Korn
and Graubard's effective sample size). With --csv one row per map:
map,points,overall_accuracy,overall_accuracy_se,overall_accuracy_lo,
overall_accuracy_hi, then for each code C of 0..6 users_accuracy_C,
producers_accuracy_C, area_share_C, area_pixels_C, each followed by its
_se, _lo and _hi, and mapped_pixels_C.

Options:
  --points POINTS.csv
               score every MAP with the labelled check points of POINTS.csv
               (see above); no REFERENCE is given.
  --other-as-none
               assess the pixels whose REFERENCE code is outside 1..6 as
               "no category": right where MAP gives no category (code 0),
               wrong elsewhere, so that a map that leaves a cloud without a
               category scores above one that calls it deep water. Each
               line then ends ", codes outside 1..6 assessed as no
               category". Off by default (those pixels are not assessed).
  --csv FILE   also write one row per scored map to FILE, with the columns
               map,assessed,correct,overall_accuracy,kappa,other_codes
               (not_assessed, or no_category with --other-as-none), then
               producers_accuracy_1..6 and users_accuracy_1..6, then for
               each code C of REFERENCE outside 1..6 reference_C_pixels and
               reference_C_no_category, then matching_accuracy (the
               overall accuracy of the best one-to-one renaming of the
               map's categories) and matching (as above, empty where the
               map as painted is best); fractions are plain decimals
               (0.9721), an empty field has no value. The file is UTF-8
               and starts with a byte-order mark, so that a spreadsheet
               shows names intact (a program reading it: encoding
               'utf-8-sig'). The file is written
               to a temporary file and renamed when complete. An existing
               FILE is replaced only when its name ends in .csv; a symbolic
               link is followed, and the file it leads to must be named
               .csv too. An input of the command is never replaced.
  -h, --help   show this text

A map that cannot be read, or that holds a code above 6, is reported on
standard error with its name; the other maps are still scored, and FILE is
written when at least one was. A map whose header names another scene than
REFERENCE (satellite, path/row, date, cut-out position or thinning; fields
left blank are not compared) is scored with a warning. Exit status: 0 every
map scored, 1 something failed (the reference, a map or FILE), 2 a wrong
command line.
)" + AssessPointsHelpText();
}

int RunAssess(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  AssessOptions options;
  try {
    options = ParseAssessOptions(args);
  } catch (const UsageError& e) {
    err << kProgram << ": " << e.reason << " (see --help)\n";
    return 2;
  }
  if (options.help) {
    out << AssessHelpText();
    return 0;
  }
  CsvTarget target;
  if (options.csv) {
    target = FindCsvTarget(*options.csv);
    if (const auto problem = CsvTargetProblem(options, target)) {
      err << kProgram << ": " << *options.csv << ": " << *problem << '\n';
      return 1;
    }
  }
  if (options.points) {
    const PointsScoring scoring =
        ScoreWithPoints(*options.points, options.maps, ReadBandFor, out, err);
    out.flush();
    return scoring.read
               ? WriteCsv(options, target, scoring.scored, scoring.csv, scoring.status, err)
               : 1;
  }
  const ReadResult reference = Read(options.reference);
  if (!reference.plane) {
    err << kProgram << ": " << options.reference << ": " << reference.failure << '\n';
    return 1;
  }
  // A reference without a single category is no reference: most likely a
  // band of levels given by mistake. Nothing is scored against it.
  if (const auto fault = checkpoints::ReferenceFaultOf(*reference.plane)) {
    err << kProgram << ": " << options.reference << ": " << checkpoints::ReferenceFaultText(*fault)
        << '\n';
    return 1;
  }

  int status = 0, scored = 0;
  // The codes outside 1..6 are the reference's: the same columns for every map.
  std::string csv = SummaryCsvHeader(CountNotAssessed(*reference.plane, *reference.plane));
  for (const auto& path : options.maps) {
    const ReadResult map = Read(path);
    if (!map.plane) {
      err << kProgram << ": " << path << ": " << map.failure << '\n';
      status = 1;
      continue;
    }
    if (const auto bad = FindCodeAbove(*map.plane, kMapCodes - 1)) {
      err << kProgram << ": " << path << ": not a category map: the pixel at line "
          << bad->pixel.y + 1 << ", column " << bad->pixel.x + 1 << " holds " << bad->code
          << " (a category map holds 0..6)\n";
      status = 1;
      continue;
    }
    // A map of another scene is scored all the same, but the teacher hears of it.
    if (const auto differ = SceneFieldsThatDiffer(reference.header, map.header); !differ.empty()) {
      err << kProgram << ": warning: " << path << ": its header names another scene than "
          << options.reference << " (";
      for (std::size_t i = 0; i < differ.size(); ++i) err << (i ? ", " : "") << differ[i];
      err << " differ)\n";
    }
    const Accuracy accuracy =
        AssessAccuracy(CountConfusion(*reference.plane, *map.plane, options.otherAsNone));
    const NotAssessedCounts notAssessed = CountNotAssessed(*reference.plane, *map.plane);
    out << path << ": " << SummaryLine(accuracy, notAssessed) << '\n';
    csv += SummaryCsvRow(path, accuracy, notAssessed);
    ++scored;
  }
  out.flush();
  return WriteCsv(options, target, scored, WithByteOrderMark(csv), status, err);
}

}  // namespace quelvo
