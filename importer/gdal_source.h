// Reading rasters through GDAL: size, bands, metadata, and the pixels of a
// cut-out. Everything else of the importer is plain logic over what this
// returns.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "importer/cut_out.h"

namespace quelvo {

struct RasterBandInfo {
  bool eight_bit = false;    // unsigned 8-bit pixels
  bool signed_byte = false;  // signed 8-bit pixels (read as -128..127)
  bool paletted = false;     // the values are indices into a colour table
  bool complex = false;
  std::string type_name;
  std::optional<double> nodata;
  std::map<std::string, std::string> metadata;
  std::string description;
};

class GdalRaster {
 public:
  // Opens path read-only. Raises ImportError (CannotOpen) with GDAL's reason.
  explicit GdalRaster(const std::string& path);
  ~GdalRaster();
  GdalRaster(const GdalRaster&) = delete;
  GdalRaster& operator=(const GdalRaster&) = delete;

  const std::string& path() const { return path_; }
  int width() const;
  int height() const;
  int band_count() const;
  // The dataset's metadata items of the default and IMAGERY domains.
  std::map<std::string, std::string> metadata() const;
  RasterBandInfo band_info(int band) const;
  // The ground size of one image pixel in metres, where the image says it:
  // a north-up geotransform of square pixels in a projected reference
  // system. Nothing for an image without one, in degrees, rotated or of
  // pixels that are not square.
  std::optional<double> pixel_metres() const;

  // The cut-out's 512 x 400 values of band (1-based), line by line; after each
  // line progress(lines done). Reads at most a fixed number of image pixels
  // at once, whatever the image's size and the step. Raises ImportError
  // (ReadFailed).
  std::vector<double> ReadCutOut(int band, const CutOut& cut,
                                 const std::function<void(int)>& progress) const;

 private:
  std::string path_;
  void* dataset_ = nullptr;  // GDALDatasetH
};

}  // namespace quelvo
