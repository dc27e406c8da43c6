// Failures of quelvo-import: each names the file it concerns.
#pragma once

#include <stdexcept>
#include <string>

namespace quelvo {

enum class ImportErrorKind {
  CannotOpen,       // GDAL cannot open the raster
  NoSuchBand,       // a selected band the raster does not have
  UnsupportedData,  // complex pixels, or unchanged levels asked of data that are not 8-bit
  CutOutOutside,    // the cut-out leaves the image
  ReadFailed,       // GDAL fails while reading pixels
  OutputExists,     // a band file that exists, without --force
  DuplicateOutput,  // two selected bands would write the same band file
  CannotWrite,      // the output folder or file cannot be written
};

class ImportError : public std::runtime_error {
 public:
  ImportError(ImportErrorKind kind, std::string file, const std::string& detail)
      : std::runtime_error(file + ": " + detail), kind_(kind), file_(std::move(file)) {}
  ImportErrorKind kind() const { return kind_; }
  const std::string& file() const { return file_; }

 private:
  ImportErrorKind kind_;
  std::string file_;
};

}  // namespace quelvo
