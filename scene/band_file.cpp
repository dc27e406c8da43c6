#include "scene/band_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "scene/band_open_error.h"
#include "scene/errors.h"
#include "scene/file_read.h"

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
std::size_t ReadBandBytes(int fd, std::uint8_t* dst, std::size_t n, const std::string& path) {
  try {
    return quelvo::ReadUpTo(fd, dst, n, path);
  } catch (const FileReadError& e) {
    throw QuelvoError(FileErrorKind(e.code()), path, e.code());
  }
}

}  // namespace

void ReadBandFile(const std::string& path, HeaderBytes& header, BandPlane& plane) {
  if (path.empty()) throw QuelvoError(ErrorKind::FileNotFound, path);
  // Opened without blocking, so that a pipe without a writer or a terminal
  // chosen as the file cannot hang the window: it reads what is there and ends.
  std::optional<ReadableFile> file;
  try {
    file.emplace(path);
  } catch (const FileReadError& e) {
    throw BandOpenError(path, &e);
  }
  if (S_ISDIR(file->status().st_mode)) throw BandOpenError(path, nullptr);
  ReadBandFileFrom(file->fd(), path, header, plane);
}

QuelvoError BandOpenError(const std::string& path, const FileReadError* e) {
  if (e == nullptr) return QuelvoError(ErrorKind::AccessDenied, path, EISDIR);
  return QuelvoError(e->fault() == FileReadFault::Open ? OpenFailureKind(path, e->code())
                                                       : FileErrorKind(e->code()),
                     path, e->code());
}

void ReadBandFileFrom(int fd, const std::string& path, HeaderBytes& header, BandPlane& plane) {
  // Read into the destinations directly: what was read before a short end
  // stays stored, the rest keeps its previous content.
  if (ReadBandBytes(fd, header.data(), header.size(), path) < header.size())
    throw QuelvoError(ErrorKind::ReadPastEnd, path);
  if (ReadBandBytes(fd, plane.cells.data(), plane.cells.size(), path) < plane.cells.size())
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
