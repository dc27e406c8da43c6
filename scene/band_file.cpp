#include "scene/band_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "scene/errors.h"

namespace quelvo {
namespace {

// A missing file in an existing folder is "not found"; a missing folder on the
// way to it is a bad file name.
ErrorKind OpenFailureKind(const std::string& path, int err) {
  if (err != ENOENT) return FileErrorKind(err);
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ErrorKind::FileNotFound;
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ErrorKind::BadFileName;
  return ErrorKind::FileNotFound;
}

// Reads up to n bytes of fd into dst; returns how many, raising on an I/O error.
std::size_t ReadUpTo(int fd, std::uint8_t* dst, std::size_t n, const std::string& path) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, dst + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      throw QuelvoError(FileErrorKind(err), path, err);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

class File {
 public:
  explicit File(const std::string& path) {
    if (path.empty()) throw QuelvoError(ErrorKind::FileNotFound, path);
    // Non-blocking, so that a pipe without a writer or a terminal chosen as
    // the file cannot hang the window: it reads what is there and ends.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
      const int err = errno;
      throw QuelvoError(OpenFailureKind(path, err), path, err);
    }
    struct stat st {};
    if (fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd_);
      throw QuelvoError(ErrorKind::AccessDenied, path, EISDIR);
    }
    if (S_ISREG(st.st_mode)) {
      const int flags = ::fcntl(fd_, F_GETFL);
      if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    }
  }
  ~File() { ::close(fd_); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace

void ReadBandFile(const std::string& path, HeaderBytes& header, BandPlane& plane) {
  File file(path);
  ReadBandFileFrom(file.fd(), path, header, plane);
}

void ReadBandFileFrom(int fd, const std::string& path, HeaderBytes& header, BandPlane& plane) {
  // Read into the destinations directly: what was read before a short end
  // stays stored, the rest keeps its previous content.
  if (ReadUpTo(fd, header.data(), header.size(), path) < header.size())
    throw QuelvoError(ErrorKind::ReadPastEnd, path);
  if (ReadUpTo(fd, plane.cells.data(), plane.cells.size(), path) < plane.cells.size())
    throw QuelvoError(ErrorKind::ReadPastEnd, path);
}

namespace {
std::string Field(const HeaderBytes& h, HeaderField f) {
  return std::string(reinterpret_cast<const char*>(h.data()) + f.offset, f.length);
}
}  // namespace

void TakeHeaderFields(const HeaderBytes& h, SceneHeader& fields) {
  fields.BeginSecond = Field(h, kBeginSecondField);
  fields.BeginFirst = Field(h, kBeginFirstField);
  fields.Weed = Field(h, kWeedField);
  fields.Band = Field(h, kBandField);
  fields.CaptureDate = Field(h, kCaptureDateField);
  fields.PathRow = Field(h, kPathRowField);
  fields.Satellite = Field(h, kSatelliteField);
  fields.Sensor = Field(h, kSensorField);
}

void TakeSecondBand(const HeaderBytes& h, SceneHeader& fields) {
  fields.SecondBand = Field(h, kBandField);
}

}  // namespace quelvo
