// End-to-end runs of quelvo-import over rasters written through GDAL.
#include "importer/importer.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "scene/band_file.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

using testing::TempDir;
using Level = std::function<double(int band, int x, int y)>;

struct RasterLayout {
  int width = 600;
  int height = 500;
  int bands = 1;
  GDALDataType type = GDT_Byte;
  std::optional<double> nodata;
  std::map<std::string, std::string> metadata;
  std::vector<std::string> band_descriptions;
};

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
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("GTiff");
  GDALDatasetH ds = GDALCreate(driver, path.c_str(), layout.width, layout.height, layout.bands,
                               layout.type, nullptr);
  EXPECT_NE(ds, nullptr) << path;
  for (const auto& [key, value] : layout.metadata)
    GDALSetMetadataItem(ds, key.c_str(), value.c_str(), nullptr);
  std::vector<double> row(static_cast<std::size_t>(layout.width));
  for (int b = 1; b <= layout.bands; ++b) {
    GDALRasterBandH band = GDALGetRasterBand(ds, b);
    if (layout.nodata) GDALSetRasterNoDataValue(band, *layout.nodata);
    if (b <= static_cast<int>(layout.band_descriptions.size()))
      GDALSetDescription(band, layout.band_descriptions[b - 1].c_str());
    for (int y = 0; y < layout.height; ++y) {
      for (int x = 0; x < layout.width; ++x) row[x] = level(b, x, y);
      EXPECT_EQ(GDALRasterIO(band, GF_Write, 0, y, layout.width, 1, row.data(), layout.width, 1,
                             GDT_Float64, 0, 0),
                CE_None);
    }
  }
  GDALClose(ds);
  return path;
}

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

RunResult Import(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunImport(args, out, err, /*err_is_terminal=*/false);
  return {status, out.str(), err.str()};
}

struct BandFile {
  HeaderBytes header{};
  BandPlane plane;
  SceneHeader fields;
};

BandFile Read(const std::string& path) {
  BandFile f;
  ReadBandFile(path, f.header, f.plane);  // throws on any fault
  TakeHeaderFields(f.header, f.fields);
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(kBandFileSize));
  return f;
}

std::vector<std::string> Listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

double Pattern(int band, int x, int y) {
  return (x * 7 + y * 13 + band * 50) % 256;
}

TEST(ImporterTest, EightBitBandsCentredUnchanged) {
  TempDir dir;
  const std::string in = WriteRaster(dir.file("stack.tif"), Layout(600, 500, 2), Pattern);
  const RunResult run = Import({in, "-o", dir.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Listing(dir.path()),
            (std::vector<std::string>{"stack.tif", "stack_band1.dat", "stack_band2.dat"}));
  for (int b = 1; b <= 2; ++b) {
    const BandFile f = Read(dir.file("stack_band" + std::to_string(b) + ".dat"));
    // 600 x 500 centred: the cut-out starts at column 44, line 50 (0-based).
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x)
        ASSERT_EQ(f.plane.at(x, y), Pattern(b, 44 + x - 1, 50 + y - 1)) << x << "," << y;
    EXPECT_EQ(f.fields.BeginFirst, "51  ");
    EXPECT_EQ(f.fields.BeginSecond, "45  ");
    EXPECT_EQ(f.fields.Weed, "1   ");
    EXPECT_EQ(f.fields.Band, std::to_string(b) + "   ");
    EXPECT_EQ(f.fields.CaptureDate, "       ");
    EXPECT_EQ(f.fields.PathRow, "         ");
    EXPECT_EQ(f.fields.Satellite, "        ");
    EXPECT_EQ(f.fields.Sensor, "        ");
    EXPECT_EQ(std::string(f.header.begin(), f.header.begin() + 16), "45              ");
  }
}

// Expected grey levels of a linear stretch, in integers.
int Stretched(std::int64_t v, std::int64_t low, std::int64_t high) {
  if (v <= low) return 0;
  if (v >= high) return 255;
  return static_cast<int>((v - low) * 256 / (high - low));
}

TEST(ImporterTest, SixteenBitThinnedWithNodataPercentilesAndRange) {
  TempDir dir;
  // Values up to 40000 with a no-data stripe every 50th column.
  auto value = [](int, int x, int y) -> double {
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
  // The sampled values and their nearest-rank 2 % and 98 % percentiles.
  std::vector<std::int64_t> sampled, valid;
  for (int y0 = 0; y0 < kBandHeight; ++y0)
    for (int x0 = 0; x0 < kBandWidth; ++x0) {
      const auto v = static_cast<std::int64_t>(value(1, 20 + 2 * x0, 10 + 2 * y0));
      sampled.push_back(v);
      if (v != 0) valid.push_back(v);
    }
  std::sort(valid.begin(), valid.end());
  const auto n = static_cast<std::int64_t>(valid.size());
  const std::int64_t low = valid[(2 * n + 99) / 100 - 1];
  const std::int64_t high = valid[(98 * n + 99) / 100 - 1];
  ASSERT_LT(low, high);
  const BandFile p = Read(dir.file("pct_band1.dat"));
  for (std::size_t i = 0; i < sampled.size(); ++i)
    ASSERT_EQ(p.plane.cells[i], sampled[i] == 0 ? 0 : Stretched(sampled[i], low, high)) << i;
  EXPECT_EQ(p.fields.BeginFirst, "11  ");
  EXPECT_EQ(p.fields.BeginSecond, "21  ");
  EXPECT_EQ(p.fields.Weed, "2   ");

  const RunResult ranged = Import({in, "-o", dir.path().string(), "--line", "11", "--column", "21",
                                   "--weed", "2", "--prefix", "lin", "--range", "1000,30000"});
  ASSERT_EQ(ranged.status, 0) << ranged.err;
  const BandFile r = Read(dir.file("lin_band1.dat"));
  for (std::size_t i = 0; i < sampled.size(); ++i)
    ASSERT_EQ(r.plane.cells[i], sampled[i] == 0 ? 0 : Stretched(sampled[i], 1000, 30000)) << i;
}

TEST(ImporterTest, FloatDataNanIsNodata) {
  TempDir dir;
  const std::string in =
      WriteRaster(dir.file("refl.tif"), Layout(512, 400, 1, GDT_Float32),
                  [](int, int x, int) { return x == 0 ? std::nan("") : (x % 4) * 0.25; });
  const RunResult run = Import({in, "-o", dir.path().string(), "--range", "0,1"});
  ASSERT_EQ(run.status, 0) << run.err;
  const BandFile f = Read(dir.file("refl_band1.dat"));
  EXPECT_EQ(f.plane.at(1, 1), 0);    // NaN
  EXPECT_EQ(f.plane.at(2, 1), 64);   // 0.25
  EXPECT_EQ(f.plane.at(3, 1), 128);  // 0.5
  EXPECT_EQ(f.plane.at(4, 1), 192);  // 0.75
  EXPECT_EQ(f.plane.at(5, 1), 0);    // 0
}

TEST(ImporterTest, HeaderFromLandsatNameMetadataAndOptions) {
  TempDir dir;
  const Level flat = [](int, int, int) { return 1000; };
  const std::string landsat =
      WriteRaster(dir.file("LC09_L2SP_214065_20230512_20230514_02_T1_SR_B4.TIF"),
                  Layout(520, 410, 1, GDT_UInt16), flat);
  RunResult run = Import({landsat, "-o", dir.path().string(), "--prefix", "ls"});
  ASSERT_EQ(run.status, 0) << run.err;
  BandFile f = Read(dir.file("ls_band4.dat"));
  EXPECT_EQ(f.fields.Satellite, "LANDSAT9");
  EXPECT_EQ(f.fields.Sensor, "OLI_TIRS");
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
        layout.band_descriptions = {"B4", "B8A, central wavelength 865 nm", "water mask"};
        return layout;
      }(),
      Pattern);
  run = Import({plain, "-o", dir.path().string(), "--path-row", "T23MKT", "--bands", "1,2,3"});
  ASSERT_EQ(run.status, 0) << run.err;
  f = Read(dir.file("scene_band8A.dat"));
  EXPECT_EQ(f.fields.Satellite, "S2A     ");
  EXPECT_EQ(f.fields.Sensor, "MSI     ");
  EXPECT_EQ(f.fields.CaptureDate, "200814 ");
  EXPECT_EQ(f.fields.PathRow, "T23MKT   ");
  EXPECT_EQ(Read(dir.file("scene_band4.dat")).fields.Band, "4   ");
  EXPECT_EQ(Read(dir.file("scene_band3.dat")).fields.Band, "3   ");  // no band name: its number

  run = Import({plain, "-o", dir.path().string(), "--prefix", "o", "--bands", "2", "--satellite",
                "SENTINEL-2A", "--sensor", "", "--date", "unknown", "--band-labels", "NIR"});
  ASSERT_EQ(run.status, 0) << run.err;
  f = Read(dir.file("o_bandNIR.dat"));
  EXPECT_EQ(f.fields.Satellite, "SENTINEL");  // cut to its 8 characters
  EXPECT_EQ(f.fields.Sensor, "        ");
  EXPECT_EQ(f.fields.CaptureDate, "unknown");
  EXPECT_EQ(f.fields.Band, "NIR ");
  EXPECT_NE(run.err.find("Satellite does not fit"), std::string::npos) << run.err;
}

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
  std::filesystem::create_directory(out);
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the file the message must name
  };
  const Case cases[] = {
      {{missing, "-o", out}, missing},
      {{text, "-o", out}, text},
      {{stack, "-o", out, "--bands", "3"}, stack},
      {{stack, "-o", out, "--line", "102", "--column", "1"}, stack},  // 102 + 399 > 500
      {{stack, "-o", out, "--line", "1", "--column", "90"}, stack},   // 90 + 511 > 600
      {{stack, "-o", out, "--weed", "2"}, stack},
      {{small, "-o", out}, small},
      {{wide16, "-o", out, "--scale", "none"}, wide16},
      {{stack, "-o", dir.file("no-such-folder")}, dir.file("no-such-folder")},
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
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("quelvo-import: " + c.named + ": ", 0), 0u) << run.err;
    EXPECT_TRUE(Listing(out).empty()) << line;
  }
  EXPECT_EQ(Import({"--weed", "zero", stack}).status, 2);
}

TEST(ImporterTest, ExistingOutputRefusedUnlessForced) {
  TempDir dir;
  const std::string in = WriteRaster(dir.file("img.tif"), Layout(), Pattern);
  const std::string target = testing::WriteBytes(dir.file("img_band1.dat"), "keep me");
  RunResult run = Import({in, "-o", dir.path().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quelvo-import: " + target + ": exists (use --force to replace it)\n");
  std::ifstream kept(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
  run = Import({in, "-o", dir.path().string(), "--force"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read(target).plane.at(1, 1), Pattern(1, 44, 50));
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"img.tif", "img_band1.dat"}));
}

TEST(ImporterTest, UnwritableFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  TempDir dir;
  const std::string in = WriteRaster(dir.file("img.tif"), Layout(), Pattern);
  const std::string out = dir.file("ro");
  std::filesystem::create_directory(out);
  std::filesystem::permissions(
      out, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const RunResult run = Import({in, "-o", out});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("quelvo-import: " + out + ": ", 0), 0u) << run.err;
}

TEST(ImporterTest, ProgressOnlyWhenAsked) {
  TempDir dir;
  const std::string in = WriteRaster(dir.file("img.tif"), Layout(), Pattern);
  RunResult run = Import({in, "-o", dir.path().string(), "--prefix", "quiet"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  run = Import({in, "-o", dir.path().string(), "--prefix", "loud", "--progress"});
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("img.tif band 1: 100%\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, dir.file("loud_band1.dat") + "\n");
}

TEST(ImporterTest, HelpAndUsage) {
  const RunResult help = Import({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Sentinel-2"), std::string::npos);
  const RunResult bad = Import({"--range", "9,1", "x.tif"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "quelvo-import: --range: MIN must be less than MAX (see --help)\n");
}

}  // namespace
}  // namespace quelvo
