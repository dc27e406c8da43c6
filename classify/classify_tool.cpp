/*
 * Applies classification files from the command line, writes a category map for each, and can mark
 * those maps against reference data. RunClassify parses the arguments, makes the output folder
 * through a WriteSet, loads the marking data and collects the identities of files the maps must
 * not replace, all before the first file is classified. Each file is then checked for name
 * clashes, read, classified and added to the set; a failure is reported, gets its own row when
 * marking, and the loop goes on. Commit gives the maps their final names, and the success lines
 * wait in memory until then. The marks file is written outside the set, as the last step.
 */
#include "classify/classify_tool.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

#include "assess/accuracy.h"
#include "assess/accuracy_csv.h"
#include "assess/assess_points.h"
#include "checkpoints/points_file.h"
#include "checkpoints/reference.h"
#include "classfile/band_reference.h"
#include "classfile/reader.h"
#include "classify/apply.h"
#include "mlclass/discriminant.h"
#include "scene/errors.h"
#include "scene/file_read.h"
#include "scene/file_write.h"
#include "twoband/category_report.h"

namespace quelvo::classify {

using classfile::Program;

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "quelvo-classify";

// Carries a command-line mistake from the parser to RunClassify, which adds the program name and
// the hint to --help and returns 2.
struct UsageError {
  std::string reason;
};

// After a successful parse, files is empty only with help, assess and points are never both set,
// and csv is set exactly when one of them is. RunClassify relies on this: it tests csv alone and
// then reads whichever of the two is there.
struct ClassifyOptions {
  std::vector<std::string> files;
  std::string out;
  std::optional<std::string> assess;  // a reference band file to mark the maps with
  std::optional<std::string> points;  // or a labelled points file
  std::optional<std::string> csv;     // the marks, one row per classification file
  bool help = false;
};

// The value of an option given as "--name VALUE" or "--name=VALUE".
std::optional<std::string> Value(const std::vector<std::string>& args, std::size_t& i,
                                 const std::string& name) {
  // The reference stays on the option itself; taking the next argument below moves only the index.
  const std::string& arg = args[i];
  std::string value;
  if (arg == name) {
    // The bound is checked before the index moves, so an option in last place is refused and not
    // read past the end.
    if (i + 1 >= args.size()) throw UsageError{name + " needs a file name"};
    value = args[++i];
  } else if (arg.rfind(name + "=", 0) == 0) {
    // The extra 1 skips the equals sign: "--csv=a.csv" has a name of 5 characters, so the value
    // starts at position 6.
    value = arg.substr(name.size() + 1);
  } else {
    // Not this option: the index has not moved, so the caller can try the next name on the same
    // argument.
    return std::nullopt;
  }
  // Catches both "--csv=" and an empty string given as the following argument.
  if (value.empty()) throw UsageError{name + " needs a file name"};
  return value;
}

// Reads the arguments once from left to right, then checks the combinations. An option given twice
// keeps its last value, and files keep their order, which later becomes the order of the marks.
ClassifyOptions ParseClassifyOptions(const std::vector<std::string>& args) {
  ClassifyOptions o;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options && arg == "--") {
      // From here on every argument is a file name, so a file whose name starts with a dash can be
      // given after "--".
      options = false;
    } else if (options && (arg == "-h" || arg == "--help")) {
      o.help = true;
    } else if (options && (arg == "--out" || arg.rfind("--out=", 0) == 0)) {
      if (arg == "--out") {
        if (i + 1 >= args.size()) throw UsageError{"--out needs a folder"};
        o.out = args[++i];
      } else {
        // Position 6 is just past "--out=".
        o.out = arg.substr(6);
      }
      if (o.out.empty()) throw UsageError{"--out needs a folder"};
    } else if (auto v = options ? Value(args, i, "--assess") : std::nullopt) {
      o.assess = v;
    } else if (auto w = options ? Value(args, i, "--points") : std::nullopt) {
      o.points = w;
    } else if (auto x = options ? Value(args, i, "--csv") : std::nullopt) {
      o.csv = x;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // This test comes after the known options, so only unknown ones reach it. A lone "-" is too
      // short for it and is taken as a file name.
      throw UsageError{"unknown option " + arg};
    } else {
      o.files.push_back(arg);
    }
  }
  // Help needs no file, but the three checks below apply to it as well.
  if (!o.help && o.files.empty()) throw UsageError{"no classification file"};
  if (o.assess && o.points) throw UsageError{"--assess or --points, not both"};
  if ((o.assess || o.points) && !o.csv) throw UsageError{"--assess and --points need --csv FILE"};
  // With the check above, this makes --csv and a source of marks depend on each other: neither is
  // accepted alone.
  if (o.csv && !o.assess && !o.points) throw UsageError{"--csv goes with --assess or --points"};
  return o;
}

// A file's identity for "is this the same file": the real file where it
// exists, else its path made absolute and normal.
std::string Identity(const std::string& path) {
  // weakly_canonical resolves the part of the path that exists and normalises the rest. That
  // matters for maps, which often do not exist yet when their identities are compared.
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : canonical.string();
}

// The files the run reads or must keep: every classification file, and the
// band and reference files they name (as far as their text can be read; a
// file that cannot be is reported when its turn comes).
std::map<std::string, std::string> FilesOfTheRun(const std::vector<std::string>& files) {
  // emplace keeps the first entry, so a band shared by twenty classification files appears once,
  // under the name it was first met by.
  std::map<std::string, std::string> kept;  // identity -> path as named
  for (const std::string& file : files) {
    // Entered before the file is parsed, so that even a broken classification file is protected
    // from being replaced by a map.
    kept.emplace(Identity(file), file);
    try {
      // Read as the reader reads it: no pipe waited on, no file larger than a
      // classification read at all.
      const classfile::Classification c =
          classfile::ParseClassification(ReadWholeFile(file, classfile::kLargestFile));
      for (const classfile::BandReference& band : c.bands) {
        // Stored paths are relative to the folder of the classification file, not to the folder
        // the command runs in.
        const std::string path = classfile::ResolvePath(band.path, file);
        kept.emplace(Identity(path), path);
        // Where a collected hand-in's bands may be found instead.
        const std::string beside =
            (fs::path(file).parent_path() / fs::path(path).filename()).string();
        // Kept whether or not such a file exists: which of the two places is used is decided only
        // when the file is opened.
        kept.emplace(Identity(beside), beside);
      }
      if (c.reference) {
        // The reference a classification file names is protected too, although classifying does
        // not need it here.
        const std::string path = classfile::ResolvePath(*c.reference, file);
        kept.emplace(Identity(path), path);
      }
    } catch (const classfile::ClassFileError&) {
    } catch (const FileReadError&) {
    } catch (const std::bad_alloc&) {
    }
  }
  return kept;
}

// Words a failure for the user: a file that could not be created or put in place "cannot be
// written", a failure at any other step is a "write error". Both carry the system's text for the
// error code.
std::string WriteFailure(const FileWriteError& e) {
  if (e.step() == FileWriteError::Step::Create || e.step() == FileWriteError::Step::Place)
    return std::string("cannot be written (") + std::strerror(e.code()) + ")";
  return std::string("write error: ") + std::strerror(e.code());
}

// The part in brackets on a success line, such as "tavisk, 1 box" or "pelundra, 2 categories,
// reject 99%". The reject part appears only where the file sets a threshold.
std::string Summary(const classfile::Classification& c) {
  if (c.program == Program::Tavisk)
    return "tavisk, " + std::to_string(c.boxes.size()) + (c.boxes.size() == 1 ? " box" : " boxes");
  std::string text = "pelundra, " + std::to_string(c.categories.size()) +
                     (c.categories.size() == 1 ? " category" : " categories");
  if (c.reject) text += std::string(", reject ") + pelundra::RejectLevelText(PelundraReject(c));
  return text;
}

// Marking a class: every classification file gets a row of the marks, the
// broken ones their reason in the status column and empty scores, so that no
// hand-in goes missing from the file.
class Marks {
 public:
  // Reads the reference or the points; false (with the reason on err) when
  // they cannot be used: nothing is marked then.
  bool Load(const ClassifyOptions& o, std::ostream& err) {
    // Reports and returns false in one step, so each check below can leave Load with a single
    // return.
    const auto refuse = [&](const std::string& file, const std::string& reason) {
      err << ControlsEscaped(std::string(kProgram) + ": " + file + ": " + reason) << '\n';
      return false;
    };
    if (o.assess) {
      try {
        // A file that cannot be read as a band file ends the run here; one that reads well must
        // still pass the reference check below.
        ReadBandFile(*o.assess, referenceHeader_, *reference_);
      } catch (const QuelvoError& e) {
        return refuse(*o.assess, ErrorMessage(e, KanaWidth::Half));
      }
      if (const auto fault = checkpoints::ReferenceFaultOf(*reference_))
        return refuse(*o.assess, checkpoints::ReferenceFaultText(*fault));
      // The header comes from the same count Mark later makes for each map. No map exists yet, so
      // the reference stands in both places.
      header_ = SummaryCsvHeader(CountNotAssessed(*reference_, *reference_));
    } else {
      try {
        points_ = checkpoints::ReadPointsFile(*o.points);
      } catch (const checkpoints::PointsFileError& e) {
        // A line number of 0 means that the failure belongs to no particular line, and it is then
        // left out.
        return refuse(
            *o.points,
            e.reason() + (e.line() > 0 ? " (line " + std::to_string(e.line()) + ")" : ""));
      }
      // At least one labelled point is required. It also means the list is not empty afterwards,
      // which is how Mark knows that points are in use.
      if (points_.Labelled() == 0) return refuse(*o.points, "no point is labelled yet");
      header_ = PointsCsvHeader();
      pointsPath_ = *o.points;
    }
    // Columns are one more than commas: a header "map,assessed,correct" has 2 commas and 3
    // columns. Broken needs this number for its empty scores.
    columns_ = static_cast<std::size_t>(std::count(header_.begin(), header_.end(), ',')) + 1;
    return true;
  }

  // Needs Load to have succeeded, since the row is padded to the header's width.
  void Broken(const std::string& file, const std::string& reason) {
    // One comma stands before each empty score. With 3 score columns the row is "FILE,REASON,,,",
    // five fields like the header's. The reason goes through CsvField because it may hold commas
    // itself.
    rows_ += CsvField(file) + ',' + CsvField(reason) + std::string(columns_, ',') + '\n';
  }

  // The row of a classified file from its map's bytes (header, then pixels).
  void Mark(const std::string& file, const std::string& map, const std::string& bytes) {
    // The map is rebuilt from the bytes in memory, as it has no final name yet when it is marked.
    // The bytes must hold a whole header and a whole plane, for both copies below take fixed
    // sizes.
    auto plane = std::make_unique<BandPlane>();
    HeaderBytes header{};
    std::memcpy(header.data(), bytes.data(), header.size());
    std::memcpy(plane->cells.data(), bytes.data() + header.size(), plane->cells.size());
    // Points and reference share this class; a list that is not empty selects the points.
    if (!points_.points.empty()) {
      // Compared only when the points file records a scene. On a difference the map stays in the
      // set and its row gives the reason in place of scores.
      if (points_.scene && !checkpoints::SceneFieldsThatDiffer(*points_.scene, header).empty())
        return Broken(file, "its bands are of another scene than " + pointsPath_);
      rows_ += CsvField(file) + ",ok," +
               PointsCsvRow(map, checkpoints::EstimateFromPoints(points_, *plane));
      return;
    }
    // The same reference plane serves every map and is never changed after Load.
    const Accuracy accuracy = AssessAccuracy(CountConfusion(*reference_, *plane, false));
    rows_ += CsvField(file) + ",ok," +
             SummaryCsvRow(map, accuracy, CountNotAssessed(*reference_, *plane));
  }

  // The header part must end its own line, since the rows follow it directly. The byte order mark
  // lets spreadsheet programs recognise the text as UTF-8.
  std::string Csv() const { return WithByteOrderMark("classification,status," + header_ + rows_); }

 private:
  std::unique_ptr<BandPlane> reference_ = std::make_unique<BandPlane>();
  HeaderBytes referenceHeader_{};
  // Stays empty when a reference band file is used; Mark depends on that.
  checkpoints::PointsFile points_;
  std::string pointsPath_;
  // Rows are appended in the order of the calls to Mark and Broken, which is the order of the
  // command line.
  std::string header_, rows_;
  std::size_t columns_ = 0;
};

}  // namespace

// Only builds a path and touches no file. Files of one name from different folders get the same
// map path under one output folder, as a/ana.qcls and b/ana.qcls do; RunClassify looks for that.
std::string MapPathFor(const std::string& classFile, const std::string& outDir) {
  const fs::path file(classFile);
  std::string name = file.filename().string();
  const std::string extension = classfile::kExtension;
  // The name must be longer than the extension, so that a file called just ".qcls" becomes
  // ".qcls.dat" and not ".dat".
  if (name.size() > extension.size() &&
      name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
    name.resize(name.size() - extension.size());
  name += ".dat";
  return ((outDir.empty() ? file.parent_path() : fs::path(outDir)) / name).string();
}

std::string ClassifyHelpText() {
  return R"(Usage: quelvo-classify [--out DIR] FILE.qcls...

Applies classification files of Tavisk and Pelundra without a window and
writes each one's category map as a band file, byte for byte what
"ｶﾃｺﾞﾘｰﾏｯﾌﾟ保存(&M)..." writes after the file has been opened and its map
painted: the first band's header, then one code per pixel, 0 (no category)
to 6. A teacher marks a class in one line:
  quelvo-classify class/*.qcls --out maps --assess truth.dat --csv marks.csv
(or --points POINTS.csv in place of --assess, for labelled check points):
marks.csv gets one row per classification file, in the order given, with the
columns classification,status, then those of quelvo-assess's CSV (with
--points, those of quelvo-assess --points). status is "ok", or the reason a
file could not be classified, its scores then empty: no hand-in goes missing.

Each FILE.qcls is opened as the programs open it: its two band files (paths
relative to the file's folder unless absolute) must be there and unchanged
since it was saved. Where a stored path leads to no file but a band file of
that name lies beside FILE.qcls (hand-ins collected into one folder with
their bands), that file is used, if its header and size are those saved. Tavisk's boxes fill the feature-space map in the order
they were dragged; Pelundra's categories give the discriminant map, with the
file's reject threshold where it sets one ("reject = 0.99" under
[discriminant]: a pair too far from the mean of the category it would go to
gets code 0, no category). The map of FILE.qcls is written to DIR/FILE.dat
(beside FILE.qcls without --out). The maps of a run appear together: each is
written to a temporary file first, and all are renamed into place once every
one is complete; an interrupt (Ctrl-C, SIGTERM, SIGHUP) or a failure while
placing them leaves the earlier files as they were and no temporary file.

For each file one line is written to standard output:
  class/ana.qcls: maps/ana.dat (tavisk, 7 boxes)

Options:
  --out DIR    write the maps into DIR (made if missing)
  --assess REFERENCE.dat
               mark every map against a reference band file (refused where
               it cannot be one: no pixel of 1..6, or more than 16 values)
  --points POINTS.csv
               mark every map with labelled check points
  --csv FILE   the marks (with --assess or --points), written carefully
  -h, --help   show this text

A file that cannot be opened or classified is reported on standard error
with its name and the reason (for a discriminant that cannot be computed,
the category and the reason the category statistics give); the other files
are still done. A map is never written over a file the run reads (a
classification file, a band file, a reference) nor over the map of another
file of the same run. Exit status: 0 every file classified, 1 something
failed, 2 a wrong command line.
)";
}

// A wrong command line returns 2 before any file or folder is touched. Trouble with the output
// folder, the marking data, the marks path or the final placing ends the run with 1, while trouble
// with one file only sets the status and lets the others go on.
int RunClassify(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ClassifyOptions options;
  try {
    options = ParseClassifyOptions(args);
  } catch (const UsageError& e) {
    err << kProgram << ": " << e.reason << " (see --help)\n";
    return 2;
  }
  if (options.help) {
    out << ClassifyHelpText();
    return 0;
  }
  // Every map of the run is one set: an interrupt or a failed placing leaves
  // the folder as it was, the folder made for it removed again.
  WriteSet maps(ExistingTarget::Replace);
  if (!options.out.empty()) {
    std::error_code ec;
    std::string why;
    try {
      // Made through the set, not directly, so that each early return below also removes the
      // folders this run created.
      maps.MakeFolders(options.out);
      // An existing ordinary file of that name need not make the call above throw, so the result
      // is checked as well.
      if (!fs::is_directory(options.out, ec)) why = "something of that name is in the way";
    } catch (const FileWriteError& e) {
      why = std::strerror(e.code());
      if (e.path() != options.out) why = e.path() + ": " + why;  // a folder on the way
    }
    if (!why.empty()) {
      err << ControlsEscaped(std::string(kProgram) + ": " + options.out +
                             ": cannot be made as a folder (" + why + ")")
          << '\n';
      return 1;
    }
  }
  std::optional<Marks> marks;
  if (options.csv) {
    marks.emplace();
    // Loaded before any classification file is opened: with an unusable reference no map is
    // written at all.
    if (!marks->Load(options, err)) return 1;
  }
  // Collected for the whole run first, so that the map of the first file is also checked against
  // the bands of the last.
  const std::map<std::string, std::string> kept = FilesOfTheRun(options.files);
  if (options.csv) {
    // The marks never replace a file the run reads or writes.
    std::vector<std::string> inputs{options.assess ? *options.assess : *options.points};
    // The maps do not exist yet, but their paths are known, so a clash is found before any work is
    // done.
    for (const std::string& file : options.files) inputs.push_back(MapPathFor(file, options.out));
    const std::string identity = Identity(*options.csv);
    bool clash = kept.count(identity) > 0;
    // Compared by identity, not by text: "marks.csv" and "./marks.csv" are the same file.
    for (const std::string& input : inputs) clash = clash || Identity(input) == identity;
    if (clash) {
      err << ControlsEscaped(std::string(kProgram) + ": " + *options.csv +
                             ": is a file this run reads or writes; not replaced")
          << '\n';
      return 1;
    }
  }
  // Holds only maps that were added to the set, so a file that failed does not block its map's
  // name for a later one.
  std::map<std::string, std::string> written;  // identity of a map -> its classification file
  std::vector<std::string> done, lines;  // files and their lines, shown once the set is placed
  int status = 0;
  for (const std::string& file : options.files) {
    // Names and reasons come from the command line and the files: their
    // control characters are shown, not obeyed by the terminal.
    const auto fail = [&](const std::string& reason) {
      err << ControlsEscaped(std::string(kProgram) + ": " + file + ": " + reason) << '\n';
      // Each file must reach either this call or Mark once, or the marks would lack a row or have
      // two. That is why each use of fail is followed by continue.
      if (marks) marks->Broken(file, reason);
      status = 1;
    };
    const std::string target = MapPathFor(file, options.out);
    const std::string identity = Identity(target);
    // Both name checks come before the file is opened, so a clash costs no reading or classifying.
    if (const auto input = kept.find(identity); input != kept.end()) {
      fail("its map " + target + " would replace " + input->second +
           ", which this run reads; not written");
      continue;
    }
    // The first file keeps the name. Naming one classification file twice ends here as well, once
    // the first has been added.
    if (const auto other = written.find(identity); other != written.end()) {
      fail("its map " + target + " would replace the map of " + other->second +
           " made in this run; not written");
      continue;
    }
    classfile::OpenedClassification opened;
    std::string bytes;
    try {
      // Allows bands lying beside the classification file when the stored path leads nowhere.
      opened = classfile::ReadClassificationFile(file, std::nullopt,
                                                 classfile::BandSearch::AlsoBesideFile);
    } catch (const classfile::ClassFileError& e) {
      fail(classfile::ClassFileErrorText(e));
      continue;
    } catch (const std::bad_alloc&) {
      fail("not enough memory to read it");
      continue;
    }
    const classfile::Classification& c = opened.classification;
    try {
      // The result is the complete band file, header first and then one code per pixel, and it
      // serves both the writing and the marking.
      bytes = CategoryMapOf(opened);
    } catch (const std::bad_alloc&) {
      fail("not enough memory to classify it");
      continue;
    } catch (const QuelvoError& e) {
      // Looks for the category that makes the statistics unusable, so the message can name it; if
      // none is found, the general error text is used.
      const auto trouble = ExplainDiscriminantFailure(c);
      fail("the discriminant map cannot be computed: " +
           (trouble ? "category " + std::to_string(trouble->code) + ", " + trouble->reason
                    : ErrorMessage(e, KanaWidth::Half)));
      continue;
    }
    try {
      // Puts the map into the set under a temporary name; an earlier map at the target stays until
      // Commit.
      maps.Add(target, bytes);
    } catch (const std::bad_alloc&) {
      fail(target + ": not enough memory to write it");
      continue;
    } catch (const FileWriteError& e) {
      fail(target + ": " + WriteFailure(e));
      continue;
    }
    written.emplace(identity, file);
    done.push_back(file);
    if (marks) marks->Mark(file, target, bytes);
    std::string note;
    // A band path that differs from the stored one, once resolved, means the copy beside the file
    // was used. One such band is enough for the note.
    for (std::size_t b = 0; b < 2; ++b)
      if (opened.bands[b].path != classfile::ResolvePath(c.bands[b].path, file))
        note = ", bands found beside it";
    // The line break is added after the escaping, which would otherwise write it out as text.
    lines.push_back(ControlsEscaped(file + ": " + target + " (" + Summary(c) + note + ")") + "\n");
  }
  // The marks: every file a row, even where no map could be written.
  const auto writeMarks = [&]() {
    if (!marks) return;
    try {
      // The marks are replaced on their own, so a failure here does not undo maps already placed.
      ReplaceFile(*options.csv, marks->Csv());
      out << ControlsEscaped(*options.csv + ": " + std::to_string(options.files.size()) +
                             (options.files.size() == 1 ? " row" : " rows") + " (" +
                             std::to_string(done.size()) + " marked)")
          << '\n';
    } catch (const QuelvoError& e) {
      err << ControlsEscaped(std::string(kProgram) + ": " + *options.csv + ": cannot be written (" +
                             ErrorMessage(e, KanaWidth::Half) + ")")
          << '\n';
      // The callers return the status after this call, so a failed marks file still shows in the
      // exit status.
      status = 1;
    }
  };
  // A run that wrote no map leaves no folder made for it: the set, not
  // committed, takes its folders back.
  if (done.empty()) {
    // Files that all failed still get their rows, with the reasons.
    writeMarks();
    return status;
  }
  try {
    // Until this succeeds no map has its final name. Leaving the function without it discards the
    // temporary files and the new folders.
    maps.Commit();
  } catch (const FileWriteError& e) {
    // None of the maps was placed: every file of the run is named.
    for (const std::string& file : done)
      err << ControlsEscaped(std::string(kProgram) + ": " + file + ": not written, " + e.path() +
                             ": " + WriteFailure(e))
          << '\n';
    // The marks are not written on this path: their "ok" rows would name maps that were not
    // placed.
    return 1;
  }
  // Printed only now, because each line says that a map is at its final place.
  for (const std::string& line : lines) out << line;
  writeMarks();
  out.flush();
  return status;
}

}  // namespace quelvo::classify
