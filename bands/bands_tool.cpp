/*
 * Runs the quelvo-bands command from its argument list to one finished index file. RunBands
 * answers help first, then hands the words to Parse, whose Command goes to Make. Make checks the
 * output path before it reads a band, then reads both bands, compares them as a pair, computes the
 * index and writes it in one step. Failures travel as exceptions and are turned into text and an
 * exit status only in RunBands, so the helpers neither print errors nor return codes.
 */
#include "bands/bands_tool.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <ostream>

#include "bands/index_band.h"
#include "scene/errors.h"
#include "scene/file_write.h"

namespace quelvo::bands {

namespace {

constexpr char kProgram[] = "quelvo-bands";

struct UsageError {
  std::string reason;
};

// A failure that ends the command: the file and what is wrong with it.
struct FileFailure {
  std::string file;
  std::string reason;
};

// Words an errno from writing the output, so ENOENT is told as a missing folder: the file itself
// need not exist yet. Other codes take the system's text with its first letter lowered, because it
// follows a colon in the message.
std::string ReasonText(int err) {
  switch (err) {
    case ENOENT:
      return "no such folder";
    case ENOTDIR:
      return "a name on the way to the file is not a folder";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    case EISDIR:
      return "is a folder";
    case EEXIST:
      return "exists; not replaced (--force replaces it)";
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

// Accepts both "--out=x" and "--out x". In the second form i is moved onto the value, so that
// Parse's loop does not take it for a band file. "--name=" gives an empty string, which the caller
// has to judge.
std::string OptionValue(const std::vector<std::string>& args, std::size_t& i,
                        const std::string& name) {
  const std::string& arg = args[i];
  if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0)
    return arg.substr(name.size() + 1);
  if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
  return args[++i];
}

struct Command {
  std::string verb;
  std::vector<std::string> files;
  std::optional<std::string> red, nir, out, name;
  std::optional<int> scale;
  bool force = false;
};

// Needs args[0] to be one of the three commands, which RunBands has checked. Options are tied to
// their command: --scale after nd matches no branch and ends as an unknown option. An option given
// twice keeps its last value.
Command Parse(const std::vector<std::string>& args) {
  Command c;
  c.verb = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto is = [&](const std::string& name) {
      return a == name || a.rfind(name + "=", 0) == 0;
    };
    // An empty file name is refused here, while an empty --name is let through and later means the
    // default name.
    const auto file = [&](const std::string& name) {
      std::string value = OptionValue(args, i, name);
      if (value.empty()) throw UsageError{name + " needs a file name"};
      return value;
    };
    if (is("--out")) {
      c.out = file("--out");
    } else if (c.verb == "ndvi" && is("--red")) {
      c.red = file("--red");
    } else if (c.verb == "ndvi" && is("--nir")) {
      c.nir = file("--nir");
    } else if (c.verb != "ndvi" && is("--name")) {
      c.name = OptionValue(args, i, "--name");
    } else if (c.verb == "ratio" && is("--scale")) {
      const std::string text = OptionValue(args, i, "--scale");
      int n = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
      // The end pointer must reach the end of the text, or "20x" would pass as 20. Zero is refused
      // because the scale later divides a level back into its ratio.
      if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 1 || n > 255)
        throw UsageError{"--scale needs a whole number from 1 to 255, not \"" + text + "\""};
      c.scale = n;
    } else if (a == "--force") {
      // A lone "-" has size 1 and so falls through to the band files.
      c.force = true;
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option " + a + " for " + c.verb};
    } else {
      c.files.push_back(a);
    }
  }
  if (c.verb == "ndvi") {
    if (!c.files.empty()) throw UsageError{"ndvi takes its bands as --red RED --nir NIR"};
    if (!c.red || !c.nir) throw UsageError{"ndvi: --red RED.dat and --nir NIR.dat are needed"};
    // From here on ndvi is nd with A = NIR and B = red. The order decides the sign of the index
    // and also whose header the output takes.
    c.files = {*c.nir, *c.red};  // NDVI = (NIR - red) / (NIR + red)
  } else if (c.files.size() != 2) {
    throw UsageError{c.verb + ": two band files, A and B"};
  }
  if (!c.out) throw UsageError{c.verb + ": --out OUT.dat is missing"};
  return c;
}

// Refuses an output that would destroy what the user has, before anything
// is read: one of the bands, a folder, or (without --force) any file.
void CheckOutput(const Command& c) {
  // stat follows links, so an output that is a link to a band, or another spelling of its path, is
  // recognised by device and inode. A band that does not exist fails its own stat here and is
  // reported later by ReadInputBand. This test ignores --force and comes before the one for
  // existing files, so the more exact reason is given.
  struct stat out {};
  if (::stat(c.out->c_str(), &out) == 0) {
    for (const auto& f : c.files) {
      struct stat in {};
      if (*c.out == f ||
          (::stat(f.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino))
        throw FileFailure{*c.out, "is one of the bands; not replaced"};
    }
    if (S_ISDIR(out.st_mode)) throw FileFailure{*c.out, "is a folder"};
  }
  // lstat looks at the name itself: a link that points nowhere counts as existing, though stat
  // above failed on it.
  if (!c.force && ::lstat(c.out->c_str(), &out) == 0)
    throw FileFailure{*c.out, "exists; not replaced (--force replaces it)"};
}

std::string Plural(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The order matters: nothing is written until both bands have been read, compared and computed, so
// a refusal up to that point leaves the output path as it was.
int Make(const Command& c, std::ostream& out) {
  CheckOutput(c);
  IndexRequest request;
  request.kind = c.verb == "ratio" ? IndexKind::Ratio : IndexKind::NormalizedDifference;
  // An empty name asks MakeIndex for its default, such as R4/3 for a ratio of bands 4 and 3.
  request.name = c.verb == "ndvi" ? "NDVI" : c.name.value_or("");
  request.scale = c.scale;
  const InputBand a = ReadInputBand(c.files[0]);
  const InputBand b = ReadInputBand(c.files[1]);
  CheckPair(a, b);
  const IndexResult result = MakeIndex(a, b, request);
  const std::string bytes = IndexFileBytes(result);
  try {
    // The --force choice is passed to the write as well, because CheckOutput looked before the
    // bands were read and a file may have appeared since.
    WriteSet set(c.force ? ExistingTarget::Replace : ExistingTarget::Refuse);
    set.Add(*c.out, bytes);
    set.Commit();
  } catch (const FileWriteError& e) {
    // An error without a code is looked into once more through the path; if that gives 0 too, the
    // message ends without a reason.
    const int err = e.code() != 0 ? e.code() : WhyNotWritable(*c.out);
    throw FileFailure{*c.out, "cannot be written" + (err ? ": " + ReasonText(err) : std::string())};
  }

  const IndexRecord& r = result.record;
  out << *c.out << ": " << IndexFormulaText(r) << " from " << a.path << " (A) and " << b.path
      << " (B); ";
  if (r.kind == IndexKind::NormalizedDifference) {
    out << "level = (510 A + S) div (2 S), S = A + B (0 is -1, 128 about 0, 255 is +1); "
        << Plural(result.undefined, "pixel", "pixels") << " with A + B = 0 (index 0, level 128)";
  } else {
    // For a ratio the record's divisor is the scale in use, given or chosen. The two levels are
    // computed rather than written out, so the line follows RatioLevel: at scale 20 they are 255
    // and 20.
    out << "level = " << r.divisor << " x A / B, rounded (scale " << r.divisor << "); "
        << Plural(result.undefined, "pixel", "pixels") << " with B = 0 (level "
        << static_cast<int>(RatioLevel(1, 0, r.divisor)) << ", or "
        << static_cast<int>(RatioLevel(0, 0, r.divisor)) << " where A = 0 too), "
        << Plural(result.clipped, "pixel", "pixels") << " clipped at 255";
  }
  out << '\n';
  // A reminder where the header tells the satellite and the bands look swapped.
  if (c.verb == "ndvi") {
    // The header is NIR's, as Parse put that file first. With a TM header, --red on band 4 and
    // --nir on band 3 give bandA "3" against the expected "4", and the note appears. It is only a
    // hint: the file is already written and the status stays 0.
    if (const auto rn = RedAndNearInfrared(a.header);
        rn && (r.bandA != rn->nir || r.bandB != rn->red))
      out << "  note: in this scene's header red is band " << rn->red << " and near infrared band "
          << rn->nir << "; --red gave band " << r.bandB << ", --nir band " << r.bandA << '\n';
  }
  return 0;
}

}  // namespace

std::string BandsHelpText() {
  return R"(Usage: quelvo-bands ndvi --red RED --nir NIR --out OUT [--force]
       quelvo-bands nd A B --out OUT [--name NAME] [--force]
       quelvo-bands ratio A B --out OUT [--name NAME] [--scale N] [--force]

Makes an index band from two band files of one scene: a band file like any
other, which Ulvin, Tavisk, Pelundra and the tools open as a band.

nd: the normalised difference (A - B) / (A + B), from -1 to +1, as levels
  level = round-half-up(255 A / (A + B)) = (510 A + S) div (2 S), S = A + B,
so level 0 is -1, 128 about 0 and 255 is +1; where A + B = 0 the index is 0
(level 128). The index of level L is (2 L - 255) / 255. NDWI (green, NIR),
the built-up index (SWIR, NIR) and the like are nd of other bands.
ndvi: nd NIR RED, named NDVI. On raw levels it is an index of levels, not of
reflectance: it ranks the covers of one scene, but its values are not those
of the books.
ratio: A / B times a scale, rounded half up and clipped at 255; the scale is
the largest of 200, 100, 50, 20, 10, 5, 2, 1 at which at most 1 % of the
pixels are clipped (--scale N sets it). Where B = 0 the level is 255 (A = 0
too: ratio 1). The ratio of level L is L / scale.

OUT's header is A's header (for ndvi NIR's) with the Band field naming the
index (its first four characters) and, in the header's unused bytes 256..319,
the index: its name, kind, the Band fields of A and B, and how a level turns
back into its value, so that the programs show the value beside the level.
  --name NAME   the index's name, 1 to 8 characters without blanks
                (default ND, or R<A>/<B> for a ratio)
  --force       replace OUT if it exists (never one of the bands)

Both bands must be band files of this suite's size (a 512-byte header and
400 lines of 512 pixels), two different files, whose headers do not name two
scenes (satellite, sensor, path/row, date, cut-out position, thinning; a
blank field is not compared). The file is written to a temporary file and
renamed when complete, so an interrupted run leaves nothing.
A line on standard output tells the formula and how many pixels had no
defined value.
Exit status: 0 done, 1 a file could not be read or written, 2 wrong command
line.
  -h, --help   show this text
)";
}

int RunBands(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Help wins wherever it stands, even among arguments that would be refused.
  for (const auto& a : args)
    if (a == "-h" || a == "--help") {
      out << BandsHelpText();
      return 0;
    }
  try {
    // Must come before args[0] is looked at.
    if (args.empty()) throw UsageError{"no command: ndvi, nd or ratio"};
    if (args[0] != "ndvi" && args[0] != "nd" && args[0] != "ratio")
      throw UsageError{"unknown command " + args[0] + " (ndvi, nd or ratio)"};
    return Make(Parse(args), out);
  } catch (const UsageError& e) {
    err << kProgram << ": " << ControlsEscaped(e.reason) << "\nTry '" << kProgram << " --help'.\n";
    return 2;
  } catch (const FileFailure& e) {
    err << kProgram << ": " << ControlsEscaped(e.file) << ": " << ControlsEscaped(e.reason) << '\n';
    return 1;
  } catch (const BandsError& e) {
    // A bad index name comes from the command line, not from a file, so it alone of the BandsError
    // faults gives status 2 and the pointer to --help; file() then holds the name itself.
    const bool usage = e.fault() == BandsError::Fault::BadName;
    err << kProgram << ": " << ControlsEscaped(e.file()) << ": " << ControlsEscaped(e.reason())
        << (usage ? "\nTry '" + std::string(kProgram) + " --help'." : "") << '\n';
    return usage ? 2 : 1;
  }
}

}  // namespace quelvo::bands
