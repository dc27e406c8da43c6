/*
 * Pins how ParseImportOptions turns arguments into an ImportOptions and which command lines it
 * refuses with UsageError. Accepted command lines are parsed once and then compared field by
 * field, so an option that spills into another field shows up. Refused ones stand in tables run by
 * a loop that names the failing arguments. The help text is searched for fixed strings, so its
 * wording may change around them, but a lost option or a shifted table row fails.
 */
#include "importer/import_options.h"

#include <gtest/gtest.h>

namespace quelvo {
namespace {

// Covers the defaults with a bare input, then one long command line that mixes the accepted
// spellings: "--line=10" with an equals sign, "--column" with its value in the next argument, and
// short forms such as -w.
TEST(ImportOptionsTest, DefaultsAndEveryOption) {
  const ImportOptions d = ParseImportOptions({"a.tif"});
  EXPECT_EQ(d.inputs, std::vector<std::string>{"a.tif"});
  EXPECT_EQ(d.scale, ScaleMode::Auto);
  EXPECT_EQ(d.percent_low, 2000);
  EXPECT_EQ(d.percent_high, 98000);
  EXPECT_EQ(d.weed, 1);
  EXPECT_FALSE(d.line);
  EXPECT_EQ(d.out_dir, ".");
  EXPECT_FALSE(d.force);

  // Two arguments begin with a dash without being options: "-9999" is taken as the value of
  // --nodata, and "-b.tif" counts as an input because it follows "--".
  const ImportOptions o = ParseImportOptions({"--bands",
                                              "1,3",
                                              "--line=10",
                                              "--column",
                                              "20",
                                              "-w",
                                              "3",
                                              "--percentiles",
                                              "0.5,99.875",
                                              "--nodata",
                                              "-9999",
                                              "--satellite",
                                              "LANDSAT9",
                                              "--sensor=OLI",
                                              "--date",
                                              "230512",
                                              "--path-row",
                                              "214/065",
                                              "--band-labels",
                                              "2,3",
                                              "-o",
                                              "out",
                                              "--prefix",
                                              "p",
                                              "-f",
                                              "--progress",
                                              "a.tif",
                                              "--",
                                              "-b.tif"});
  EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.tif", "-b.tif"}));
  EXPECT_EQ(o.bands, (std::vector<int>{1, 3}));
  EXPECT_EQ(o.line, 10);
  EXPECT_EQ(o.column, 20);
  EXPECT_EQ(o.weed, 3);
  EXPECT_EQ(o.scale, ScaleMode::Percentiles);
  // Percentages are held as whole thousandths, so three decimals are exact: 0.5 becomes 500 and
  // 99.875 becomes 99875.
  EXPECT_EQ(o.percent_low, 500);
  EXPECT_EQ(o.percent_high, 99875);
  EXPECT_EQ(o.nodata, -9999.0);
  EXPECT_EQ(o.satellite, "LANDSAT9");
  EXPECT_EQ(o.sensor, "OLI");
  // The date stays as typed; no century is added while parsing.
  EXPECT_EQ(o.date, "230512");
  EXPECT_EQ(o.path_row, "214/065");
  EXPECT_EQ(o.band_labels, (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(o.out_dir, "out");
  EXPECT_EQ(o.prefix, "p");
  EXPECT_TRUE(o.force);
  EXPECT_TRUE(o.progress);

  // --range alone selects Linear, with no --scale needed, and its low bound may be negative.
  const ImportOptions r = ParseImportOptions({"--range", "-10.5,300", "x"});
  EXPECT_EQ(r.scale, ScaleMode::Linear);
  EXPECT_EQ(r.range_low, -10.5);
  EXPECT_EQ(r.range_high, 300);
  EXPECT_EQ(ParseImportOptions({"--scale", "none", "x"}).scale, ScaleMode::Unchanged);
  // Help needs no input file, though an empty command line is refused in the next test.
  EXPECT_TRUE(ParseImportOptions({"--help"}).help);
}

TEST(ImportOptionsTest, WrongCommandLines) {
  // Apart from the empty one, each entry names the input x, so a missing input cannot be the
  // reason for the refusal. The entries cover missing values, numbers out of range or with
  // trailing text, reversed or equal bounds, a percentage with four decimals, and scale options
  // that contradict each other.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"--bogus", "x"},
      {"x", "--line"},
      {"--line", "10", "x"},  // without --column
      {"--line", "0", "--column", "1", "x"},
      {"--line", "1.5", "--column", "1", "x"},
      {"--weed", "0", "x"},
      {"--weed", "2x", "x"},
      {"--bands", "1,,2", "x"},
      {"--bands", "0", "x"},
      {"--scale", "log", "x"},
      {"--scale", "linear", "x"},
      {"--range", "5,5", "x"},
      {"--range", "1", "x"},
      {"--range", "a,b", "x"},
      {"--range", "0,nan", "x"},
      {"--percentiles", "98,2", "x"},
      {"--percentiles", "2,100.5", "x"},
      {"--percentiles", "2.0001,98", "x"},
      {"--percentiles", "2,98", "--range", "0,1", "x"},
      {"--scale", "none", "--range", "0,1", "x"},
      {"--nodata", "", "x"},
      {"--force=yes", "x"},
      {"--prefix", "a/b", "x"},
  };
  for (const auto& args : wrong) {
    // The arguments are joined for the failure message; without it a failing entry of the table
    // could not be told from the others.
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_THROW(ParseImportOptions(args), UsageError) << line;
  }
}

TEST(ImportOptionsTest, HelpNamesEveryOptionAndBothExamples) {
  const std::string help = ImportHelpText();
  // The last three strings are not options: they stand for the two example scenes and for the note
  // that BeginFirst is the line.
  for (const char* option :
       {"--line",        "--column",   "--weed",           "--bands",  "--scale",    "--range",
        "--percentiles", "--nodata",   "--satellite",      "--sensor", "--date",     "--path-row",
        "--band-labels", "--out-dir",  "--prefix",         "--force",  "--progress", "--help",
        "LC09_L2SP",     "S2B_MSIL2A", "BeginFirst = line"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(ImportOptionsTest, FitSizeNodataLevelQuiet) {
  const ImportOptions d = ParseImportOptions({"a.tif"});
  EXPECT_FALSE(d.fit);
  EXPECT_FALSE(d.size);
  EXPECT_EQ(d.nodata_level, 0);
  EXPECT_FALSE(d.quiet);
  // --size gives columns before lines, the opposite of the order in which --line and --column
  // stand here. Together with --fit, a start and a size may both be given.
  const ImportOptions o = ParseImportOptions({"--fit", "--size", "3000,2400", "--nodata-level=255",
                                              "-q", "--line", "5", "--column", "6", "a.tif"});
  EXPECT_TRUE(o.fit);
  EXPECT_EQ(o.size, (std::pair<long long, long long>{3000, 2400}));
  EXPECT_EQ(o.nodata_level, 255);
  EXPECT_TRUE(o.quiet);
  EXPECT_TRUE(ParseImportOptions({"--quiet", "a.tif"}).quiet);
  // --fit chooses the thinning step itself, so --weed is refused beside it in either order, even
  // with 1, its default value. --size has a meaning only under --fit, and the no-data level must
  // lie in 0..255.
  const std::vector<std::vector<std::string>> wrong = {
      {"--fit", "--weed", "2", "x"},  {"--weed", "1", "--fit", "x"},
      {"--size", "10,10", "x"},       {"--fit", "--size", "0,10", "x"},
      {"--fit", "--size", "10", "x"}, {"--nodata-level", "256", "x"},
      {"--nodata-level", "-1", "x"},  {"--fit=yes", "x"},
  };
  for (const auto& args : wrong) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_THROW(ParseImportOptions(args), UsageError) << line;
  }
}

TEST(ImportOptionsTest, HelpNamesFitSizeNodataLevelQuietAndTheBandPairsOfEachSensor) {
  const std::string help = ImportHelpText();
  // The table rows are matched with their exact spacing and line end, so a change of column width
  // in the help text has to be made here too.
  for (const char* text :
       {"--fit", "--size COLS,LINES", "--nodata-level N", "-q, --quiet", "--fit -o overview",
        "  sample scene             3 + 4          4 + 5           1 + 2\n",
        "  Landsat 4, 5 TM, 7 ETM+  3 + 4          4 + 5           1 + 2\n",
        "  Landsat 8, 9 OLI         4 + 5          5 + 6           2 + 3\n",
        "  Sentinel-2 MSI           4 + 8 (10 m)   8A + 11 (20 m)  2 + 3\n"})
    EXPECT_NE(help.find(text), std::string::npos) << text;
  // Every line fits an 80-column terminal (and the manual page made from it).
  std::size_t start = 0;
  // The newline is left out of the measured length, so a line of exactly 80 characters passes.
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
}

}  // namespace
}  // namespace quelvo
