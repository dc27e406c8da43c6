/*
 * Writes a group of band files through one write set and turns its failures into the importer's
 * errors. The output folder is examined first, so that an obstacle is reported in terms of the
 * folder the user named; then folders are made, files added, and the set committed last. A
 * separate helper turns arbitrary bytes into valid UTF-8.
 */
#include "importer/band_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "importer/import_error.h"
#include "scene/file_write.h"

namespace quelvo {

namespace {

std::string Reason(int err) {
  return std::strerror(err);
}

// A bare name has the parent ".", and both "." and "/" are their own parent. The climb in
// MissingFolders relies on that to end.
std::string ParentOf(const std::string& path) {
  std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? std::string(".") : parent;
}

// "out//" becomes "out", while "/" stays as it is. With a slash left on, the parent of "out/"
// would be "out" itself and the climb would visit the same folder twice.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The set's failure in the importer's words, naming the file or folder.
[[noreturn]] void Raise(const FileWriteError& e, const std::string& dir) {
  using Step = FileWriteError::Step;
  switch (e.step()) {
    case Step::MakeFolder:
      throw ImportError(ImportErrorKind::CannotWrite, dir,
                        "cannot create the output folder " + e.path() + ": " + Reason(e.code()));
    case Step::Create:
      throw ImportError(ImportErrorKind::CannotWrite, e.path(),
                        "cannot create a file in " + ParentOf(e.path()) + ": " + Reason(e.code()));
    case Step::Write:
      throw ImportError(ImportErrorKind::CannotWrite, e.path(),
                        "cannot write: " + Reason(e.code()));
    // Only an existing file or a folder at the target gets its own message; other codes leave the
    // switch for the rename message at the end.
    case Step::Place:
      if (e.code() == EEXIST)
        throw ImportError(ImportErrorKind::OutputExists, e.path(),
                          "exists (use --force to replace it)");
      if (e.code() == EISDIR)
        throw ImportError(ImportErrorKind::OutputExists, e.path(),
                          "is a folder; it is not replaced");
      break;
  }
  throw ImportError(ImportErrorKind::CannotWrite, e.path(),
                    "cannot rename the temporary file: " + Reason(e.code()));
}

}  // namespace

// Climbs from dir to the nearest existing folder and returns the ones to create, outermost first:
// for "a/b/c" with only "a" present, "a/b" then "a/b/c". Throws if something other than a folder
// is in the way, or if the folder reached does not allow entries to be created.
std::vector<std::string> MissingFolders(const std::string& dir_text) {
  const std::string dir = WithoutTrailingSlashes(dir_text);
  std::vector<std::string> missing;
  std::string folder = dir;
  for (;;) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) break;
      throw ImportError(ImportErrorKind::CannotWrite, dir_text,
                        folder == dir ? "cannot be the output folder: it is not a folder"
                                      : "cannot be the output folder: " + folder +
                                            " is in the way and is not a folder");
    }
    // Saved at once, because building the message may change errno.
    const int err = errno;
    // ENOTDIR: a file further up is in the way; the loop reaches it.
    if (err != ENOENT && err != ENOTDIR)
      throw ImportError(
          ImportErrorKind::CannotWrite, dir_text,
          "output folder: " + (folder == dir ? std::string{} : folder + ": ") + Reason(err));
    missing.insert(missing.begin(), folder);
    const std::string parent = ParentOf(folder);
    if (parent == folder) break;
    folder = parent;
  }
  // folder is now the one that will receive the first new entry, which is dir itself when nothing
  // is missing.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    const int err = errno;
    throw ImportError(
        ImportErrorKind::CannotWrite, dir_text,
        "output folder: " + (folder == dir ? std::string{} : folder + ": ") + Reason(err));
  }
  return missing;
}

void WriteBandFilesTogether(const std::string& dir, const std::vector<BandFileOutput>& files,
                            bool replace) {
  MissingFolders(dir);  // what is in the way, in the importer's words
  WriteSet set(replace ? ExistingTarget::Replace : ExistingTarget::Refuse);
  try {
    set.MakeFolders(dir);
    // The views point into the caller's header and cells without copying them; the header goes
    // first in the file.
    for (const auto& file : files)
      set.Add(file.path, {std::string_view(reinterpret_cast<const char*>(file.header.data()),
                                           file.header.size()),
                          std::string_view(reinterpret_cast<const char*>(file.plane.cells.data()),
                                           file.plane.cells.size())});
    set.Commit();
  } catch (const FileWriteError& e) {
    Raise(e, dir);
  }
}

// Copies well-formed sequences and replaces each byte that starts none with "_", resuming at the
// very next byte. The bytes E3 81 41 give "__A": the third byte is no continuation, so E3 and then
// 81 are replaced singly.
std::string ValidUtf8(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  const auto* s = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t n = name.size();
  // False past the end of the name, so a sequence cut short counts as invalid and nothing beyond
  // the text is read.
  auto in = [&](std::size_t i, unsigned lo, unsigned hi) {
    return i < n && s[i] >= lo && s[i] <= hi;
  };
  for (std::size_t i = 0; i < n;) {
    const unsigned c = s[i];
    std::size_t length = 0;  // of a valid sequence starting at i
    if (c < 0x80) {
      length = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = in(i + 1, 0x80, 0xBF) ? 2 : 0;
    } else if (c >= 0xE0 && c <= 0xEF) {
      // No overlong forms (E0 needs A0..BF) and no surrogates (ED needs 80..9F).
      const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
      length = in(i + 1, lo, hi) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
    } else if (c >= 0xF0 && c <= 0xF4) {
      // No overlong forms (F0 needs 90..BF) and nothing above U+10FFFF.
      const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
      length = in(i + 1, lo, hi) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
    }
    if (length == 0) {
      out += '_';
      ++i;
    } else {
      out.append(name, i, length);
      i += length;
    }
  }
  return out;
}

}  // namespace quelvo
