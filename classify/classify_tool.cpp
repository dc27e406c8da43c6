#include "classify/classify_tool.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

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

struct UsageError {
  std::string reason;
};

struct ClassifyOptions {
  std::vector<std::string> files;
  std::string out;
  bool help = false;
};

ClassifyOptions ParseClassifyOptions(const std::vector<std::string>& args) {
  ClassifyOptions o;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "-h" || arg == "--help")) {
      o.help = true;
    } else if (options && (arg == "--out" || arg.rfind("--out=", 0) == 0)) {
      if (arg == "--out") {
        if (i + 1 >= args.size()) throw UsageError{"--out needs a folder"};
        o.out = args[++i];
      } else {
        o.out = arg.substr(6);
      }
      if (o.out.empty()) throw UsageError{"--out needs a folder"};
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option " + arg};
    } else {
      o.files.push_back(arg);
    }
  }
  if (!o.help && o.files.empty()) throw UsageError{"no classification file"};
  return o;
}

// A file's identity for "is this the same file": the real file where it
// exists, else its path made absolute and normal.
std::string Identity(const std::string& path) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : canonical.string();
}

// The files the run reads or must keep: every classification file, and the
// band and reference files they name (as far as their text can be read; a
// file that cannot be is reported when its turn comes).
std::map<std::string, std::string> FilesOfTheRun(const std::vector<std::string>& files) {
  std::map<std::string, std::string> kept;  // identity -> path as named
  for (const std::string& file : files) {
    kept.emplace(Identity(file), file);
    try {
      // Read as the reader reads it: no pipe waited on, no file larger than a
      // classification read at all.
      const classfile::Classification c =
          classfile::ParseClassification(ReadWholeFile(file, classfile::kLargestFile));
      for (const classfile::BandReference& band : c.bands) {
        const std::string path = classfile::ResolvePath(band.path, file);
        kept.emplace(Identity(path), path);
      }
      if (c.reference) {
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

std::string WriteFailure(const FileWriteError& e) {
  if (e.step() == FileWriteError::Step::Create || e.step() == FileWriteError::Step::Place)
    return std::string("cannot be written (") + std::strerror(e.code()) + ")";
  return std::string("write error: ") + std::strerror(e.code());
}

std::string Summary(const classfile::Classification& c) {
  if (c.program == Program::Tavisk)
    return "tavisk, " + std::to_string(c.boxes.size()) + (c.boxes.size() == 1 ? " box" : " boxes");
  std::string text = "pelundra, " + std::to_string(c.categories.size()) +
                     (c.categories.size() == 1 ? " category" : " categories");
  if (c.reject) text += std::string(", reject ") + pelundra::RejectLevelText(PelundraReject(c));
  return text;
}

}  // namespace

std::string MapPathFor(const std::string& classFile, const std::string& outDir) {
  const fs::path file(classFile);
  std::string name = file.filename().string();
  const std::string extension = classfile::kExtension;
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
to 6. A teacher marks a class with
  quelvo-classify class/*.qcls --out maps &&
    quelvo-assess truth.dat maps/*.dat --csv marks.csv

Each FILE.qcls is opened as the programs open it: its two band files (paths
relative to the file's folder unless absolute) must be there and unchanged
since it was saved. Tavisk's boxes fill the feature-space map in the order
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
      maps.MakeFolders(options.out);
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
  const std::map<std::string, std::string> kept = FilesOfTheRun(options.files);
  std::map<std::string, std::string> written;  // identity of a map -> its classification file
  std::vector<std::string> done, lines;  // files and their lines, shown once the set is placed
  int status = 0;
  for (const std::string& file : options.files) {
    // Names and reasons come from the command line and the files: their
    // control characters are shown, not obeyed by the terminal.
    const auto fail = [&](const std::string& reason) {
      err << ControlsEscaped(std::string(kProgram) + ": " + file + ": " + reason) << '\n';
      status = 1;
    };
    const std::string target = MapPathFor(file, options.out);
    const std::string identity = Identity(target);
    if (const auto input = kept.find(identity); input != kept.end()) {
      fail("its map " + target + " would replace " + input->second +
           ", which this run reads; not written");
      continue;
    }
    if (const auto other = written.find(identity); other != written.end()) {
      fail("its map " + target + " would replace the map of " + other->second +
           " made in this run; not written");
      continue;
    }
    classfile::OpenedClassification opened;
    std::string bytes;
    try {
      opened = classfile::ReadClassificationFile(file);
    } catch (const classfile::ClassFileError& e) {
      fail(classfile::ClassFileErrorText(e));
      continue;
    } catch (const std::bad_alloc&) {
      fail("not enough memory to read it");
      continue;
    }
    const classfile::Classification& c = opened.classification;
    try {
      bytes = CategoryMapOf(opened);
    } catch (const std::bad_alloc&) {
      fail("not enough memory to classify it");
      continue;
    } catch (const QuelvoError& e) {
      const auto trouble = ExplainDiscriminantFailure(c);
      fail("the discriminant map cannot be computed: " +
           (trouble ? "category " + std::to_string(trouble->code) + ", " + trouble->reason
                    : ErrorMessage(e, KanaWidth::Half)));
      continue;
    }
    try {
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
    lines.push_back(ControlsEscaped(file + ": " + target + " (" + Summary(c) + ")") + "\n");
  }
  // A run that wrote no map leaves no folder made for it: the set, not
  // committed, takes its folders back.
  if (done.empty()) return status;
  try {
    maps.Commit();
  } catch (const FileWriteError& e) {
    // None of the maps was placed: every file of the run is named.
    for (const std::string& file : done)
      err << ControlsEscaped(std::string(kProgram) + ": " + file + ": not written, " + e.path() +
                             ": " + WriteFailure(e))
          << '\n';
    return 1;
  }
  for (const std::string& line : lines) out << line;
  out.flush();
  return status;
}

}  // namespace quelvo::classify
