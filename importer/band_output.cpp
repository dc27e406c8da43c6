#include "importer/band_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "importer/import_error.h"

namespace quelvo {

namespace {

std::string Reason(int err) {
  return std::strerror(err);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The permissions a newly created file gets (0666 less the umask); mkstemp
// makes its file 0600.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void CheckOutputFolder(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0)
    throw ImportError(ImportErrorKind::CannotWrite, dir, "output folder: " + Reason(errno));
  if (!S_ISDIR(st.st_mode))
    throw ImportError(ImportErrorKind::CannotWrite, dir, "output folder: " + Reason(ENOTDIR));
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    throw ImportError(ImportErrorKind::CannotWrite, dir, "output folder: " + Reason(errno));
}

void WriteBandFileSafely(const std::string& path, const HeaderBytes& header, const BandPlane& plane,
                         bool replace) {
  const std::filesystem::path target(path);
  if (!replace && ::access(path.c_str(), F_OK) == 0)
    throw ImportError(ImportErrorKind::OutputExists, path, "exists (use --force to replace it)");
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0)
    throw ImportError(ImportErrorKind::CannotWrite, path,
                      "cannot create a file in " + folder.string() + ": " + Reason(errno));
  temp = name.data();
  auto fail = [&](int err, const std::string& what) {
    ::unlink(temp.c_str());
    throw ImportError(ImportErrorKind::CannotWrite, path, what + ": " + Reason(err));
  };
  const bool written = WriteAll(fd, header.data(), header.size()) &&
                       WriteAll(fd, plane.cells.data(), plane.cells.size()) &&
                       ::fchmod(fd, NewFileMode()) == 0 && ::fsync(fd) == 0;
  const int write_errno = errno;
  if (::close(fd) != 0 && written) fail(errno, "cannot write");
  if (!written) fail(write_errno, "cannot write");
  if (replace) {
    if (::rename(temp.c_str(), path.c_str()) != 0) fail(errno, "cannot rename the temporary file");
    return;
  }
  // No-replace rename where the file system has it; else a hard link, which
  // fails on an existing name as well.
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return;
  int err = errno;
  if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
    if (::link(temp.c_str(), path.c_str()) == 0) {
      ::unlink(temp.c_str());
      return;
    }
    err = errno;
  }
  ::unlink(temp.c_str());
  if (err == EEXIST)
    throw ImportError(ImportErrorKind::OutputExists, path, "exists (use --force to replace it)");
  throw ImportError(ImportErrorKind::CannotWrite, path,
                    "cannot rename the temporary file: " + Reason(err));
}

}  // namespace quelvo
