/*
 * Sends classifications through writing, parsing and opening, and checks that good ones come back
 * unchanged and damaged ones raise the expected ClassFileError. The text tests begin with
 * SomeTavisk or SomePelundra, write it with ClassificationText, change one fragment with Replaced
 * and parse the result. They therefore depend on the writer's exact spacing and number format as
 * well as on the sample values. OpeningTest instead puts two band files and a classification file
 * in a temporary folder for each test, damages one of them and inspects the error that Refusal
 * hands back. The remaining tests cover band paths and the wording of messages.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <random>

#include "classfile/band_reference.h"
#include "classfile/reader.h"
#include "classfile/writer.h"
#include "scene/testing/band_fixture.h"

namespace quelvo::classfile {
namespace {

using quelvo::testing::TempDir;

using quelvo::testing::Contents;

BandReference SomeBand(const std::string& path, int lower) {
  // The values follow the order of BandReference's members. The size is that of a band file with
  // 512 header bytes and 512 x 400 pixels: 512 + 204800 = 205312.
  return {
      path,        "QUELVO-1/MSS-6 108-036 2026-04 1000,1200 1", "4", 205312, "0123456789abcdef",
      {lower, 200}};
}

Classification SomeTavisk() {
  Classification c;
  c.program = Program::Tavisk;
  // One path is relative and one absolute, and the second range starts below 0, so both forms of
  // path and a negative level pass through the text.
  c.bands = {SomeBand("bands/b4.dat", 3), SomeBand("/data/b5.dat", -7)};
  // Names a student may type: katakana, quotes, a backslash, a tab, a character
  // beyond the basic plane, nothing at all.
  c.names = {"深い水", "ダム \"湖\"", "森\\林", "畑\tと草地", "裸地 🌱、。é", ""};
  // The second box stands at a limit in every member, so raising its High2 or lowering its High1
  // by one must fail. The third repeats code 1, which boxes may do. The fault table below looks
  // for these very numbers in the text.
  c.boxes = {{1, 0, 30, 0, 20}, {6, 255, -32767, 32767, 256}, {1, 10, 12, -3, 1}};
  c.reference = "sample_truth.dat";
  return c;
}

Classification SomePelundra() {
  Classification c = SomeTavisk();
  c.program = Program::Pelundra;
  // The boxes must go, since CheckClassification refuses a Pelundra classification that has some.
  c.boxes.clear();
  c.reference.reset();
  c.reject = 0.999;
  // The codes 1, 3 and 6 ascend with gaps, and the second category has no area. The third has
  // extreme but accepted numbers: a mean only needs to be finite, so FLT_MAX passes, and the tiny
  // covariance squared stays far below 1e-45 times 65025. The -0.0 in the first shows whether the
  // sign of zero survives.
  c.categories = {
      {1, TrainingRectangle{{1, 1}, {512, 400}}, 12.5f, 0.1f, 1.0f / 3.0f, 0.0f, -0.0f},
      {3, std::nullopt, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {6, TrainingRectangle{{512, 400}, {-512, -400}}, FLT_MAX, FLT_MIN, 1e-45f, 65025.0f,
       -2.5e-40f},
  };
  return c;
}

TEST(ClassificationFile, SaveOpenSaveGivesTheSameBytesAndTheSameClassification) {
  for (const Classification& c : {SomeTavisk(), SomePelundra()}) {
    const std::string text = ClassificationText(c);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              std::string("quelvo-classification = { version = 1, program = \"") +
                  (c.program == Program::Tavisk ? "tavisk" : "pelundra") + "\" }");
    const Classification back = ParseClassification(text);
    EXPECT_EQ(back, c);
    // Writing the parsed classification again must give the same bytes, so opening and saving a
    // file leaves its text as it was.
    EXPECT_EQ(ClassificationText(back), text);
  }
}

TEST(ClassificationFile, StatisticsComeBackBitForBit) {
  // Awkward values through the whole file, then many more through the text
  // and the rule the reader follows (read as a double, then rounded to single).
  std::vector<float> values = {0.1f,    1.0f / 3.0f, 2.0f / 3.0f, 16777217.0f, 1e-45f,
                               FLT_MIN, FLT_MAX,     -FLT_MAX,    -0.0f,       0.0f,
                               1e20f,   7.006e-39f,  3.4028e38f,  123456.79f,  65536.004f,
                               8.5e-8f, -2.5e-40f,   0.30000001f, 1e-7f,       9.999999e-5f};
  // Each value in every entry that may hold it: the means any, the variances
  // 0..65025 and the covariance within them (statistics a training area gives).
  for (const float v : values) {
    Classification c = SomePelundra();
    // The codes 2, 4 and 5 ascend even when one or both of the later categories are left out, so
    // the list stays valid for every value.
    c.categories = {{2, std::nullopt, v, v, 65025.0f, 65025.0f, 0.0f}};
    // Negative zero passes this condition, because -0.0 >= 0 holds, and so it is tried as a
    // variance too.
    if (v >= 0 && v <= 65025.0f) c.categories.push_back({4, std::nullopt, 0, 0, v, v, 0.0f});
    // Both variances are at their maximum here, which leaves the covariance its widest span,
    // -65025 to 65025.
    if (std::fabs(v) <= 65025.0f)
      c.categories.push_back({5, std::nullopt, 0, 0, 65025.0f, 65025.0f, v});
    EXPECT_EQ(ParseClassification(ClassificationText(c)), c) << ClassificationText(c);
  }
  // The fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937 random(21);
  for (int n = 0; n < 200000; ++n) {
    // Random bits rather than random numbers reach subnormals and extreme exponents as often as
    // ordinary values. About one pattern in 256 is an infinity or a NaN and is skipped.
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(v)) continue;
    const std::string text = FloatDecimal(v);
    double back = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(err, std::errc()) << text;
    // The bits are compared after narrowing the double, so a decimal that is rounded twice on its
    // way back must still land on the same float.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(back)),
              std::bit_cast<std::uint32_t>(v))
        << text;
    // Without a point or an exponent TOML would read the number as an integer, not as a float.
    ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
  }
  EXPECT_EQ(FloatDecimal(0.1f), "0.1");  // readable where it can be
  EXPECT_EQ(FloatDecimal(12.0f), "12.0");
}

// Changes the first occurrence only, so a fragment found in both bands is changed in band1. A
// missing fragment fails the test but returns the text unchanged, and the caller goes on.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ClassificationFile, EveryFaultOfTheTextIsOneErrorSayingWhere) {
  const std::string tavisk = ClassificationText(SomeTavisk());
  const std::string pelundra = ClassificationText(SomePelundra());
  struct Case {
    std::string text;
    ClassFileErrorKind kind;
    std::string where;  // the entry named, when the kind names one
  };
  using K = ClassFileErrorKind;
  // One unit over the limit, since each ASCII letter counts as one.
  const std::string longName(kNameLimit + 1, 'a');
  // Texts holding NUL bytes are built with an explicit length, because a plain literal would end
  // at the first NUL. Many numbers lie just past a limit, such as 257 for high2 or -401 for y2.
  // 1e39 is finite as a double but beyond a float, hence BadNumber. A covariance of 0.1 fails
  // because its square, 0.01, exceeds 0.33333334 times 0. Changing code 3 to 1 is reported at
  // training[2], the entry that breaks the ascending order.
  const Case cases[] = {
      {"", K::NotClassification, ""},
      {"[band1]\npath = \"x\"\n", K::NotClassification, ""},
      {std::string("\x89PNG\r\n\x1a\n\0\0", 10), K::NotClassification, ""},
      {"quelvo-classification = { version = 1, program = \"tavisk\" }\n" + std::string("\0\1\2", 3),
       K::NotClassification, ""},
      {tavisk.substr(0, tavisk.find("names = [") + 12), K::Syntax, ""},  // cut short
      {tavisk.substr(0, tavisk.find("[categories]")), K::MissingKey, "categories"},
      {Replaced(tavisk, "version = 1", "version = 2"), K::NewerVersion, ""},
      {Replaced(tavisk, "version = 1", "version = 0"), K::OutOfRange,
       "quelvo-classification.version"},
      {Replaced(tavisk, "\"tavisk\" }", "\"ulvin\" }"), K::OutOfRange,
       "quelvo-classification.program"},
      {Replaced(tavisk, "range = [3, 200]", "range = [3.0, 200]"), K::WrongType, "band1.range"},
      {Replaced(tavisk, "range = [3, 200]", "range = [3]"), K::WrongType, "band1.range"},
      {Replaced(tavisk, "range = [3, 200]", "range = [200, 200]"), K::OutOfRange, "band1.range"},
      {Replaced(tavisk, "range = [3, 200]", "range = [3, 2147483648]"), K::OutOfRange,
       "band1.range"},
      {Replaced(tavisk, "size = 205312\n", ""), K::MissingKey, "band1.size"},
      {Replaced(tavisk, "size = 205312\n", "size = 205312\ncolour = 1\n"), K::UnknownKey,
       "band1.colour"},
      {Replaced(tavisk, "\"深い水\"", "\"" + longName + "\""), K::NameTooLong, ""},
      {Replaced(tavisk, "\"深い水\"", "1"), K::WrongType, "categories.names"},
      {Replaced(tavisk, "{ code = 1, low1 = 0,", "{ code = 7, low1 = 0,"), K::OutOfRange,
       "tavisk.boxes[1].code"},
      {Replaced(tavisk, "low1 = 0, high1 = 30", "low1 = -1, high1 = 30"), K::OutOfRange,
       "tavisk.boxes[1].low1"},
      {Replaced(tavisk, "high2 = 256", "high2 = 257"), K::OutOfRange, "tavisk.boxes[2].high2"},
      {Replaced(tavisk, "high1 = -32767", "high1 = -32768"), K::OutOfRange,
       "tavisk.boxes[2].high1"},
      {Replaced(tavisk, "high2 = 20 }", "high2 = 20, colour = 1 }"), K::UnknownKey,
       "tavisk.boxes[1].colour"},
      {Replaced(pelundra, "mean1 = 12.5", "mean1 = nan"), K::BadNumber, "training[1].mean1"},
      {Replaced(pelundra, "mean1 = 12.5", "mean1 = -inf"), K::BadNumber, "training[1].mean1"},
      {Replaced(pelundra, "mean1 = 12.5", "mean1 = 1e39"), K::BadNumber, "training[1].mean1"},
      {Replaced(pelundra, "mean1 = 12.5", "mean1 = \"12.5\""), K::WrongType, "training[1].mean1"},
      // Statistics no training area gives.
      {Replaced(pelundra, "var2 = 0.0", "var2 = -1.0"), K::ImpossibleStatistics,
       "var1 = 0.33333334, var2 = -1.0, cov12 = -0.0"},
      {Replaced(pelundra, "var2 = 0.0", "var2 = 65025.01"), K::ImpossibleStatistics,
       "var1 = 0.33333334, var2 = 65025.01, cov12 = -0.0"},
      {Replaced(pelundra, "cov12 = -0.0", "cov12 = 0.1"), K::ImpossibleStatistics,
       "var1 = 0.33333334, var2 = 0.0, cov12 = 0.1"},
      {Replaced(pelundra, "x1 = 1,", "x1 = 0,"), K::OutOfRange, "training[1].area.x1"},
      {Replaced(pelundra, "y2 = -400", "y2 = -401"), K::OutOfRange, "training[3].area.y2"},
      {Replaced(pelundra, "code = 3", "code = 1"), K::OutOfRange, "training[2].code"},
      {Replaced(pelundra, "reject = 0.999", "reject = 0.98"), K::OutOfRange, "discriminant.reject"},
      {Replaced(tavisk, "[tavisk]", "[discriminant]\nreject = 0.99\n[tavisk]"), K::UnknownKey,
       "discriminant"},
      {Replaced(pelundra, "[[training]]", "[tavisk]\nboxes = []\n[[training]]"), K::UnknownKey,
       "tavisk"},
      {tavisk + "[accuracy]\n", K::Syntax, ""},  // a table given twice
      // Characters beyond ASCII outside quotes, which the parser must not see.
      {Replaced(tavisk, "size = 205312\n", "size = 205312\nsiz い\n"), K::Syntax, ""},
      {Replaced(tavisk, "range = [3, 200]", "range = [3, 200] é"), K::Syntax, ""},
      {Replaced(tavisk, "size = 205312\n", "size = 42C\"8aabい\"\n"), K::Syntax, ""},
      {Replaced(tavisk, "names = [", "names =0["), K::Syntax, ""},
      {Replaced(tavisk, "size = 205312\n", "size = 0=\"い\"\n"), K::Syntax, ""},
      {Replaced(tavisk, "\"深い水\"", "\"\"\"a\\\n  、\"\"\""), K::Syntax, ""},
  };
  for (const Case& c : cases) {
    // Only the start is shown, since one of the texts contains a name of 32768 letters.
    SCOPED_TRACE(c.text.substr(0, 200));
    try {
      ParseClassification(c.text);
      // This does not stop the test, so the remaining cases still run and report.
      ADD_FAILURE() << "accepted";
    } catch (const ClassFileError& e) {
      EXPECT_EQ(e.kind(), c.kind) << ClassFileErrorText(e);
      // An empty where means that the case makes no claim about the error's text.
      if (!c.where.empty()) {
        EXPECT_EQ(e.text(), c.where);
      }
      if (c.kind == K::NameTooLong) {
        // The long name replaced the first of the six, so the number is category code 1.
        EXPECT_EQ(e.number(), 1);
      }
    }
  }
  // Strings anywhere TOML puts them, written tightly, are no fault.
  EXPECT_EQ(ParseClassification(Replaced(tavisk, "names = [\"深い水\", ", "names=[ \"深い水\",")),
            SomeTavisk());
  EXPECT_EQ(ParseClassification(Replaced(tavisk, "[categories]\n", "[\"categories\"]\n")),
            SomeTavisk());
  // A comment in Japanese is no fault.
  EXPECT_EQ(ParseClassification(Replaced(tavisk, "[categories]\n", "[categories]\n# 水、森。é\n")),
            SomeTavisk());
  // The longest name the field holds, counted as it counts: pairs of units.
  Classification widest = SomeTavisk();
  widest.names[0] = std::string(kNameLimit, 'x');
  widest.names[1].clear();
  // 32767 / 2 gives 16383 pairs, or 32766 units. The first "a" below brings the name to exactly
  // 32767, which is still written, and the second to 32768, which is refused.
  for (int k = 0; k < kNameLimit / 2; ++k) widest.names[1] += "🌱";
  EXPECT_EQ(ParseClassification(ClassificationText(widest)), widest);
  widest.names[1] += "a";
  EXPECT_NO_THROW(ClassificationText(widest));
  widest.names[1] += "a";
  // The limit holds when writing as well, so no file is made that the reader would then refuse.
  EXPECT_THROW(ClassificationText(widest), ClassFileError);
  // The other program's file.
  try {
    // The text itself is sound; it is refused only because the second argument asks for Tavisk.
    ParseClassification(pelundra, Program::Tavisk);
    ADD_FAILURE();
  } catch (const ClassFileError& e) {
    EXPECT_EQ(e.kind(), K::OtherProgram);
    EXPECT_EQ(e.text(), "pelundra");
  }
}

// Categories that began as clusters: the settings recorded beside the
// statistics (no training area), read back as written; a file without them
// is written as before, and the settings are checked like every entry.
TEST(ClassificationFile, ClusteringSettingsAreRecordedAndChecked) {
  Classification c = SomePelundra();
  const std::string before = ClassificationText(c);
  // A classification without the settings must not gain an empty table.
  EXPECT_EQ(before.find("[clustering]"), std::string::npos);
  c.categories = {{1, std::nullopt, 40.5f, 60.25f, 30.0f, 20.0f, 5.0f},
                  {2, std::nullopt, 120.0f, 90.0f, 44.0f, 50.0f, -3.0f}};
  c.clustering = Clustering{2, 98.5, 20, 30, 7.5};
  const std::string text = ClassificationText(c);
  // The line break in front makes sure that the table's name begins a line of its own.
  EXPECT_NE(text.find("\n[clustering]\n"), std::string::npos);
  EXPECT_NE(text.find("clusters = 2\nconvergence = 98.5\niterations = 20\nmin_size = 30\n"
                      "separation = 7.5\n"),
            std::string::npos);
  // The first line carries the format version and the program, and recording the settings must
  // change neither.
  EXPECT_EQ(text.substr(0, text.find('\n')), before.substr(0, before.find('\n')));
  EXPECT_EQ(ParseClassification(text), c);
  EXPECT_EQ(ClassificationText(ParseClassification(text)), text);
  // A teacher may write whole numbers for the two decimals.
  EXPECT_EQ(ParseClassification(Replaced(text, "convergence = 98.5", "convergence = 98"))
                .clustering->convergence,
            98.0);
  using K = ClassFileErrorKind;
  struct Case {
    std::string from, to;
    K kind;
    std::string where;
  };
  // Each case changes one entry of the same good text. The most pixels a cluster size may name is
  // 512 x 400 = 204800, so 204801 fails. A convergence of nan gives OutOfRange and not BadNumber,
  // because the range check itself refuses it.
  const Case cases[] = {
      {"clusters = 2", "clusters = 7", K::OutOfRange, "clustering.clusters"},
      {"clusters = 2", "clusters = 1", K::OutOfRange, "clustering.clusters"},
      {"convergence = 98.5", "convergence = 100.5", K::OutOfRange, "clustering.convergence"},
      {"convergence = 98.5", "convergence = nan", K::OutOfRange, "clustering.convergence"},
      {"convergence = 98.5", "convergence = \"98\"", K::WrongType, "clustering.convergence"},
      {"iterations = 20", "iterations = 0", K::OutOfRange, "clustering.iterations"},
      {"min_size = 30", "min_size = 204801", K::OutOfRange, "clustering.min_size"},
      {"separation = 7.5", "separation = -1.0", K::OutOfRange, "clustering.separation"},
      {"separation = 7.5\n", "separation = 7.5\nseeds = 3\n", K::UnknownKey, "clustering.seeds"},
      {"iterations = 20\n", "", K::MissingKey, "clustering.iterations"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.to);
    try {
      ParseClassification(Replaced(text, k.from, k.to));
      ADD_FAILURE();
    } catch (const ClassFileError& e) {
      EXPECT_EQ(e.kind(), k.kind);
      EXPECT_EQ(e.text(), k.where);
    }
  }
  // Only Pelundra's categories are clustered.
  Classification tavisk = SomeTavisk();
  // The settings are good in themselves; the Tavisk program alone makes the writer refuse them.
  tavisk.clustering = c.clustering;
  EXPECT_THROW(ClassificationText(tavisk), ClassFileError);
}

std::string Repeated(const std::string& part, int times) {
  std::string text;
  for (int k = 0; k < times; ++k) text += part;
  return text;
}

// Keys and tables nested thousands deep: the parser walks what it builds
// recursively and would run out of stack, so they are a fault of the text
// with its line before the parser sees them, however the depth is made.
TEST(ClassificationFile, KeysNestedThousandsDeepAreAFaultOfTheirLine) {
  const std::string head = "quelvo-classification = 1\n";
  // One level is 101 key parts. Ten of them nested under x make 1011, over the bound of 512,
  // though no single key comes near it.
  const std::string inlineLevel = "{a" + Repeated(".a", 100) + " = ";
  const struct {
    const char* what;
    std::string text;
    std::int64_t line;
  } cases[] = {
      {"a dotted key 40,000 deep", head + "x" + Repeated(".a", 40000) + " = 1\n", 2},
      {"a table's name", head + "\n[x" + Repeated(".a", 40000) + "]\n", 3},
      {"an array of tables' name", head + "[[x" + Repeated(" . a", 600) + "]]\n", 2},
      {"quoted parts", head + "x = { \"a\"" + Repeated(".\"a\"", 600) + " = 1 }\n", 2},
      {"a name's depth and its key's together",
       head + "[t" + Repeated(".a", 300) + "]\n# 300 more\nb" + Repeated(".a", 300) + " = 1\n", 4},
      {"inline tables of dotted keys",
       head + "x = " + Repeated(inlineLevel, 10) + "1" + Repeated("}", 10) + "\n", 2},
      {"arrays of tables of dotted keys",
       head + "x = [\n" + Repeated("[{a" + Repeated(".a", 60) + " = ", 20) + "1" +
           Repeated("}]", 20) + "\n]\n",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ParseClassification(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ClassFileError& e) {
      EXPECT_EQ(e.kind(), ClassFileErrorKind::Syntax) << ClassFileErrorText(e);
      EXPECT_EQ(e.number(), c.line);
      EXPECT_EQ(ClassFileErrorText(e), "line " + std::to_string(c.line) +
                                           ": not well-formed (tables or keys nested more than "
                                           "512 deep)");
    }
  }
  // Up to the bound the text goes on to the parser, and the entry is named.
  try {
    // x and 511 further parts make exactly 512, the deepest that is let through. The error must
    // then concern the kind of an entry and no longer the syntax.
    ParseClassification(head + "x" + Repeated(".a", 511) + " = 1\n");
    ADD_FAILURE() << "accepted";
  } catch (const ClassFileError& e) {
    EXPECT_EQ(e.kind(), ClassFileErrorKind::WrongType) << ClassFileErrorText(e);
  }
  // Dots in quoted keys, values and comments are no depth.
  const std::string tavisk = ClassificationText(SomeTavisk());
  EXPECT_EQ(ParseClassification(Replaced(tavisk, "[categories]\n",
                                         "[categories]\n# " + Repeated(".", 2000) + "\n")),
            SomeTavisk());
  Classification dotted = SomeTavisk();
  dotted.names[0] = Repeated(".", 2000);
  // The path has 601 parts between its dots, more than the bound, but they stand inside a quoted
  // value.
  dotted.bands[0].path = Repeated("a.", 600) + "dat";
  EXPECT_EQ(ParseClassification(ClassificationText(dotted)), dotted);
}

// The statistics a one-pixel or a straight area gives (a variance of 0, the
// covariance at its bound) are a category's trouble the discriminant names,
// as in the window; a file holding them opens. Beyond them nothing opens,
// and the reason names the category and the numbers.
TEST(ClassificationFile, StatisticsNoTrainingAreaGivesAreRefusedWithTheirNumbers) {
  Classification c = SomePelundra();
  // All three lie on a bound and must open: all zeros; 16256.25 x 4 = 65025 = 255 squared; and a
  // covariance of -65025 whose square equals the product of the largest variances.
  c.categories = {{1, std::nullopt, 3, 4, 0, 0, 0},
                  {2, std::nullopt, 3, 4, 16256.25f, 4.0f, 255.0f},
                  {3, std::nullopt, 3, 4, 65025.0f, 65025.0f, -65025.0f}};
  EXPECT_EQ(ParseClassification(ClassificationText(c)), c);
  // With both variances at -1 the product is 1 and the covariance 0, so only the test of the signs
  // can refuse this category.
  c.categories[1].Var1 = -1;
  c.categories[1].Var2 = -1;
  c.categories[1].Cov12 = 0;
  try {
    ClassificationText(c);
    ADD_FAILURE() << "written";
  } catch (const ClassFileError& e) {
    EXPECT_EQ(ClassFileErrorText(e),
              "category 2: statistics no training area gives (var1 = -1.0, var2 = -1.0, cov12 = "
              "0.0: a variance below 0)");
    // No file was set on this error, so the place of its name stays empty and two spaces stand
    // side by side.
    EXPECT_EQ(ClassFileErrorMessage(e, KanaWidth::Half),
              "分類ﾌｧｲﾙ  を開けません。空色のｶﾃｺﾞﾘｰの統計量（var1 = -1.0, var2 = -1.0, cov12 = "
              "0.0）は、ﾄﾚｰﾆﾝｸﾞｴﾘｱから計算できない値です。");
  }
}

// Paths and names reach a message as the user or the file gave them, but
// their control characters are written out, not obeyed.
TEST(ClassificationFile, ControlCharactersInAMessageAreWrittenOut) {
  ClassFileError error(ClassFileErrorKind::BandUnreadable, "/tmp/b\x1b[2J\n4.dat");
  error.band = 1;
  error.bandError = QuelvoError(ErrorKind::FileNotFound, error.text(), ENOENT);
  error.setFile("/tmp/x\ty\xc2\x9b.qcls");
  EXPECT_EQ(ClassFileErrorText(error), "band file 1 /tmp/b\\x1b[2J\\n4.dat: no such file");
  EXPECT_EQ(ClassFileErrorMessage(error, KanaWidth::Full),
            "分類ファイル /tmp/x\\ty\\u009b.qcls を開けません。第１のバンドファイル "
            "/tmp/b\\x1b[2J\\n4.dat を読み込めません。ファイルが見つかりません");
}

TEST(ClassificationFile, BandPathsAreRelativeWhereTheBandLiesInTheFilesFolder) {
  struct Case {
    const char* band;
    const char* file;
    const char* written;
  };
  // The workshop case shares its first letters with the folder work but does not lie in it, so
  // comparing the paths as plain strings would be wrong. In the third case both paths must be
  // tidied of their dots before they are compared.
  const Case cases[] = {
      {"/home/s/work/b4.dat", "/home/s/work/a.qcls", "b4.dat"},
      {"/home/s/work/bands/b4.dat", "/home/s/work/a.qcls", "bands/b4.dat"},
      {"/home/s/work/./bands/../b4.dat", "/home/s/work/x/../a.qcls", "b4.dat"},
      {"/home/s/b4.dat", "/home/s/work/a.qcls", "/home/s/b4.dat"},
      {"/data/b4.dat", "/home/s/work/a.qcls", "/data/b4.dat"},
      {"/home/s/workshop/b4.dat", "/home/s/work/a.qcls", "/home/s/workshop/b4.dat"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathAsWritten(c.band, c.file), c.written) << c.band;
    // What was written must lead back to the same band. lexically_normal works on the text alone,
    // so none of these paths has to exist.
    EXPECT_EQ(std::filesystem::path(ResolvePath(c.written, c.file)).lexically_normal(),
              std::filesystem::path(c.band).lexically_normal());
  }
  // A classification file named without a folder adds nothing in front of the band's name.
  EXPECT_EQ(ResolvePath("b4.dat", "a.qcls"), "b4.dat");
}

// A band file of the sample scene's header fields, with the given band field.
HeaderBytes Header(const std::string& band, const std::string& satellite = "QUELVO-1") {
  HeaderBytes h;
  h.fill(' ');
  const auto put = [&](HeaderField f, const std::string& text) {
    // Nothing limits the copy to the field's width, so each text must be short enough or it would
    // run into the bytes behind it.
    std::copy(text.begin(), text.end(), h.begin() + f.offset);
  };
  put(kSatelliteField, satellite);
  put(kSensorField, "MSS-6");
  put(kPathRowField, "108-036");
  put(kCaptureDateField, "2026-04");
  put(kBeginFirstField, "1000");
  put(kBeginSecondField, "1200");
  put(kWeedField, "1");
  put(kBandField, band);
  return h;
}

class OpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first band lies in a subfolder and the second beside the classification file, so both
    // forms of relative path are opened.
    std::filesystem::create_directories(dir.path() / "bands");
    BandPlane plane;
    for (std::size_t i = 0; i < plane.cells.size(); ++i)
      plane.cells[i] = static_cast<std::uint8_t>(i * 7);
    band1 = quelvo::testing::WriteBytes(dir.file("bands/b4.dat"),
                                        quelvo::testing::BandFileBytes(Header("4"), plane));
    band2 = quelvo::testing::WriteBytes(dir.file("b5.dat"),
                                        quelvo::testing::BandFileBytes(Header("5"), plane));
    file = dir.file("work.qcls");
    c = SomePelundra();
    // The header described here must be the one written into the band file above, because opening
    // compares the two.
    c.bands[0] = DescribeBand(band1, file, Header("4"), {0, 255});
    c.bands[1] = DescribeBand(band2, file, Header("5"), {10, 90});
    c.reference = PathAsWritten(band2, file);
    WriteClassificationFile(file, c);
  }
  // Opens the file and returns a copy of the error, so that a test can look at its members outside
  // the catch. If the file opens after all, the test is marked as failed and a Syntax error stands
  // in, only to give the caller something to return.
  ClassFileError Refusal(std::optional<Program> expected = std::nullopt) {
    try {
      ReadClassificationFile(file, expected);
    } catch (const ClassFileError& e) {
      return e;
    }
    ADD_FAILURE() << "opened";
    return ClassFileError(ClassFileErrorKind::Syntax);
  }
  TempDir dir;
  std::string band1, band2, file;
  Classification c;
};

TEST_F(OpeningTest, OpensWithBothBandsReadAndChecked) {
  EXPECT_EQ(c.bands[0].path, "bands/b4.dat");
  EXPECT_EQ(c.bands[0].scene, "QUELVO-1/MSS-6 108-036 2026-04 1000,1200 1");
  EXPECT_EQ(c.bands[1].band, "5");
  const OpenedClassification opened = ReadClassificationFile(file, Program::Pelundra);
  EXPECT_EQ(opened.classification, c);
  EXPECT_EQ(opened.bands[0].path, dir.file("bands/b4.dat"));
  EXPECT_EQ(opened.bands[1].plane->at(2, 1), 7);
  EXPECT_EQ(opened.bands[1].header, Header("5"));
  EXPECT_EQ(opened.reference, dir.file("b5.dat"));
  // Opened from another working folder, by a relative path, the same.
  const auto here = std::filesystem::current_path();
  // The working folder belongs to the whole process and must be put back for the tests that
  // follow. EXPECT_NO_THROW catches a refusal, so the line that restores it is still reached.
  std::filesystem::current_path(dir.path() / "bands");
  EXPECT_NO_THROW(ReadClassificationFile("../work.qcls"));
  std::filesystem::current_path(here);
}

TEST_F(OpeningTest, AChangedOrMissingBandFileIsRefusedNamingIt) {
  using K = ClassFileErrorKind;
  // Keeps the intact bytes, from which each case makes its change and to which the file returns
  // afterwards.
  const std::string good = Contents(band1);
  struct Case {
    const char* what;
    std::function<void()> change;
    K kind;
  };
  // The kinds follow how far a band file gets. 1000 bytes contain the whole header but only 488 of
  // the 204800 pixels, so the band cannot be read. Byte 300 lies inside the 512 header bytes, but
  // the scene and band still agree, so only the checksum tells the change. One byte more leaves
  // the header alone and changes the size.
  const Case cases[] = {
      {"removed", [&] { std::filesystem::remove(band1); }, K::BandUnreadable},
      {"cut short", [&] { quelvo::testing::WriteBytes(band1, good.substr(0, 1000)); },
       K::BandUnreadable},
      {"another band", [&] { quelvo::testing::WriteBytes(band1, Replaced(good, "4   ", "3   ")); },
       K::BandOtherScene},
      {"another satellite",
       [&] { quelvo::testing::WriteBytes(band1, Replaced(good, "QUELVO-1", "QUELVO-2")); },
       K::BandOtherScene},
      {"a header byte nobody reads",
       [&] {
         std::string bytes = good;
         bytes[300] = 'x';
         quelvo::testing::WriteBytes(band1, bytes);
       },
       K::BandChanged},
      {"grown", [&] { quelvo::testing::WriteBytes(band1, good + "x"); }, K::BandWrongSize},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.change();
    const ClassFileError e = Refusal();
    EXPECT_EQ(e.kind(), k.kind);
    EXPECT_EQ(e.band, 1);
    // The error gives the path as resolved against the classification file's folder, not the
    // relative one written in it.
    EXPECT_EQ(e.text(), dir.file("bands/b4.dat"));
    EXPECT_EQ(e.file(), file);
    // Each case must start from a good band, or the fault before it would be reported again.
    quelvo::testing::WriteBytes(band1, good);
  }
  // With the bytes put back the file opens, so the refusals came from the changes alone.
  EXPECT_NO_THROW(ReadClassificationFile(file));
}

// A band that cannot be opened is refused with the band reader's own reason
// for that name, taken from the one attempt to open it (the band is never
// opened a second time by name, so a file appearing in between changes
// nothing).
TEST_F(OpeningTest, AnUnopenableBandGivesTheBandReadersReason) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // Nothing is restored between these cases, so their order matters: the second puts a folder
  // where the first removed the file, and the third removes that folder together with its parent.
  // Removing a path that is already gone is no error.
  const Case cases[] = {
      {"removed", [&] { std::filesystem::remove(band1); }},
      {"a folder in its place",
       [&] {
         std::filesystem::remove(band1);
         std::filesystem::create_directory(band1);
       }},
      {"its folder removed", [&] { std::filesystem::remove_all(dir.path() / "bands"); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.change();
    const ClassFileError e = Refusal();
    EXPECT_EQ(e.kind(), ClassFileErrorKind::BandUnreadable);
    EXPECT_EQ(e.band, 1);
    // An assertion that ends the test is needed here, since the optional is dereferenced below.
    ASSERT_TRUE(e.bandError);
    HeaderBytes header{};
    BandPlane plane;
    try {
      // The band is read directly by the same name, still in its damaged state, to obtain the
      // reason the classification's error has to carry.
      ReadBandFile(band1, header, plane);
      ADD_FAILURE() << "read";
    } catch (const QuelvoError& direct) {
      EXPECT_EQ(e.bandError->kind(), direct.kind());
      EXPECT_EQ(e.bandError->code(), direct.code());
    }
  }
}

TEST_F(OpeningTest, TheFileItselfMissingBinaryOrOfTheOtherProgram) {
  EXPECT_EQ(Refusal(Program::Tavisk).kind(), ClassFileErrorKind::OtherProgram);
  quelvo::testing::WriteBytes(file, Contents(band1));
  EXPECT_EQ(Refusal().kind(), ClassFileErrorKind::NotClassification);
  // A pipe is refused at once, not waited on, as the file or as a band.
  std::filesystem::remove(file);
  // The name must be free before mkfifo can take it. Opening a pipe for reading normally waits for
  // a writer, and there is none here, so a plain open would hang the test.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(Refusal().kind(), ClassFileErrorKind::NotClassification);
  std::filesystem::remove(file);
  // The classification file has to be good again for the reader to get as far as the bands. Band 1
  // is intact, so the error concerns band 2.
  WriteClassificationFile(file, c);
  std::filesystem::remove(band2);
  ASSERT_EQ(::mkfifo(band2.c_str(), 0600), 0);
  EXPECT_EQ(Refusal().kind(), ClassFileErrorKind::BandUnreadable);
  EXPECT_EQ(ClassFileErrorText(Refusal()), "band file 2 " + band2 + ": not a regular file");
  std::filesystem::remove(file);
  const ClassFileError missing = Refusal();
  EXPECT_EQ(missing.kind(), ClassFileErrorKind::CannotRead);
  ASSERT_TRUE(missing.bandError);
  EXPECT_EQ(missing.bandError->kind(), ErrorKind::FileNotFound);
}

TEST(ClassFileErrorMessage, NamesTheFileInEachProgramsWidth) {
  ClassFileError e(ClassFileErrorKind::BandChanged, "/home/s/ドキュメント/b4.dat");
  e.band = 2;
  e.setFile("/home/s/ドキュメント/a.qcls");
  EXPECT_EQ(ClassFileErrorMessage(e, KanaWidth::Full),
            "分類ファイル /home/s/ドキュメント/a.qcls を開けません。第２のバンドファイル "
            "/home/s/ドキュメント/b4.dat のヘッダーが保存したときから変わっています。");
  // The paths keep their own characters; only the program's words narrow.
  EXPECT_EQ(ClassFileErrorMessage(e, KanaWidth::Half),
            "分類ﾌｧｲﾙ /home/s/ドキュメント/a.qcls を開けません。第２のﾊﾞﾝﾄﾞﾌｧｲﾙ "
            "/home/s/ドキュメント/b4.dat のﾍｯﾀﾞｰが保存したときから変わっています。");
  ClassFileError unreadable(ClassFileErrorKind::BandUnreadable, "b.dat");
  unreadable.band = 1;
  // This error has neither a path nor a system code, so the message must take its reason from the
  // kind alone.
  unreadable.bandError = QuelvoError(ErrorKind::ReadPastEnd);
  unreadable.setFile("a.qcls");
  EXPECT_EQ(ClassFileErrorMessage(unreadable, KanaWidth::Half),
            "分類ﾌｧｲﾙ a.qcls を開けません。第１のﾊﾞﾝﾄﾞﾌｧｲﾙ b.dat を読み込めません。"
            "ﾌｧｲﾙの末尾以降を読み込みました");
  EXPECT_EQ(ClassFileErrorText(unreadable),
            "band file 1 b.dat: not a band file: it ends before "
            "205312 bytes");
  // A voiced letter becomes two characters, ガ turning into ｶ and ﾞ, and the long mark narrows as
  // well, while the middle dot is left as it is.
  EXPECT_EQ(HalfWidthKatakana("ガヴァー・ン"), "ｶﾞｳﾞｧｰ・ﾝ");
  // Every kind has a text in both widths and in English.
  for (int k = 0; k <= static_cast<int>(ClassFileErrorKind::PathNotText); ++k) {
    // band stays 0 and bandError stays empty, so both message functions must manage without them
    // even for the kinds that normally carry them.
    const ClassFileError any(static_cast<ClassFileErrorKind>(k), "x", 3);
    EXPECT_NE(ClassFileErrorMessage(any, KanaWidth::Full),
              ClassFileErrorMessage(any, KanaWidth::Half));
    EXPECT_FALSE(ClassFileErrorText(any).empty());
    const std::string half = ClassFileErrorMessage(any, KanaWidth::Half);
    // Narrowing the half-width message once more must change nothing, which shows that no
    // full-width katakana is left in it.
    EXPECT_EQ(half, HalfWidthKatakana(half)) << k;
  }
}

}  // namespace
}  // namespace quelvo::classfile
