// End-to-end runs of quelvo-import over rasters written through GDAL.
#include "importer/importer.h"

#include <fcntl.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "scene/band_file.h"
#include "scene/pixel_size_record.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/interrupt.h"

namespace quelvo {
namespace {

using testing::Contents;
using testing::FolderListing;
using testing::TempDir;
using Level = std::function<double(int band, int x, int y)>;

// Describes a raster for WriteRaster. The default 600 x 500 is larger than the 512 x 400 cells of
// a band file, so a centred cut-out starts away from the corner and a wrong offset shows up in the
// pixels.
struct RasterLayout {
  int width = 600;
  int height = 500;
  int bands = 1;
  GDALDataType type = GDT_Byte;
  std::optional<double> nodata;
  std::map<std::string, std::string> metadata;
  std::vector<std::string> band_descriptions;
  std::vector<std::string> creation_options;  // of the GTiff driver, e.g. COMPRESS=DEFLATE
  bool palette = false;                       // a grey colour table on every band
  // GDAL's six coefficients: x origin, pixel width, row shear, y origin, column shear, pixel
  // height. The height is negative where lines run from north to south, as in the cases that use
  // it.
  std::optional<std::array<double, 6>> geotransform;
  int epsg = 0;  // the reference system, where not 0
};

// Takes the four settings most tests vary; callers set the rest, such as nodata or the palette, on
// the returned object before they pass it to WriteRaster.
RasterLayout Layout(int width = 600, int height = 500, int bands = 1,
                    GDALDataType type = GDT_Byte) {
  RasterLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bands = bands;
  layout.type = type;
  return layout;
}

// Writes a GeoTIFF whose band b (1-based) has value level(b, x, y) at image
// pixel (x, y), 0-based.
std::string WriteRaster(const std::string& path, const RasterLayout& layout, const Level& level) {
  // GDAL finds the GTiff driver by name only after registration. Repeating the call is harmless,
  // so a test can write several rasters.
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("GTiff");
  // GDAL takes creation options as an array of C strings ended by a null pointer. The pointers
  // refer into layout.creation_options, which outlives the GDALCreate call.
  std::vector<char*> options;
  for (const auto& o : layout.creation_options) options.push_back(const_cast<char*>(o.c_str()));
  options.push_back(nullptr);
  GDALDatasetH ds = GDALCreate(driver, path.c_str(), layout.width, layout.height, layout.bands,
                               layout.type, options.data());
  // EXPECT and not ASSERT: a failing ASSERT does a bare return, which does not compile in a
  // function that returns a string. The same holds for the other checks here and in Read.
  EXPECT_NE(ds, nullptr) << path;
  for (const auto& [key, value] : layout.metadata)
    GDALSetMetadataItem(ds, key.c_str(), value.c_str(), nullptr);
  if (layout.geotransform) {
    std::array<double, 6> gt = *layout.geotransform;
    EXPECT_EQ(GDALSetGeoTransform(ds, gt.data()), CE_None);
  }
  if (layout.epsg != 0) {
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    EXPECT_EQ(OSRImportFromEPSG(srs, layout.epsg), OGRERR_NONE);
    // The dataset keeps its own copy of the reference system, so the handle made here is still
    // ours to destroy on the next line.
    EXPECT_EQ(GDALSetSpatialRef(ds, srs), CE_None);
    OSRDestroySpatialReference(srs);
  }
  // One line of doubles serves any band type: GDALRasterIO is told the buffer is GDT_Float64 and
  // converts to the band's type. That lets a Level return NaN or infinity for float rasters and
  // plain integers for the others.
  std::vector<double> row(static_cast<std::size_t>(layout.width));
  for (int b = 1; b <= layout.bands; ++b) {
    GDALRasterBandH band = GDALGetRasterBand(ds, b);
    if (layout.nodata) GDALSetRasterNoDataValue(band, *layout.nodata);
    if (layout.palette) {
      GDALColorTableH table = GDALCreateColorTable(GPI_RGB);
      // The counter is a short because the fields of GDALColorEntry are shorts; an int would be a
      // narrowing conversion inside the braces.
      for (short i = 0; i < 256; ++i) {
        const GDALColorEntry grey{i, i, i, 255};
        GDALSetColorEntry(table, i, &grey);
      }
      GDALSetRasterColorTable(band, table);
      // The band has taken a copy of the table, so this one is released here, once for each band.
      GDALDestroyColorTable(table);
    }
    // Bands are counted from 1 and the vector from 0. A list shorter than the number of bands
    // leaves the remaining bands without a description.
    if (b <= static_cast<int>(layout.band_descriptions.size()))
      GDALSetDescription(band, layout.band_descriptions[b - 1].c_str());
    for (int y = 0; y < layout.height; ++y) {
      for (int x = 0; x < layout.width; ++x) row[x] = level(b, x, y);
      EXPECT_EQ(GDALRasterIO(band, GF_Write, 0, y, layout.width, 1, row.data(), layout.width, 1,
                             GDT_Float64, 0, 0),
                CE_None);
    }
  }
  // Closing flushes the cached blocks and the TIFF directory. Until then the file on disk may be
  // incomplete, and the importer opens it by its path.
  GDALClose(ds);
  return path;
}

// What one run gives back: the exit status of RunImport and the full texts of its two streams, so
// that tests can compare messages exactly.
struct RunResult {
  int status;
  std::string out;
  std::string err;
};

// Runs the command inside the test process, with the arguments that follow the program name. Since
// err is declared not to be a terminal, progress can appear only through --progress, and an
// ordinary run can be expected to leave err empty.
RunResult Import(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunImport(args, out, err, /*err_is_terminal=*/false);
  return {status, out.str(), err.str()};
}

// A band file read back in three views: the raw header bytes, the grey levels, addressed from (1,
// 1) through plane.at, and the header's fields cut out of those bytes.
struct BandFile {
  HeaderBytes header{};
  BandPlane plane;
  SceneHeader fields;
};

// Reads header and plane first, then splits the header into fields, so the order of the two calls
// matters. An exception from a malformed file reaches GoogleTest, which reports it as a failure of
// the running test.
BandFile Read(const std::string& path) {
  BandFile f;
  ReadBandFile(path, f.header, f.plane);  // throws on any fault
  TakeHeaderFields(f.header, f.fields);
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(kBandFileSize));
  return f;
}

// Neighbouring columns differ by 7, lines by 13 and bands by 50 (modulo 256), so a cut-out shifted
// by one pixel or taken from the wrong band does not match. For the first cell of the default
// cut-out, Pattern(1, 44, 50) = (308 + 650 + 50) % 256 = 240.
double Pattern(int band, int x, int y) {
  return (x * 7 + y * 13 + band * 50) % 256;
}

TEST(ImporterTest, EightBitBandsCentredUnchanged) {
  TempDir dir;
  const std::string in = WriteRaster(dir.file("stack.tif"), Layout(600, 500, 2), Pattern);
  const RunResult run = Import({in, "-o", dir.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FolderListing(dir.path()),
            (std::vector<std::string>{"stack.tif", "stack_band1.dat", "stack_band2.dat"}));
  for (int b = 1; b <= 2; ++b) {
    const BandFile f = Read(dir.file("stack_band" + std::to_string(b) + ".dat"));
    // 600 x 500 centred: the cut-out starts at column 44, line 50 (0-based).
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x)
        ASSERT_EQ(f.plane.at(x, y), Pattern(b, 44 + x - 1, 50 + y - 1)) << x << "," << y;
    // BeginFirst is the line and BeginSecond the column, both padded with blanks to four
    // characters.
    EXPECT_EQ(f.fields.BeginFirst, "51  ");
    EXPECT_EQ(f.fields.BeginSecond, "45  ");
    EXPECT_EQ(f.fields.Weed, "1   ");
    EXPECT_EQ(f.fields.Band, std::to_string(b) + "   ");
    // Neither the name stack.tif nor its metadata tells the scene's facts, so these fields are
    // blank over their full widths of 7, 9, 8 and 8 characters.
    EXPECT_EQ(f.fields.CaptureDate, "       ");
    EXPECT_EQ(f.fields.PathRow, "         ");
    EXPECT_EQ(f.fields.Satellite, "        ");
    EXPECT_EQ(f.fields.Sensor, "        ");
    // Checks the raw bytes, independently of TakeHeaderFields: the starting column comes at the
    // very front, and the starting line, 51, is not among the first 16 bytes.
    EXPECT_EQ(std::string(f.header.begin(), f.header.begin() + 16), "45              ");
  }
}

// The recorded cell size is the pixel size times the thinning step, so 30 m pixels at --weed 2
// give 60 m. There is no record without a geotransform, without a reference system, with pixels in
// degrees, or with pixels that are not square.
TEST(ImporterTest, TheGroundSizeOfACellIsRecordedWhereTheImageSaysIt) {
  using GT = std::array<double, 6>;
  const struct {
    const char* name;
    std::optional<GT> geotransform;
    int epsg;
    const char* weed;
    std::optional<double> cell;  // metres, or no record
  } cases[] = {
      {"utm30", GT{500000, 30, 0, 9000000, 0, -30}, 32724, "1", 30.0},
      {"utm30thinned", GT{500000, 30, 0, 9000000, 0, -30}, 32724, "2", 60.0},
      {"enlarged", GT{500000, 14.25, 0, 9000000, 0, -14.25}, 32724, "1", 14.25},
      {"plain", std::nullopt, 0, "1", std::nullopt},
      {"nosystem", GT{500000, 30, 0, 9000000, 0, -30}, 0, "1", std::nullopt},
      {"degrees", GT{-35, 0.00025, 0, -8, 0, -0.00025}, 4326, "1", std::nullopt},
      {"oblong", GT{500000, 30, 0, 9000000, 0, -15}, 32724, "1", std::nullopt},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // Wide enough for the thinned case too: 512 columns at step 2 span 1023 pixels and 400 lines
    // span 799, both inside 1100 x 900.
    RasterLayout layout = Layout(1100, 900);
    layout.geotransform = c.geotransform;
    layout.epsg = c.epsg;
    const std::string in = WriteRaster(dir.file(std::string(c.name) + ".tif"), layout, Pattern);
    const RunResult run = Import({in, "-o", dir.path().string(), "--weed", c.weed});
    ASSERT_EQ(run.status, 0) << c.name << run.err;
    const BandFile f = Read(dir.file(std::string(c.name) + "_band1.dat"));
    // Compares two optionals: a missing record equals nullopt, and a present one must match the
    // expected number exactly.
    EXPECT_EQ(ReadPixelSizeRecord(f.header), c.cell) << c.name;
    // The summary must mention the ground size in just those cases where the file records it, so
    // the two cannot drift apart.
    EXPECT_EQ(run.out.find(" m on the ground") != std::string::npos, c.cell.has_value()) << c.name;
    // The record's bytes are blanks where there is none, as in every band file before.
    if (!c.cell) {
      for (int i = kPixelSizeRecordOffset; i < kPixelSizeRecordOffset + kPixelSizeRecordLength;
           ++i) {
        EXPECT_EQ(f.header[static_cast<std::size_t>(i)], ' ') << c.name << " " << i;
      }
    }
  }
}

// Expected grey levels of a linear stretch onto first..255, in integers
// (first 1 where level 0 is kept for no data).
int Stretched(std::int64_t v, std::int64_t low, std::int64_t high, int first = 0) {
  // The two clamps come first, so equal bounds never reach the division. Between them 256 - first
  // levels share the span, rounded down, which keeps the result at 255 or less. With 1000..30000
  // and first 1, the value 15500 gives 1 + 14500 * 255 / 29000 = 1 + 127 = 128.
  if (v <= low) return first;
  if (v >= high) return 255;
  return first + static_cast<int>((v - low) * (256 - first) / (high - low));
}

TEST(ImporterTest, SixteenBitThinnedWithNodataPercentilesAndRange) {
  TempDir dir;
  // Values up to 40000 with a no-data stripe every 50th column.
  auto value = [](int, int x, int y) -> double {
    // Adding 100 keeps valid values clear of 0, so 0 occurs in the stripe columns alone and can be
    // told apart from data below.
    return x % 50 == 0 ? 0 : (x * 31 + y * 17) % 40000 + 100;
  };
  const std::string in = WriteRaster(
      dir.file("wide.tif"),
      [] {
        RasterLayout layout = Layout(1100, 900, 1, GDT_UInt16);
        layout.nodata = 0.0;
        return layout;
      }(),
      value);
  const RunResult run = Import({in, "-o", dir.path().string(), "--line", "11", "--column", "21",
                                "--weed", "2", "--prefix", "pct"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The sampled values and their nearest-rank 2 % and 98 % percentiles. The
  // cut-out holds no-data pixels: they alone are 0, valid data 1..255.
  std::vector<std::int64_t> sampled, valid;
  // Lines outside, columns inside: sampled then has the same order as plane.cells and can be
  // compared by index. Percentiles are taken over these thinned pixels, not over the whole raster.
  for (int y0 = 0; y0 < kBandHeight; ++y0)
    for (int x0 = 0; x0 < kBandWidth; ++x0) {
      const auto v = static_cast<std::int64_t>(value(1, 20 + 2 * x0, 10 + 2 * y0));
      sampled.push_back(v);
      if (v != 0) valid.push_back(v);
    }
  std::sort(valid.begin(), valid.end());
  const auto n = static_cast<std::int64_t>(valid.size());
  // The nearest rank is the percentage of n rounded up; adding 99 before dividing by 100 does that
  // in integers, and - 1 turns the rank into an index. Twenty of the 512 sampled columns are
  // stripes, so n = 204800 - 8000 = 196800 and the 2 % rank is 3936, at index 3935.
  const std::int64_t low = valid[(2 * n + 99) / 100 - 1];
  const std::int64_t high = valid[(98 * n + 99) / 100 - 1];
  // With equal bounds the stretch would collapse to one level and the comparison below would prove
  // little.
  ASSERT_LT(low, high);
  const BandFile p = Read(dir.file("pct_band1.dat"));
  for (std::size_t i = 0; i < sampled.size(); ++i)
    ASSERT_EQ(p.plane.cells[i], sampled[i] == 0 ? 0 : Stretched(sampled[i], low, high, 1)) << i;
  EXPECT_EQ(p.fields.BeginFirst, "11  ");
  EXPECT_EQ(p.fields.BeginSecond, "21  ");
  EXPECT_EQ(p.fields.Weed, "2   ");

  // The explicit range replaces the percentiles: values up to 1000 become level 1 and those from
  // 30000 become 255. The different prefix keeps the first run's file from being in the way, so
  // --force is not needed.
  const RunResult ranged = Import({in, "-o", dir.path().string(), "--line", "11", "--column", "21",
                                   "--weed", "2", "--prefix", "lin", "--range", "1000,30000"});
  ASSERT_EQ(ranged.status, 0) << ranged.err;
  const BandFile r = Read(dir.file("lin_band1.dat"));
  for (std::size_t i = 0; i < sampled.size(); ++i)
    ASSERT_EQ(r.plane.cells[i], sampled[i] == 0 ? 0 : Stretched(sampled[i], 1000, 30000, 1)) << i;
}

// The layout declares no nodata value, so NaN has to be recognised by itself. The raster is
// exactly 512 x 400, hence cell x shows image column x - 1, and the five cells checked cover NaN
// and the four data values.
TEST(ImporterTest, FloatDataNanIsNodata) {
  TempDir dir;
  const std::string in =
      WriteRaster(dir.file("refl.tif"), Layout(512, 400, 1, GDT_Float32),
                  [](int, int x, int) { return x == 0 ? std::nan("") : (x % 4) * 0.25; });
  const RunResult run = Import({in, "-o", dir.path().string(), "--range", "0,1"});
  ASSERT_EQ(run.status, 0) << run.err;
  const BandFile f = Read(dir.file("refl_band1.dat"));
  // NaN is no data: level 0 for it alone, valid data 1 + floor(v * 255).
  EXPECT_EQ(f.plane.at(1, 1), 0);    // NaN
  EXPECT_EQ(f.plane.at(2, 1), 64);   // 0.25
  EXPECT_EQ(f.plane.at(3, 1), 128);  // 0.5
  EXPECT_EQ(f.plane.at(4, 1), 192);  // 0.75
  EXPECT_EQ(f.plane.at(5, 1), 1);    // 0
}

// Three sources of header facts in turn: a Landsat file name, then GDAL metadata and band
// descriptions, then command-line options. The last run repeats the second raster to show that
// options replace what the metadata gave.
TEST(ImporterTest, HeaderFromLandsatNameMetadataAndOptions) {
  TempDir dir;
  const Level flat = [](int, int, int) { return 1000; };
  const std::string landsat =
      WriteRaster(dir.file("LC09_L2SP_214065_20230512_20230514_02_T1_SR_B4.TIF"),
                  Layout(520, 410, 1, GDT_UInt16), flat);
  RunResult run = Import({landsat, "-o", dir.path().string(), "--prefix", "ls"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The band number in the output name comes from _B4 in the raster's name, although the raster
  // itself holds a single band, number 1.
  BandFile f = Read(dir.file("ls_band4.dat"));
  EXPECT_EQ(f.fields.Satellite, "LANDSAT9");
  EXPECT_EQ(f.fields.Sensor, "OLI_TIRS");
  // Of the two dates in the name the first one is taken, shortened to yymmdd and padded to seven
  // characters.
  EXPECT_EQ(f.fields.CaptureDate, "230512 ");
  EXPECT_EQ(f.fields.PathRow, "214/065  ");
  EXPECT_EQ(f.fields.Band, "4   ");
  EXPECT_EQ(f.fields.BeginFirst, "6   ");   // (410 - 400) / 2 + 1
  EXPECT_EQ(f.fields.BeginSecond, "5   ");  // (520 - 512) / 2 + 1
  // A constant band has both percentiles equal: every valid pixel is 0.
  EXPECT_EQ(*std::max_element(f.plane.cells.begin(), f.plane.cells.end()), 0);

  // Metadata in a plainly named multi-band file; options win over both.
  const std::string plain = WriteRaster(
      dir.file("scene.tif"),
      [] {
        RasterLayout layout = Layout(512, 400, 3);
        layout.metadata = {{"SPACECRAFT_NAME", "Sentinel-2A"},
                           {"PRODUCT_START_TIME", "2020-08-14T13:12:51.024Z"}};
        // A label is read from the start of a description: "B8A, central wavelength 865 nm" gives
        // 8A. The third text contains no band name, so that band falls back to its position, 3.
        layout.band_descriptions = {"B4", "B8A, central wavelength 865 nm", "water mask"};
        return layout;
      }(),
      Pattern);
  // --path-row supplies a fact the metadata lacks, while satellite and date still come from the
  // metadata.
  run = Import({plain, "-o", dir.path().string(), "--path-row", "T23MKT", "--bands", "1,2,3"});
  ASSERT_EQ(run.status, 0) << run.err;
  f = Read(dir.file("scene_band8A.dat"));
  EXPECT_EQ(f.fields.Satellite, "S2A     ");
  EXPECT_EQ(f.fields.Sensor, "MSI     ");
  EXPECT_EQ(f.fields.CaptureDate, "200814 ");
  EXPECT_EQ(f.fields.PathRow, "T23MKT   ");
  EXPECT_EQ(Read(dir.file("scene_band4.dat")).fields.Band, "4   ");
  EXPECT_EQ(Read(dir.file("scene_band3.dat")).fields.Band, "3   ");  // no band name: its number

  // An empty --sensor is a value too: it blanks the field instead of letting MSI from the metadata
  // through. --band-labels changes both the Band field and the output name.
  run = Import({plain, "-o", dir.path().string(), "--prefix", "o", "--bands", "2", "--satellite",
                "SENTINEL-2A", "--sensor", "", "--date", "unknown", "--band-labels", "NIR"});
  ASSERT_EQ(run.status, 0) << run.err;
  f = Read(dir.file("o_bandNIR.dat"));
  EXPECT_EQ(f.fields.Satellite, "SENTINEL");  // cut to its 8 characters
  EXPECT_EQ(f.fields.Sensor, "        ");
  EXPECT_EQ(f.fields.CaptureDate, "unknown");
  EXPECT_EQ(f.fields.Band, "NIR ");
  // A text too long for its field is shortened with a warning on err; the run still succeeds and
  // the file is written.
  EXPECT_NE(run.err.find("Satellite does not fit"), std::string::npos) << run.err;
}

// Every case must fail with status 1, print one line that begins with the program and the file
// concerned, and leave the output folder empty. Wrong command lines are a separate kind of
// failure, with status 2.
TEST(ImporterTest, ErrorsNameTheFileAndWriteNothing) {
  TempDir dir;
  const std::string stack = WriteRaster(dir.file("stack.tif"), Layout(600, 500, 2), Pattern);
  const std::string wide16 = WriteRaster(dir.file("w16.tif"), Layout(512, 400, 1, GDT_UInt16),
                                         [](int, int x, int) { return x; });
  const std::string small = WriteRaster(dir.file("small.tif"), Layout(300, 300), Pattern);
  const std::string text = testing::WriteBytes(dir.file("notes.txt"), "not an image\n");
  const std::string missing = dir.file("missing.tif");
  const std::string a_file = text;
  const std::string out = dir.file("out");
  // Made beforehand so that it can be listed after each case. The cases share it, since a failed
  // run must leave it as empty as it was.
  std::filesystem::create_directory(out);
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the file the message must name
  };
  // The raster called stack is 600 x 500 with two bands. Thinning by 2 would need 1023 x 799
  // pixels, and the 300 x 300 image is too small even at step 1. The case with the same input
  // twice fails because both would produce the same output name.
  const Case cases[] = {
      {{missing, "-o", out}, missing},
      {{text, "-o", out}, text},
      {{stack, "-o", out, "--bands", "3"}, stack},
      {{stack, "-o", out, "--line", "102", "--column", "1"}, stack},  // 102 + 399 > 500
      {{stack, "-o", out, "--line", "1", "--column", "90"}, stack},   // 90 + 511 > 600
      {{stack, "-o", out, "--weed", "2"}, stack},
      {{small, "-o", out}, small},
      {{wide16, "-o", out, "--scale", "none"}, wide16},
      {{stack, "-o", a_file}, a_file},
      {{stack, stack, "-o", out}, dir.file("out") + "/stack_band1.dat"},  // both write it
      // The second input fails: the first one is not written either.
      {{wide16, stack, "-o", out, "--bands", "2"}, wide16},
  };
  for (const auto& c : cases) {
    const RunResult run = Import(c.args);
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(run.status, 1) << line;
    // Counting line ends catches a second message, for instance one printed by a library on top of
    // the importer's own.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // rfind with position 0 can match at the start only, so this is a starts-with test; the reason
    // after the file name is left open.
    EXPECT_EQ(run.err.rfind("quelvo-import: " + c.named + ": ", 0), 0u) << run.err;
    EXPECT_TRUE(FolderListing(out).empty()) << line;
  }
  // --weed zero is not a number, so the command line is refused although the raster exists.
  EXPECT_EQ(Import({"--weed", "zero", stack}).status, 2);
}

// Without --force an existing file is an error and keeps its bytes; with it the file becomes a
// complete band file. Both outcomes are checked on the contents, not on the status alone.
TEST(ImporterTest, ExistingOutputRefusedUnlessForced) {
  TempDir dir;
  const std::string in = WriteRaster(dir.file("img.tif"), Layout(), Pattern);
  const std::string target = testing::WriteBytes(dir.file("img_band1.dat"), "keep me");
  RunResult run = Import({in, "-o", dir.path().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quelvo-import: " + target + ": exists (use --force to replace it)\n");
  EXPECT_EQ(Contents(target), "keep me");
  run = Import({in, "-o", dir.path().string(), "--force"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read(target).plane.at(1, 1), Pattern(1, 44, 50));
  // The exact listing also proves that replacing the file leaves no temporary file beside it.
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"img.tif", "img_band1.dat"}));
}

TEST(ImporterTest, UnwritableFolder) {
  // Permission bits do not stop root, so the import would succeed and the test would fail for no
  // fault of the importer, as it might in a container.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  TempDir dir;
  const std::string in = WriteRaster(dir.file("img.tif"), Layout(), Pattern);
  const std::string out = dir.file("ro");
  std::filesystem::create_directory(out);
  // Replaces the folder's permissions with read and search for the owner: it can be entered and
  // listed, but no file can be created in it.
  std::filesystem::permissions(
      out, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const RunResult run = Import({in, "-o", out});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("quelvo-import: " + out + ": ", 0), 0u) << run.err;
}

// The two flags are independent: --quiet shortens out to the bare file name, yet --progress still
// reports on err.
TEST(ImporterTest, ProgressOnlyWhenAsked) {
  TempDir dir;
  const std::string in = WriteRaster(dir.file("img.tif"), Layout(), Pattern);
  RunResult run = Import({in, "-o", dir.path().string(), "--prefix", "quiet"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  run = Import({in, "-o", dir.path().string(), "--prefix", "loud", "--progress", "--quiet"});
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("img.tif band 1: 100%\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, dir.file("loud_band1.dat") + "\n");
}

// Help goes to out with status 0. The reversed range is refused while the command line is read:
// x.tif does not exist, but the status is 2 and the message is about --range.
TEST(ImporterTest, HelpAndUsage) {
  const RunResult help = Import({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Sentinel-2"), std::string::npos);
  const RunResult bad = Import({"--range", "9,1", "x.tif"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "quelvo-import: --range: MIN must be less than MAX (see --help)\n");
}

// 8-bit values 1..255, none 0.
double NonZero(int, int x, int y) {
  // The remainder is 0..254, so 1 is the lowest value. In the --fit tests a cell of level 0 can
  // therefore only be one without an image pixel, never a dark pixel.
  return 1 + (x * 7 + y * 13) % 255;
}

// Missing folders are created along the whole path, but only for an import that succeeds.
TEST(ImporterTest, MissingNestedOutputFolderIsMade) {
  TempDir dir;
  const std::string in = WriteRaster(dir.file("img.tif"), Layout(), Pattern);
  const std::string out = dir.file("lesson/recife/bands");
  RunResult run = Import({in, "-o", out, "--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, out + "/img_band1.dat\n");
  EXPECT_EQ(Read(out + "/img_band1.dat").plane.at(1, 1), Pattern(1, 44, 50));
  // A file in the way stays an error; a failed import makes no folder.
  const std::string file = testing::WriteBytes(dir.file("notes.txt"), "x");
  // The output path runs through a regular file. The message names the folder asked for and also
  // the part of the path that blocks it.
  run = Import({in, "-o", file + "/bands"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quelvo-import: " + file + "/bands: cannot be the output folder: " + file +
                         " is in the way and is not a folder\n");
  // The raster has one band, so asking for band 2 fails. The listing below shows that not even the
  // parent folder "other" was left behind.
  run = Import({in, "-o", dir.file("other/bands"), "--bands", "2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(FolderListing(dir.path()),
            (std::vector<std::string>{"img.tif", "lesson", "notes.txt"}));
}

// The step is the smallest that fits both sides into 512 x 400 cells: 2000 lines need 5, and 7000
// columns need 14. The shown cells are centred, and what is left around them is no data, as in
// 204800 - 400 * 400 = 44800 cells.
TEST(ImporterTest, FitShowsTheWholeImageCentredWithNoDataAround) {
  TempDir dir;
  struct Case {
    int width, height, step;
    long long first_line, first_column;  // of cell [1][1], 0-based
    std::string out;                     // after the file name
    std::string begin_first, begin_second;
  };
  // The 2000 x 2000 image leaves 56 cells free on each side, or 280 pixels. The samples span 399 *
  // 5 + 1 = 1996 pixels, and half of the 4 left over shifts them by 2, so the first column is -280
  // + 2 = -278. The 7000 x 300 image gives 6 cells of 14 less 6 pixels, or -78, and 189 cells of
  // 14 less 2 pixels, or -2644.
  const Case cases[] = {
      {2000, 2000, 5, 2, -278,
       "  --fit: thinning step 5 shows the 2000 x 2000 image in 400 x 400 cells\n"
       "  levels: 8-bit values unchanged (1..251)\n"
       "  no data: 44800 pixels (44800 beyond the image) -> level 0\n",
       "3   ", "-277"},
      {7000, 300, 14, -2644, -78,
       "  --fit: thinning step 14 shows the 7000 x 300 image in 500 x 22 cells\n"
       "  levels: 8-bit values unchanged (1..255)\n"
       "  no data: 193800 pixels (193800 beyond the image) -> level 0\n"
       "  header: BeginFirst left blank (-2643 does not fit its 4 characters)\n",
       "    ", "-77 "},
  };
  for (const auto& c : cases) {
    const std::string name = "fit" + std::to_string(c.width);
    const std::string in = WriteRaster(dir.file(name + ".tif"), Layout(c.width, c.height), NonZero);
    const RunResult run = Import({in, "-o", dir.path().string(), "--fit"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, dir.file(name + "_band1.dat") + "\n" + c.out);
    const BandFile f = Read(dir.file(name + "_band1.dat"));
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x) {
        const long long column = c.first_column + (x - 1) * c.step;
        const long long line = c.first_line + (y - 1) * c.step;
        // Starts may be negative, so cells before the image need the same test as cells past its
        // end.
        const bool inside = column >= 0 && column < c.width && line >= 0 && line < c.height;
        ASSERT_EQ(f.plane.at(x, y),
                  inside ? NonZero(1, static_cast<int>(column), static_cast<int>(line)) : 0)
            << c.width << ": " << x << "," << y;
      }
    EXPECT_EQ(f.fields.BeginFirst, c.begin_first);
    EXPECT_EQ(f.fields.BeginSecond, c.begin_second);
    // The step is padded to the field's four characters: three blanks after one digit, two after
    // two digits.
    EXPECT_EQ(f.fields.Weed, std::to_string(c.step) + (c.step < 10 ? "   " : "  "));
  }
}

// The window chooses the step and the centring, but does not mask the picture: cells around it
// still show the image wherever it has pixels.
TEST(ImporterTest, FitWindowAtLineAndColumn) {
  TempDir dir;
  const std::string in = WriteRaster(dir.file("wide.tif"), Layout(3000, 1000), NonZero);
  struct Case {
    std::vector<std::string> args;
    std::string summary;
    long long first_line, first_column, step;
    std::string begin_first, begin_second;
  };
  // In the second case 1000 x 500 pixels at step 2 fill 500 x 250 cells; the 6 free columns and 75
  // free lines on each side move the start back by 12 and 150 pixels, from 2000 and 500 to 1988
  // and 350. In the third, 160 free lines of step 5 give 300 - 800 + 2 = -498, which is 300 - 798.
  const Case cases[] = {
      {{"--line", "101", "--column", "201", "--size", "1024,800"},
       "  --fit: thinning step 2 shows the 1024 x 800 window at line 101, column 201 in 512 x 400 "
       "cells\n",
       100,
       200,
       2,
       "101 ",
       "201 "},
      // The rest of the image from there: 1000 x 500 pixels.
      {{"--line", "501", "--column", "2001"},
       "  --fit: thinning step 2 shows the 1000 x 500 window at line 501, column 2001 in 500 x "
       "250 cells\n",
       350,
       1988,
       2,
       "351 ",
       "1989"},
      // A window centred on the image.
      {{"--size", "2560,400"},
       "  --fit: thinning step 5 shows the 2560 x 400 window at line 301, column 221 in 512 x 80 "
       "cells\n",
       300 - 798,
       220 + 2,
       5,
       "-497",
       "223 "},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string prefix = "w";  // step by step: "w" + ... sets off GCC 12's -Wrestrict
    prefix += std::to_string(++n);
    std::vector<std::string> args = {in, "-o", dir.path().string(), "--fit", "--prefix", prefix};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = Import(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    const BandFile f = Read(dir.file(prefix + "_band1.dat"));
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x) {
        const long long column = c.first_column + (x - 1) * c.step;
        const long long line = c.first_line + (y - 1) * c.step;
        // Tests against the whole 3000 x 1000 image and not against the window, since the
        // surroundings of the window are shown as well.
        const bool inside = column >= 0 && column < 3000 && line >= 0 && line < 1000;
        ASSERT_EQ(f.plane.at(x, y),
                  inside ? NonZero(1, static_cast<int>(column), static_cast<int>(line)) : 0)
            << prefix << ": " << x << "," << y;
      }
    EXPECT_EQ(f.fields.BeginFirst, c.begin_first) << prefix;
    EXPECT_EQ(f.fields.BeginSecond, c.begin_second) << prefix;
  }
  // A window with no pixel in the image is refused; --fit chooses the step.
  RunResult run =
      Import({in, "-o", dir.path().string(), "--fit", "--line", "1001", "--column", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quelvo-import: " + in +
                         ": line 1001, column 1 lies outside the image of 3000 x 1000 pixels\n");
  run = Import({in, "-o", dir.path().string(), "--fit", "--weed", "2"});
  EXPECT_EQ(run.status, 2);
  // Three files for the three cases that worked: neither of the two refused runs wrote one.
  EXPECT_EQ(FolderListing(dir.path()),
            (std::vector<std::string>{"w1_band1.dat", "w2_band1.dat", "w3_band1.dat", "wide.tif"}));
}

// When the cut-out holds no data, valid values are spread over the other 255 levels, so that the
// chosen level means no data alone. When it holds none, all 256 levels go to the data and the
// chosen level is not kept free.
TEST(ImporterTest, NoDataLevelKeptForNoDataAlone) {
  TempDir dir;
  // 16-bit, no data (0) in the 100 leftmost columns.
  auto value = [](int, int x, int y) -> double { return x < 100 ? 0 : 1000 + x * 10 + y; };
  RasterLayout layout = Layout(700, 500, 1, GDT_UInt16);
  layout.nodata = 0.0;
  const std::string in = WriteRaster(dir.file("coast.tif"), layout, value);
  struct Case {
    std::string column, nodata_level;
    bool reserved;  // the cut-out holds no data
    std::string summary;
  };
  // Column 89 starts 12 columns before the data begins, which gives 12 * 400 = 4800 no-data
  // pixels. Column 101 is the first with data, so the same raster then has none in the cut-out.
  const Case cases[] = {
      {"89", "0", true,
       "  stretch: 2000 -> 1, 8000 -> 255 (--range)\n"
       "  no data: 4800 pixels -> level 0, kept for no data alone (valid data 1..255)\n"},
      {"101", "0", false, "  stretch: 2000 -> 0, 8000 -> 255 (--range)\n  no data: none\n"},
      {"89", "255", true,
       "  stretch: 2000 -> 0, 8000 -> 254 (--range)\n"
       "  no data: 4800 pixels -> level 255, kept for no data alone (valid data 0..254)\n"},
      {"89", "100", true,
       "  stretch: 2000 -> 0, 8000 -> 255 (--range)\n"
       "  no data: 4800 pixels -> level 100, kept for no data alone (valid data the other 255 "
       "levels)\n"},
      {"101", "100", false, "  stretch: 2000 -> 0, 8000 -> 255 (--range)\n  no data: none\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string prefix = "n";  // step by step: "n" + ... sets off GCC 12's -Wrestrict
    prefix += std::to_string(++n);
    const RunResult run =
        Import({in, "-o", dir.path().string(), "--prefix", prefix, "--line", "1", "--column",
                c.column, "--range", "2000,8000", "--nodata-level", c.nodata_level});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir.file(prefix + "_band1.dat") + "\n" + c.summary);
    const int nodata_level = std::stoi(c.nodata_level);
    const BandFile f = Read(dir.file(prefix + "_band1.dat"));
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x) {
        const auto v = static_cast<std::int64_t>(value(1, std::stoi(c.column) - 1 + x - 1, y - 1));
        int want = nodata_level;
        if (v != 0) {
          // Over 255 levels skipping the no-data level, or over all 256.
          const int levels = c.reserved ? 255 : 256;
          want = v <= 2000   ? 0
                 : v >= 8000 ? levels - 1
                             : static_cast<int>((v - 2000) * levels / 6000);
          // Closes the gap by moving up the levels from the reserved one on. The value 5000 gives
          // 3000 * 255 / 6000 = 127: with level 100 reserved it becomes 128, with 255 reserved it
          // stays 127. With 0 reserved the whole range moves to 1..255.
          if (c.reserved && want >= nodata_level) ++want;
        }
        ASSERT_EQ(f.plane.at(x, y), want) << prefix << ": " << x << "," << y;
      }
    // The header's text is the same whatever the levels.
    EXPECT_EQ(f.fields.Band, "1   ");
    EXPECT_EQ(f.fields.BeginSecond, FitField(c.column, 4));
  }
  // Levels are 0..255, so 256 is refused as a wrong command line.
  EXPECT_EQ(Import({in, "--nodata-level", "256"}).status, 2);
}

TEST(ImporterTest, SummaryOfEachBandAndWarningOfConstantBands) {
  TempDir dir;
  // Values 0..511 along the line, 0 is no data: the 2 % and 98 % of the
  // 511 x 400 valid pixels are 11 and 501.
  RasterLayout layout = Layout(512, 400, 1, GDT_UInt16);
  layout.nodata = 0.0;
  // Each value 1..511 fills one column of 400 pixels. The 2 % rank is 4088 of 204400, which falls
  // in the 11th column of values, and the 98 % rank is 200312, which falls in the 501st.
  const std::string ramp =
      WriteRaster(dir.file("ramp.tif"), layout, [](int, int x, int) { return x; });
  RunResult run = Import({ramp, "-o", dir.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, dir.file("ramp_band1.dat") + "\n" +
                         "  stretch: 11 -> 1, 501 -> 255 (percentiles 2 and 98 of 204400 valid "
                         "pixels)\n"
                         "  no data: 400 pixels -> level 0, kept for no data alone (valid data "
                         "1..255)\n");
  const BandFile f = Read(dir.file("ramp_band1.dat"));
  EXPECT_EQ(f.plane.at(1, 1), 0);
  EXPECT_EQ(f.plane.at(12, 1), 1);     // 11
  EXPECT_EQ(f.plane.at(13, 1), 1);     // 12: floor(1 * 255 / 490) = 0, plus 1
  EXPECT_EQ(f.plane.at(14, 1), 2);     // 13: floor(2 * 255 / 490) = 1, plus 1
  EXPECT_EQ(f.plane.at(502, 1), 255);  // 501

  // A band of one level only is a trap in class: warned of, also with --quiet.
  RasterLayout all_nodata = layout;
  // No nodata value is declared here: in the "nan" case the pixels are no data only because they
  // are NaN.
  RasterLayout floats = Layout(512, 400, 1, GDT_Float32);
  RasterLayout plain = Layout(512, 400, 1, GDT_UInt16);
  struct Case {
    std::string name;
    RasterLayout layout;
    Level value;
    std::string why;
  };
  const Case cases[] = {
      {"empty", all_nodata, [](int, int, int) { return 0.0; },
       "every pixel is level 0 (no valid pixel: all no data)"},
      {"nan", floats, [](int, int, int) { return std::nan(""); },
       "every pixel is level 0 (no valid pixel: all no data)"},
      {"flat", plain, [](int, int, int) { return 1000.0; },
       "every pixel is level 0 (every valid pixel has the value 1000)"},
      // No data on the left: 0 for it, 1 for the one value.
      {"edge", all_nodata, [](int, int x, int) { return x < 10 ? 0.0 : 1000.0; },
       "every valid pixel is level 1 (every valid pixel has the value 1000)"},
  };
  for (const auto& c : cases) {
    const std::string in = WriteRaster(dir.file(c.name + ".tif"), c.layout, c.value);
    run = Import({in, "-o", dir.path().string(), "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string out = dir.file(c.name + "_band1.dat");
    EXPECT_EQ(run.out, out + "\n");
    // Comparing the whole of err shows that the warning is the only message. The status is still 0
    // and the file is written: a flat band is legal.
    EXPECT_EQ(run.err, "quelvo-import: warning: " + out + ": " + c.why + "\n");
  }
}

// Overwrites the start of every block of band with bytes no decoder accepts.
void CorruptBand(const std::string& path, int band) {
  GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
  ASSERT_NE(ds, nullptr);
  GDALRasterBandH h = GDALGetRasterBand(ds, band);
  int block_x = 0, block_y = 0;
  GDALGetBlockSize(h, &block_x, &block_y);
  std::vector<long long> offsets;
  // Walks the blocks from top to bottom. The horizontal index is fixed at 0, which suffices for
  // strips as wide as the image. The "TIFF" metadata domain of the driver gives each block's byte
  // offset in the file.
  for (int y = 0; y * block_y < GDALGetRasterYSize(ds); ++y) {
    const std::string key = "BLOCK_OFFSET_0_" + std::to_string(y);
    const char* offset = GDALGetMetadataItem(h, key.c_str(), "TIFF");
    ASSERT_NE(offset, nullptr) << key;
    offsets.push_back(std::stoll(offset));
  }
  // GDAL lets go of the file before its bytes are changed behind its back; the importer opens it
  // afresh afterwards.
  GDALClose(ds);
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  for (long long offset : offsets) {
    file.seekp(offset);
    // The low half of a zlib stream's first byte must name method 8, and 0xFF has 15 there, so
    // decoding fails at once instead of giving wrong pixels.
    file.write("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);
  }
}

// Bands 1 and 2 are readable and only the third fails. Even with --force, the existing
// stack_band1.dat must keep its bytes, and no second file or new folder may appear.
TEST(ImporterTest, ALaterBandFailingLeavesNothingBehind) {
  TempDir dir;
  RasterLayout layout = Layout(600, 500, 3);
  // Band interleaving gives each band its own blocks; with pixels interleaved, damaging band 3
  // would damage the others as well. Compression is needed for the damage to be noticed, as raw
  // bytes would simply be read as pixels.
  layout.creation_options = {"COMPRESS=DEFLATE", "INTERLEAVE=BAND"};
  const std::string in = WriteRaster(dir.file("stack.tif"), layout, Pattern);
  CorruptBand(in, 3);
  const std::string kept = testing::WriteBytes(dir.file("stack_band1.dat"), "keep me");
  // Once into a folder that holds an earlier file, once into nested folders that do not exist yet.
  // The listing afterwards is the same for both.
  for (const std::string& out : {dir.path().string(), dir.file("new/nested")}) {
    const RunResult run = Import({in, "-o", out, "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("quelvo-import: " + in + ": cannot read band 3 (", 0), 0u) << run.err;
    // Output files are listed on out, so nothing may be named there when none was put in place.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FolderListing(dir.path()),
              (std::vector<std::string>{"stack.tif", "stack_band1.dat"}));
    EXPECT_EQ(Contents(kept), "keep me");
  }
  // The readable bands import.
  const RunResult run = Import({in, "-o", dir.path().string(), "--force", "--bands", "1,2", "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read(kept).plane.at(1, 1), Pattern(1, 44, 50));
  EXPECT_EQ(Read(dir.file("stack_band2.dat")).plane.at(1, 1), Pattern(2, 44, 50));
}

// Inputs that are not regular files are refused with a reason of their own, and without blocking:
// opening a pipe for reading would wait until somebody writes to it.
TEST(ImporterTest, OnlyFilesAreRead) {
  TempDir dir;
  const std::string fifo = dir.file("pipe.tif");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string loop = dir.file("loop.tif");
  // Two links that point at each other, so following either one never reaches a file.
  std::filesystem::create_symlink(dir.file("loop2.tif"), loop);
  std::filesystem::create_symlink(loop, dir.file("loop2.tif"));
  const std::string dangling = dir.file("gone.tif");
  std::filesystem::create_symlink(dir.file("nothing.tif"), dangling);
  const std::string folder = dir.file("folder");
  std::filesystem::create_directory(folder);
  struct Case {
    std::string input, why;
  };
  const Case cases[] = {
      {fifo, "is a named pipe (FIFO), not a file; give an image file"},
      {loop, "cannot be opened: its symbolic links form a loop"},
      {dangling, "is a symbolic link to a file that does not exist"},
      {folder, "is a folder GDAL does not read as a raster; give an image file in it"},
      {"/dev/null", "is a device, not a file; give an image file"},
      {dir.file("missing.tif"), "No such file or directory"},
  };
  // Should the pipe ever be opened, a writer set free after 5 s ends the
  // wait instead of hanging the tests.
  std::atomic<bool> done{false};
  // Polls 100 times at 50 ms, about 5 s, and gives up early once done is set. The flag is atomic
  // because the test thread sets it while this one reads it.
  std::thread guard([&] {
    for (int i = 0; i < 100 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (done) return;
    // Opening the write end releases a reader that is stuck in open. With O_NONBLOCK the call
    // fails instead of waiting when there is no reader, so the guard cannot hang itself.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = Import({c.input, "-o", dir.file("out")});
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(run.status, 1) << c.input;
    EXPECT_EQ(run.err, "quelvo-import: " + c.input + ": " + c.why + "\n");
    // The limit lies below the guard's 5 s: an importer that did wait on the pipe would be
    // released, but would still fail here.
    EXPECT_LT(seconds.count(), 2.0) << c.input;
  }
  // Set before join, so the guard ends at its next poll and the test does not have to sit out the
  // 5 s.
  done = true;
  guard.join();
  EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}

// The first name is Latin-1, whose bytes E3 and ED are not valid UTF-8 where they stand; the
// second is proper UTF-8 and must pass unchanged. Only the output name is mended: the raster is
// still opened by its original bytes.
TEST(ImporterTest, FileNamesAreValidUtf8) {
  TempDir dir;
  const std::string latin1 = WriteRaster(dir.file("S\xE3o_Lu\xEDs.tif"), Layout(), Pattern);
  const std::string utf8 = WriteRaster(dir.file("S\xC3\xA3o.tif"), Layout(), Pattern);
  RunResult run = Import({latin1, utf8, "-o", dir.path().string(), "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string mended = dir.file("S_o_Lu_s_band1.dat");
  EXPECT_EQ(run.out, mended + "\n" + dir.file("S\xC3\xA3o_band1.dat") + "\n");
  // The warning appears although -q is given, and only for the file whose name was changed.
  EXPECT_EQ(run.err, "quelvo-import: warning: " + mended +
                         ": the file name was not valid UTF-8; each bad byte is written as _\n");
  EXPECT_EQ(Read(mended).plane.at(1, 1), Pattern(1, 44, 50));
  // Four lone continuation bytes, each replaced by one underscore; the fifth underscore in the
  // expected name belongs to "_band1".
  run = Import({utf8, "-o", dir.path().string(), "-q", "--prefix", "\x93\x8C\x8B\x9E"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir.file("_____band1.dat") + "\n");
}

// A hand-made little-endian TIFF of one uncompressed 8-bit strip that claims
// width x height pixels, with only 4 KB of them in the file.
std::string WriteClaimingTiff(const std::string& path, std::uint32_t width, std::uint32_t height) {
  // The lengths are passed because the texts contain zero bytes, at which a plain C string would
  // end. The second part places the directory at offset 8, directly after this header.
  std::string bytes = std::string("II*\0", 4) + std::string("\x08\0\0\0", 4);
  // Writes the low byte first, as the "II" mark promises: put(258, 2) appends 02 01.
  auto put = [&bytes](std::uint32_t v, int size) {
    for (int k = 0; k < size; ++k) bytes.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
  };
  // The tags are in ascending order, as TIFF requires. The 0 beside 273, the strip's offset, is a
  // placeholder that the loop replaces with data_at.
  const std::uint32_t entries[][3] = {
      // tag, type (3 short, 4 long), value
      {256, 4, width}, {257, 4, height}, {258, 3, 8},      {259, 3, 1},    {262, 3, 1},
      {273, 4, 0},     {277, 3, 1},      {278, 4, height}, {279, 4, 4096},
  };
  // The header, the entry count, nine entries of 12 bytes and the link to the next directory: 8 +
  // 2 + 108 + 4 = 122, where the pixel bytes begin.
  const std::uint32_t data_at = 8 + 2 + 12 * std::size(entries) + 4;
  put(std::size(entries), 2);
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(1, 4);
    // Writing four bytes is right for short values too: in little-endian order a short lies in the
    // first two bytes of the value field and the rest is zero.
    put(e[0] == 273 ? data_at : e[2], 4);
  }
  // A zero link says that no further directory follows.
  put(0, 4);
  bytes.append(4096, '\x55');
  return testing::WriteBytes(path, bytes);
}

// Images that once gave nothing, a wrong picture or a crash: each gives its
// pixels as levels, or a one-line reason naming it.
TEST(ImporterTest, HardImagesGiveTheirPixelsOrAClearReason) {
  TempDir dir;
  RasterLayout signed_bytes = Layout(512, 400);
  signed_bytes.creation_options = {"PIXELTYPE=SIGNEDBYTE"};
  RasterLayout paletted = Layout(512, 400);
  // WriteRaster then gives the band a grey colour table, while the stored numbers stay those of
  // Pattern.
  paletted.palette = true;
  // Signed values -128..127 along the line, stored as their bit patterns.
  const Level signed_value = [](int, int x, int) { return (x % 256 + 128) % 256; };
  // Every fifth column is infinite, with the sign alternating. Of columns 0..511 that is 103, or
  // 103 * 400 = 41200 pixels, the count expected in the summary.
  const Level infinities = [](int, int x, int) {
    return x % 10 == 0 ? HUGE_VAL : x % 10 == 5 ? -HUGE_VAL : static_cast<double>(x);
  };
  struct Case {
    std::string name;
    RasterLayout layout;
    Level value;
    std::vector<std::string> args;
    int status;
    std::string out;                         // a part of stdout
    std::string err;                         // a part of stderr ("" for none at all)
    std::function<int(int x, int y)> level;  // expected at cell (x, y), 1-based; may be null
  };
  const Case cases[] = {
      // --fit on images thinner than the thinning step: the middle pixel of
      // the thin side is in the middle cell.
      {"thin7000x13",
       Layout(7000, 13),
       NonZero,
       {"--fit"},
       0,
       "shows the 7000 x 13 image in 500 x 1 cells",
       "",
       [](int x, int y) {
         // The image fills 500 of the 512 columns, so 6 cells stay empty on the left and x = 7
         // shows column 6. Its 13 lines take one cell, in the middle row, 200, which shows the
         // middle line, 6 counted from 0.
         return y == 200 && x >= 7 && x <= 506 ? NonZero(1, (x - 7) * 14 + 6, 6) : 0;
       }},
      {"thin600x1", Layout(600, 1), NonZero, {"--fit"}, 0, "in 300 x 1 cells", "", nullptr},
      {"thin1x20000", Layout(1, 20000), NonZero, {"--fit"}, 0, "in 1 x 400 cells", "", nullptr},
      {"thin20000x1", Layout(20000, 1), NonZero, {"--fit"}, 0, "in 500 x 1 cells", "", nullptr},
      // Infinities are no data, like NaN: the stretch is over the finite values.
      {"inf",
       Layout(512, 400, 1, GDT_Float32),
       infinities,
       {},
       0,
       "no data: 41200 pixels -> level 0, kept for no data alone",
       "",
       [](int x, int) { return (x - 1) % 5 == 0 ? 0 : -1; }},
      // Signed bytes read as signed and stretched like other signed data.
      {"signed",
       signed_bytes,
       signed_value,
       {"--range", "-128,127"},
       0,
       "stretch: -128 -> 0, 127 -> 255 (--range)",
       "",
       [](int x, int) {
         // Undoes the wrap of the stored byte: cell 1 is -128 and cell 129 is 0. The 256 levels
         // share a span of 255, so 0 gives 128 * 256 / 255 = 128, and the top value is clamped to
         // 255.
         const int v = (x - 1) % 256 - 128;
         return v >= 127 ? 255 : (v + 128) * 256 / 255;
       }},
      {"signedauto",
       signed_bytes,
       signed_value,
       {},
       0,
       "(percentiles 2 and 98 of 204800",
       "",
       nullptr},
      {"signednone",
       signed_bytes,
       signed_value,
       {"--scale", "none"},
       1,
       "",
       "band 1 is Int8 (signed bytes); --scale none needs 8-bit data",
       nullptr},
      // A paletted band keeps its colour numbers, and says so.
      {"palette",
       paletted,
       Pattern,
       {},
       0,
       "levels: 8-bit values unchanged",
       "the band is paletted: its levels are colour numbers of its palette",
       [](int x, int y) { return static_cast<int>(Pattern(1, x - 1, y - 1)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = WriteRaster(dir.file(c.name + ".tif"), c.layout, c.value);
    std::vector<std::string> args = {in, "-o", dir.file("out")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = Import(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    // An empty text is found in any string, so the failing case, which expects nothing in
    // particular on out, passes here.
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    // An empty err in the table is stricter than an empty out: it demands that nothing at all was
    // printed.
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    if (c.status != 0) {
      EXPECT_EQ(run.err.rfind("quelvo-import: " + in + ": ", 0), 0u) << run.err;
      continue;
    }
    const BandFile f = Read(dir.file("out/" + c.name + "_band1.dat"));
    // Counts the cells that are not 0, so an all-blank picture fails even in the cases without a
    // level function.
    int shown = 0;  // cells that show an image pixel (all its values are not 0)
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x) {
        shown += f.plane.at(x, y) != 0;
        if (!c.level) continue;
        const int want = c.level(x, y);
        // A negative result means that the exact level is not checked for this cell; the "inf"
        // case uses it for the finite values, whose levels depend on the percentiles.
        if (want >= 0) {
          ASSERT_EQ(f.plane.at(x, y), want) << x << "," << y;
        }
      }
    EXPECT_GT(shown, 0);
  }
}

// A sparse tiled GeoTIFF of width x height 8-bit pixels, all of them absent
// (read as 0): a few megabytes on the disk for a very wide image.
std::string WriteSparseRaster(const std::string& path, int width, int height) {
  GDALAllRegister();
  // SPARSE_OK lets the driver leave out blocks that were never written. Nothing is written between
  // create and close, so the file holds hardly more than its directory.
  const char* options[] = {"TILED=YES", "BLOCKXSIZE=256", "BLOCKYSIZE=16", "SPARSE_OK=TRUE",
                           nullptr};
  GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), width, height, 1,
                               GDT_Byte, const_cast<char**>(options));
  EXPECT_NE(ds, nullptr) << path;
  GDALClose(ds);
  return path;
}

// The peak a child may reach: the test process it was forked from, the output
// and a fixed working set. AddressSanitizer's shadow memory and quarantine
// raise it; a whole line of such an image would still be gigabytes.
#ifdef __SANITIZE_ADDRESS__
constexpr long kWorkingSetLimitKb = 1024 * 1024;
#else
// In units of 1024 bytes, as Linux reports ru_maxrss, so 300 MB. One line of the 10^9 pixel wide
// image would take more than three times that even at one byte a pixel.
constexpr long kWorkingSetLimitKb = 300 * 1024;
#endif

// Whatever size a header claims, the memory used stays that of the output
// and a fixed working set, and a failure is one line naming the file.
TEST(ImporterTest, HugeImagesNeedNoHugeMemory) {
  TempDir dir;
  struct Case {
    std::string input;
    int status;
    std::string err;  // the start of stderr after the file's name
  };
  const Case cases[] = {
      // Lines of 10^9 pixels in one uncompressed strip, 4 KB of them there.
      {WriteClaimingTiff(dir.file("claims.tif"), 1000000000, 1000000000), 1,
       "cannot read band 1: it is stored in blocks of 1000000000 x 1 pixels"},
      // 2 x 10^8 pixels a line, in small tiles: read a piece at a time.
      {WriteSparseRaster(dir.file("wide.tif"), 200000000, 16), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string err = dir.file("err.txt");
    const auto start = std::chrono::steady_clock::now();
    // The peak memory figure covers a whole process and never falls, so a child process is needed
    // to keep one case's use from showing in the next.
    const auto run = testing::RunInChild([&] {
      // Messages go to a file because a string filled in the child would vanish with the child's
      // memory.
      std::ofstream out(err);
      std::ostringstream ignored;
      // --fit is what makes the wide image importable: it has 16 lines, fewer than the 400 an
      // unfitted cut-out takes.
      return RunImport({c.input, "--fit", "-o", dir.file("out"), "-q"}, ignored, out, false);
    });
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == c.status)
        << testing::StatusText(run.status);
    EXPECT_LT(run.usage.ru_maxrss, kWorkingSetLimitKb);
    EXPECT_LT(seconds.count(), 20.0);
    if (c.status != 0) {
      const std::string message = Contents(err);
      EXPECT_EQ(message.rfind("quelvo-import: " + c.input + ": " + c.err, 0), 0u) << message;
      EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
  }
}

// An import of six bands interrupted part way leaves the earlier six band
// files as they were, or, into a new folder, nothing at all.
TEST(ImporterTest, AnInterruptedImportLeavesTheWholeEarlierSetOrNothing) {
  TempDir dir;
  const std::string in = WriteRaster(dir.file("six.tif"), Layout(600, 500, 6), Pattern);
  const std::string out = dir.file("bands");
  // The earlier set is stretched with --range, the interrupted runs use none. Their files would
  // therefore differ from the earlier ones, and even a single replaced file changes the snapshot.
  ASSERT_EQ(Import({in, "-o", out, "--range", "0,100", "-q"}).status, 0);
  const auto earlier = testing::FolderSnapshot(dir.path());
  ASSERT_EQ(earlier.size(), 8u);  // the raster, the folder and six band files
  // The last three members go unchanged to RunInChild to say where the run is interrupted and by
  // which signal. Each count is below the six bands, so the import is not finished by then.
  struct Case {
    std::string out;
    const char* step;
    std::size_t count;
    int sig;
  };
  const Case cases[] = {
      {out, "placed", 3, SIGINT},
      {out, "written", 4, SIGTERM},
      {dir.file("new/lesson"), "written", 2, SIGINT},
      {dir.file("new/lesson"), "placed", 5, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out + " " + c.step + " " + std::to_string(c.count));
    const auto run = testing::RunInChild(
        [&] {
          std::ostringstream ignored;
          return RunImport({in, "-o", c.out, "--force"}, ignored, ignored, false);
        },
        c.step, c.count, c.sig);
    // If the child had finished before the signal came, the comparison below would say nothing
    // about interruption.
    ASSERT_TRUE(run.interrupted);
    // The child must die of the signal itself rather than exit with a status, so that a calling
    // shell sees an interrupted command.
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.sig)
        << testing::StatusText(run.status);
    // The snapshot covers the whole temporary folder: the six earlier files, the raster, any
    // leftover working file and the folder "new", which must not remain. Each case therefore also
    // starts from the same state.
    EXPECT_EQ(testing::FolderSnapshot(dir.path()), earlier);
  }
}

}  // namespace
}  // namespace quelvo
