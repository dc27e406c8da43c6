#include "importer/gdal_source.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "importer/import_error.h"
#include "scene/band_file.h"

namespace quelvo {

namespace {

// The most image pixels of a line read at once (a fixed working set).
constexpr std::int64_t kMostPixelsRead = 1 << 16;
// The largest block of an image GDAL is asked to read (it reads whole blocks).
constexpr std::int64_t kLargestBlock = std::int64_t{256} << 20;

// GDAL's last message on one line (its messages may span several).
std::string LastGdalMessage() {
  std::string text = CPLGetLastErrorMsg();
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text.empty() ? std::string("unknown GDAL error") : text;
}

void InitGdal() {
  static std::once_flag once;
  std::call_once(once, [] {
    GDALAllRegister();
    // Failures reach the user as our one-line messages, not as GDAL's output.
    CPLSetErrorHandler(CPLQuietErrorHandler);
  });
}

void AddItems(std::map<std::string, std::string>& items, char** list) {
  for (char** item = list; item && *item; ++item) {
    char* key = nullptr;
    const char* value = CPLParseNameValue(*item, &key);
    if (key && value) items.emplace(key, value);
    CPLFree(key);
  }
}

// Refuses at once what is not a regular file, before GDAL opens it: a named
// pipe would block the open for ever, a device could be read without end.
// A folder is left to GDAL, which reads some (a Sentinel-2 .SAFE folder).
// A name that exists nowhere may still be one of GDAL's own (a subdataset
// such as SENTINEL2_L2A:MTD_MSIL2A.xml:10m:EPSG_32725, or /vsizip/...).
void CheckInputKind(const std::string& path) {
  auto refuse = [&](const std::string& why) {
    throw ImportError(ImportErrorKind::CannotOpen, path, why);
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return;
    if (S_ISFIFO(st.st_mode)) refuse("is a named pipe (FIFO), not a file; give an image file");
    if (S_ISSOCK(st.st_mode)) refuse("is a socket, not a file; give an image file");
    refuse("is a device, not a file; give an image file");
  }
  const int err = errno;
  if (err == ELOOP) refuse("cannot be opened: its symbolic links form a loop");
  if (err == ENOENT) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      refuse("is a symbolic link to a file that does not exist");
    if (path.rfind("/vsi", 0) == 0 || path.find(':') != std::string::npos) return;
  }
  refuse(std::strerror(err));
}

}  // namespace

GdalRaster::GdalRaster(const std::string& path) : path_(path) {
  CheckInputKind(path);
  InitGdal();
  CPLErrorReset();
  dataset_ = GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                        nullptr, nullptr, nullptr);
  if (!dataset_) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      throw ImportError(ImportErrorKind::CannotOpen, path,
                        "is a folder GDAL does not read as a raster; give an image file in it");
    throw ImportError(ImportErrorKind::CannotOpen, path,
                      "cannot open as a raster (" + LastGdalMessage() + ")");
  }
  if (GDALGetRasterCount(dataset_) == 0) {
    // A product description such as a Sentinel-2 MTD_MSIL2A.xml opens as a
    // container of subdatasets; name the first so the user can pass it.
    std::string detail = "has no raster bands";
    if (const char* sub = GDALGetMetadataItem(dataset_, "SUBDATASET_1_NAME", "SUBDATASETS"))
      detail += "; open one of its subdatasets, such as \"" + std::string(sub) + "\"";
    GDALClose(dataset_);
    dataset_ = nullptr;
    throw ImportError(ImportErrorKind::CannotOpen, path, detail);
  }
}

GdalRaster::~GdalRaster() {
  if (dataset_) GDALClose(dataset_);
}

int GdalRaster::width() const {
  return GDALGetRasterXSize(dataset_);
}
int GdalRaster::height() const {
  return GDALGetRasterYSize(dataset_);
}

std::optional<double> GdalRaster::pixel_metres() const {
  double gt[6] = {};
  if (GDALGetGeoTransform(dataset_, gt) != CE_None) return std::nullopt;
  const double width = std::abs(gt[1]);
  const double height = std::abs(gt[5]);
  if (gt[2] != 0 || gt[4] != 0 || !std::isfinite(width) || width <= 0 ||
      std::abs(width - height) > 1e-6 * width)
    return std::nullopt;
  OGRSpatialReferenceH srs = GDALGetSpatialRef(dataset_);
  if (srs == nullptr || !OSRIsProjected(srs)) return std::nullopt;
  const double metresPerUnit = OSRGetLinearUnits(srs, nullptr);
  if (!std::isfinite(metresPerUnit) || metresPerUnit <= 0) return std::nullopt;
  return width * metresPerUnit;
}
int GdalRaster::band_count() const {
  return GDALGetRasterCount(dataset_);
}

std::map<std::string, std::string> GdalRaster::metadata() const {
  std::map<std::string, std::string> items;
  AddItems(items, GDALGetMetadata(dataset_, nullptr));
  AddItems(items, GDALGetMetadata(dataset_, "IMAGERY"));
  return items;
}

RasterBandInfo GdalRaster::band_info(int band) const {
  GDALRasterBandH h = GDALGetRasterBand(dataset_, band);
  RasterBandInfo info;
  const GDALDataType type = GDALGetRasterDataType(h);
  const char* pixel_type = GDALGetMetadataItem(h, "PIXELTYPE", "IMAGE_STRUCTURE");
  info.signed_byte =
      type == GDT_Byte && pixel_type != nullptr && std::strcmp(pixel_type, "SIGNEDBYTE") == 0;
  info.eight_bit = type == GDT_Byte && !info.signed_byte;
  info.paletted = GDALGetRasterColorInterpretation(h) == GCI_PaletteIndex &&
                  GDALGetRasterColorTable(h) != nullptr;
  info.complex = GDALDataTypeIsComplex(type) != 0;
  info.type_name = info.signed_byte ? "Int8 (signed bytes)" : GDALGetDataTypeName(type);
  int has_nodata = 0;
  const double nodata = GDALGetRasterNoDataValue(h, &has_nodata);
  if (has_nodata) info.nodata = nodata;
  AddItems(info.metadata, GDALGetMetadata(h, nullptr));
  info.description = GDALGetDescription(h);
  return info;
}

std::vector<double> GdalRaster::ReadCutOut(int band, const CutOut& cut,
                                           const std::function<void(int)>& progress) const {
  GDALRasterBandH h = GDALGetRasterBand(dataset_, band);
  // Cells whose pixel lies beyond the image are NaN, which is no data.
  std::vector<double> values(static_cast<std::size_t>(kBandWidth) * kBandHeight,
                             std::numeric_limits<double>::quiet_NaN());
  const CellRange columns = CellsInside(cut.first_column, cut.weed, kBandWidth, width());
  const CellRange lines = CellsInside(cut.first_line, cut.weed, kBandHeight, height());
  if (columns.count() == 0 || lines.count() == 0) {
    if (progress) progress(kBandHeight);
    return values;
  }
  // GDAL reads whole blocks: one claimed far larger than any real image's
  // would take the memory, and the time, a header asks for.
  int block_columns = 0, block_lines = 0;
  GDALGetBlockSize(h, &block_columns, &block_lines);
  const std::int64_t block_bytes = static_cast<std::int64_t>(block_columns) * block_lines *
                                   GDALGetDataTypeSizeBytes(GDALGetRasterDataType(h));
  if (block_bytes > kLargestBlock)
    throw ImportError(ImportErrorKind::ReadFailed, path_,
                      "cannot read band " + std::to_string(band) + ": it is stored in blocks of " +
                          std::to_string(block_columns) + " x " + std::to_string(block_lines) +
                          " pixels (" + std::to_string(block_bytes >> 20) + " MB each); at most " +
                          std::to_string(kLargestBlock >> 20) + " MB are read at once");
  // Each line in pieces of at most kMostPixelsRead image pixels: a piece
  // from its first to its last sampled column, then every weed-th value.
  // Where the step is larger, each sampled pixel is read alone. (GDAL's own
  // decimation samples pixel centres, not the first pixel of each step, and
  // may take an overview's values.)
  const std::int64_t cells_per_piece = (kMostPixelsRead - 1) / cut.weed + 1;
  const std::int64_t whole_span = (columns.count() - 1) * cut.weed + 1;
  std::vector<double> row(static_cast<std::size_t>(std::min(whole_span, kMostPixelsRead)));
  const bool signed_byte = band_info(band).signed_byte;
  for (int y0 = 0; y0 < kBandHeight; ++y0) {
    if (y0 >= lines.first && y0 < lines.end) {
      double* out = values.data() + static_cast<std::size_t>(y0) * kBandWidth;
      for (int x0 = columns.first; x0 < columns.end;) {
        const int x_end =
            static_cast<int>(std::min<std::int64_t>(columns.end, x0 + cells_per_piece));
        const auto span = static_cast<int>((x_end - 1 - x0) * cut.weed + 1);
        CPLErrorReset();
        if (GDALRasterIO(h, GF_Read, static_cast<int>(cut.image_column(x0)),
                         static_cast<int>(cut.image_line(y0)), span, 1, row.data(), span, 1,
                         GDT_Float64, 0, 0) != CE_None)
          throw ImportError(
              ImportErrorKind::ReadFailed, path_,
              "cannot read band " + std::to_string(band) + " (" + LastGdalMessage() + ")");
        for (int x = x0; x < x_end; ++x) {
          const double v = row[static_cast<std::size_t>((x - x0) * cut.weed)];
          // GDAL hands signed bytes over as their unsigned bit patterns.
          out[x] = signed_byte && v >= 128 ? v - 256 : v;
        }
        x0 = x_end;
      }
    }
    if (progress) progress(y0 + 1);
  }
  return values;
}

}  // namespace quelvo
