/*
 * Works out how a classification refers to a band file and what identifies that band. DescribeBand
 * brings the parts together: PathAsWritten gives the path, the header passed in gives scene, band
 * field and checksum, and the disk gives the size. ResolvePath goes the other way, from a written
 * path to one that can be opened. No state is kept between calls.
 */
#include "classfile/band_reference.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "classfile/internal.h"

namespace quelvo::classfile {

std::string PathAsWritten(const std::string& path, const std::string& classFile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file = fs::absolute(path, ec).lexically_normal();
  if (ec) return path;
  const fs::path folder = fs::absolute(classFile, ec).lexically_normal().parent_path();
  if (ec) return file.string();
  const fs::path relative = file.lexically_relative(folder);
  // Whole path parts are compared. With the classification in /d/a, /d/a/b/c gives b/c and is kept
  // relative, while /d/c gives ../c and is written absolute. A first part "." means the path is
  // the folder itself.
  if (!relative.empty() && *relative.begin() != ".." && *relative.begin() != ".")
    return relative.string();
  return file.string();
}

std::string ResolvePath(const std::string& written, const std::string& classFile) {
  namespace fs = std::filesystem;
  const fs::path path(written);
  if (path.is_absolute()) return written;
  return (fs::path(classFile).parent_path() / path).string();
}

std::string SceneText(const HeaderBytes& header) {
  const auto field = [&](HeaderField f) {
    std::string text;
    for (int k = 0; k < f.length; ++k) {
      const auto byte = header[static_cast<std::size_t>(f.offset + k)];
      // The backslash is escaped too, as \x5C, so four header characters that spell an escape
      // cannot be taken for one, and the trimming below removes only real NULs.
      if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
        text += static_cast<char>(byte);
      } else {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        text += escaped;
      }
    }
    // Trailing blanks (spaces, NULs) say nothing of the scene.
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (text.size() >= 4 && text.compare(text.size() - 4, 4, "\\x00") == 0) {
      text.resize(text.size() - 4);
      while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    return text;
  };
  return field(kSatelliteField) + "/" + field(kSensorField) + " " + field(kPathRowField) + " " +
         field(kCaptureDateField) + " " + field(kBeginFirstField) + "," + field(kBeginSecondField) +
         " " + field(kWeedField);
}

std::string BandText(const HeaderBytes& header) {
  HeaderBytes only{};
  only.fill(' ');
  // SceneText writes the satellite field first, followed by a slash, so a band field put in that
  // place comes out ahead of the slash.
  std::copy_n(header.begin() + kBandField.offset, kBandField.length,
              only.begin() + kSatelliteField.offset);
  // The band field alone, escaped and trimmed as the scene's fields are.
  const std::string text = SceneText(only);
  return text.substr(0, text.find('/'));
}

std::string HeaderChecksum(const HeaderBytes& header) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::uint8_t byte : header) hash = (hash ^ byte) * 0x100000001b3ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

BandReference DescribeBand(const std::string& bandPath, const std::string& classFile,
                           const HeaderBytes& header, DisplayRange range) {
  BandReference band;
  band.path = PathAsWritten(bandPath, classFile);
  if (!IsUtf8(band.path)) Fail(Kind::PathNotText, bandPath);
  struct stat st {};
  if (::stat(bandPath.c_str(), &st) != 0) {
    // errno is copied first, since building the error may change it.
    const int err = errno;
    ClassFileError error(Kind::BandUnreadable, bandPath);
    error.bandError = QuelvoError(FileErrorKind(err), bandPath, err);
    throw error;
  }
  band.scene = SceneText(header);
  band.band = BandText(header);
  band.size = st.st_size;
  band.header = HeaderChecksum(header);
  band.range = range;
  return band;
}

}  // namespace quelvo::classfile
