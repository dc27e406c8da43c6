#include "assess/assess_tool.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>

#include "assess/accuracy.h"
#include "assess/accuracy_csv.h"
#include "scene/band_file.h"
#include "scene/errors.h"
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
  bool help = false;
};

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
    } else if (options && (arg == "--csv" || arg.rfind("--csv=", 0) == 0)) {
      if (arg == "--csv") {
        if (i + 1 >= args.size()) throw UsageError{"--csv needs a file name"};
        o.csv = args[++i];
      } else {
        o.csv = arg.substr(6);
      }
      if (o.csv->empty()) throw UsageError{"--csv needs a file name"};
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option " + arg};
    } else {
      files.push_back(arg);
    }
  }
  if (o.help) return o;
  if (files.empty()) throw UsageError{"no reference file"};
  if (files.size() < 2) throw UsageError{"no map to score"};
  o.reference = files.front();
  o.maps.assign(files.begin() + 1, files.end());
  return o;
}

// Why reading a band file failed, in one line of plain English (the tool's
// language), without the path.
std::string ReadFailureText(const QuelvoError& e) {
  switch (e.kind()) {
    case ErrorKind::FileNotFound:
      return "no such file";
    case ErrorKind::BadFileName:
      return "no such folder on the way to the file";
    case ErrorKind::TooManyFiles:
      return "too many open files";
    case ErrorKind::AccessDenied:
      return e.code() == EISDIR ? "is a folder, not a band file" : "permission denied";
    case ErrorKind::ReadPastEnd:
      return "not a band file: it ends before " + std::to_string(kBandFileSize) + " bytes";
    case ErrorKind::IoError:
      return std::string("read error: ") + std::strerror(e.code());
    default:
      return "cannot be read";
  }
}

// One band file read whole, or the line that says why it could not be.
struct ReadResult {
  std::unique_ptr<BandPlane> plane;
  HeaderBytes header{};
  std::string failure;
};

ReadResult Read(const std::string& path) {
  ReadResult result{std::make_unique<BandPlane>(), {}, {}};
  try {
    ReadBandFile(path, result.header, *result.plane);
  } catch (const QuelvoError& e) {
    result.plane.reset();
    result.failure = ReadFailureText(e);
  }
  return result;
}

std::string Figure(const Fraction& f) {
  return f.defined() ? DecimalText(f) : "undefined";
}

// "overall accuracy 0.9721 (51234/52700), kappa 0.9612"
std::string SummaryLine(const Accuracy& a) {
  std::string line = "overall accuracy " + Figure(a.overall) + " (" +
                     std::to_string(a.overall.numerator) + "/" +
                     std::to_string(a.overall.denominator) + "), kappa " + Figure(a.kappa);
  if (a.overall.defined() && !a.kappa.defined()) line += " (chance agreement is 1)";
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

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool EndsWithCsv(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return end == ".csv";
}

// The CSV file must not replace what the teacher needs: an input of this very
// command, or an existing file that is not a CSV file (a band file taken as
// the name by a shell pattern after --csv, say).
std::optional<std::string> CsvTargetProblem(const AssessOptions& o) {
  if (SameFile(*o.csv, o.reference)) return "is the reference; not replaced";
  for (const auto& map : o.maps)
    if (SameFile(*o.csv, map)) return "is one of the maps; not replaced";
  struct stat st {};
  if (::stat(o.csv->c_str(), &st) == 0 && !EndsWithCsv(*o.csv))
    return "exists and its name does not end in .csv; not replaced";
  return std::nullopt;
}

}  // namespace

std::string AssessHelpText() {
  return R"(Usage: quelvo-assess [--csv FILE] REFERENCE MAP...

Scores category maps against reference data (ground truth), for a teacher
marking a class. REFERENCE and every MAP are band files of the Quelvo
programs (a 512-byte header, then 400 lines of 512 one-byte pixels).

REFERENCE holds one code per pixel: 1..6 are the six categories (blue, cyan,
green, yellow, red, magenta, in the programs' order) and are assessed; any
other code (0, or cloud 7 and shadow 8 in the sample scene's
sample_truth.dat) is not assessed. A teacher's own category map, saved with
"ｶﾃｺﾞﾘｰﾏｯﾌﾟ保存" in Tavisk or Pelundra, serves as REFERENCE too.
Each MAP is a category map saved the same way: codes 0 (no category) to 6.

For each MAP one line is written to standard output:
  MAP: overall accuracy 0.9721 (51234/52700), kappa 0.9612
Overall accuracy is the correctly mapped pixels over the assessed pixels (the
fraction in brackets); kappa is Cohen's kappa over the assessed pixels, with
"no category" counted as disagreement. A figure without a value (no assessed
pixel, or chance agreement 1) is written "undefined".

Options:
  --csv FILE   also write one row per scored map to FILE, with the columns
               map,assessed,correct,overall_accuracy,kappa, then
               producers_accuracy_1..6 and users_accuracy_1..6; fractions are
               plain decimals (0.9721), an empty field has no value. The file
               is written to a temporary file and renamed when complete. An
               existing FILE is replaced only when its name ends in .csv.
  -h, --help   show this text

A map that cannot be read, or that holds a code above 6, is reported on
standard error with its name; the other maps are still scored, and FILE is
written when at least one was. A map whose header names another scene than
REFERENCE (satellite, path/row, date, cut-out position or thinning; fields
left blank are not compared) is scored with a warning. Exit status: 0 every
map scored, 1 something failed (the reference, a map or FILE), 2 a wrong
command line.
)";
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
  if (options.csv) {
    if (const auto problem = CsvTargetProblem(options)) {
      err << kProgram << ": " << *options.csv << ": " << *problem << '\n';
      return 1;
    }
  }
  const ReadResult reference = Read(options.reference);
  if (!reference.plane) {
    err << kProgram << ": " << options.reference << ": " << reference.failure << '\n';
    return 1;
  }
  if (!HasAssessedPixels(*reference.plane))
    err << kProgram << ": warning: " << options.reference
        << ": no pixel holds a code 1..6, so nothing can be assessed\n";

  int status = 0, scored = 0;
  std::string csv = SummaryCsvHeader();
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
    const Accuracy accuracy = AssessAccuracy(CountConfusion(*reference.plane, *map.plane));
    out << path << ": " << SummaryLine(accuracy) << '\n';
    csv += SummaryCsvRow(path, accuracy);
    ++scored;
  }
  out.flush();
  if (!options.csv) return status;
  // Without a single scored map an earlier file of results is kept.
  if (scored == 0) {
    err << kProgram << ": " << *options.csv << ": not written, no map was scored\n";
    return 1;
  }
  try {
    ReplaceFile(*options.csv, csv);
  } catch (const QuelvoError& e) {
    err << kProgram << ": " << *options.csv << ": "
        << (e.kind() == ErrorKind::CannotCreate
                ? std::string("cannot be written")
                : "write error: " + std::string(std::strerror(e.code())))
        << '\n';
    return 1;
  }
  return status;
}

}  // namespace quelvo
