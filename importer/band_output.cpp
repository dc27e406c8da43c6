#include "importer/band_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "importer/import_error.h"
#include "scene/file_write.h"

namespace quelvo {

namespace {

std::string Reason(int err) {
  return std::strerror(err);
}

std::string ParentOf(const std::string& path) {
  std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? std::string(".") : parent;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// What has been done so far, to be taken back on a failure.
struct Placed {
  std::string path;
  bool existed = false;               // a file was replaced
  std::optional<std::string> backup;  // a hard link to the replaced file
};

class Transaction {
 public:
  ~Transaction() {
    if (!done_) Undo();
  }
  void Commit() {
    done_ = true;
    for (const auto& p : placed_)
      if (p.backup) ::unlink(p.backup->c_str());
  }

  std::vector<std::string> folders;    // made, outermost first
  std::vector<std::string> temporary;  // written, not yet renamed
  std::vector<Placed>& placed() { return placed_; }

 private:
  void Undo() {
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
      if (it->backup)
        ::rename(it->backup->c_str(), it->path.c_str());
      else if (!it->existed)
        ::unlink(it->path.c_str());
    }
    for (const auto& t : temporary)
      if (!t.empty()) ::unlink(t.c_str());
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) ::rmdir(it->c_str());
  }

  std::vector<Placed> placed_;
  bool done_ = false;
};

void MakeFolders(const std::vector<std::string>& missing, const std::string& dir,
                 Transaction& undo) {
  for (const auto& folder : missing) {
    if (::mkdir(folder.c_str(), 0777) == 0) {
      undo.folders.push_back(folder);
      continue;
    }
    const int err = errno;
    struct stat st {};
    // Made meanwhile by someone else: not ours to remove.
    if (err == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    throw ImportError(ImportErrorKind::CannotWrite, dir,
                      "cannot create the output folder " + folder + ": " + Reason(err));
  }
}

std::string WriteTemporary(const BandFileOutput& file) {
  std::string temp;
  const int fd = CreateFileBeside(file.path, "tmp", temp);
  if (fd < 0) {
    const int err = errno;
    throw ImportError(ImportErrorKind::CannotWrite, file.path,
                      "cannot create a file in " + ParentOf(file.path) + ": " + Reason(err));
  }
  int err = WriteAllBytes(fd, file.header.data(), file.header.size());
  if (err == 0) err = WriteAllBytes(fd, file.plane.cells.data(), file.plane.cells.size());
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    throw ImportError(ImportErrorKind::CannotWrite, file.path, "cannot write: " + Reason(err));
  }
  return temp;
}

// Renames temp to path without replacing anything there: the no-replace
// rename where the file system has it, else a hard link, which fails on an
// existing name as well.
void PlaceNew(const std::string& temp, const std::string& path) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return;
  int err = errno;
  if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
    if (::link(temp.c_str(), path.c_str()) == 0) {
      ::unlink(temp.c_str());
      return;
    }
    err = errno;
  }
  if (err == EEXIST)
    throw ImportError(ImportErrorKind::OutputExists, path, "exists (use --force to replace it)");
  throw ImportError(ImportErrorKind::CannotWrite, path,
                    "cannot rename the temporary file: " + Reason(err));
}

// A hard link to the file at path under a new hidden name beside it, or
// nothing where the file system cannot link.
std::optional<std::string> KeepOld(const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name;
    const int fd = CreateFileBeside(path, "old", name);
    if (fd < 0) return std::nullopt;
    ::close(fd);
    ::unlink(name.c_str());
    if (::link(path.c_str(), name.c_str()) == 0) return name;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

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
  const auto missing = MissingFolders(dir);
  Transaction undo;
  MakeFolders(missing, dir, undo);
  for (const auto& file : files) undo.temporary.push_back(WriteTemporary(file));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].path;
    std::string& temp = undo.temporary[i];
    if (!replace) {
      PlaceNew(temp, path);
      temp.clear();
      undo.placed().push_back({path, false, std::nullopt});
      continue;
    }
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    Placed placed{path, exists, exists ? KeepOld(path) : std::nullopt};
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      const int err = errno;
      if (placed.backup) ::unlink(placed.backup->c_str());
      throw ImportError(ImportErrorKind::CannotWrite, path,
                        "cannot rename the temporary file: " + Reason(err));
    }
    temp.clear();
    undo.placed().push_back(std::move(placed));
  }
  undo.Commit();
  SyncFolder(dir);
}

std::string ValidUtf8(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  const auto* s = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t n = name.size();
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
