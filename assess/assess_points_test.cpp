// quelvo-assess --points: maps scored with labelled check points.
#include "assess/assess_points.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "assess/assess_tool.h"
#include "scene/pixel_size_record.h"
#include "scene/testing/band_fixture.h"

namespace quelvo {
namespace {

using testing::Contents;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::TempDir;

struct RunResult {
  int status;
  std::string out, err;
};

RunResult Assess(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunAssess(args, out, err);
  return {status, out.str(), err.str()};
}

// Two strata of half the scene each (left and right), four labelled points
// in each: reference 1 on the left, 2 on the right, at columns 10..13 and
// 300..303 of line 5.
constexpr char kPoints[] =
    "\xEF\xBB\xBFpoint,column,line,stratum,stratum_pixels,reference,scene,note\n"
    "1,10,5,1,102400,1,satellite=LANDSAT5,\n"
    "2,300,5,2,102400,2,satellite=LANDSAT5,\"seen, twice\"\n"
    "3,11,5,1,102400,1,satellite=LANDSAT5,\n"
    "4,301,5,2,102400,2,satellite=LANDSAT5,\n"
    "5,12,5,1,102400,1,satellite=LANDSAT5,\n"
    "6,302,5,2,102400,2,satellite=LANDSAT5,\n"
    "7,13,5,1,102400,1,satellite=LANDSAT5,\n"
    "8,303,5,2,102400,2,satellite=LANDSAT5,\n";

std::string WriteMap(const std::string& path, const std::function<int(int x, int y)>& code,
                     const char* satellite = "        ") {
  HeaderBytes header;
  header.fill(' ');
  std::memcpy(header.data() + kSatelliteField.offset, satellite, 8);
  BandPlane plane;
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x)
      plane.at(x + 1, y + 1) = static_cast<std::uint8_t>(code(x, y));
  return testing::WriteBytes(path, testing::BandFileBytes(header, plane));
}

int Halves(int x, int) {
  return x < 256 ? 1 : 2;
}

class AssessPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    points = testing::WriteBytes(dir.file("points.csv"), kPoints);
    perfect = WriteMap(dir.file("perfect.dat"), Halves, "LANDSAT5");
    // One of the four left points (column 12 is x 11) mapped 3.
    oneWrong = WriteMap(dir.file("one_wrong.dat"),
                        [](int x, int y) { return x == 11 && y == 4 ? 3 : Halves(x, y); });
  }
  TempDir dir;
  std::string points, perfect, oneWrong;
};

TEST_F(AssessPoints, OneLinePerMapAndACsvRowWithStandardErrors) {
  const std::string csv = dir.file("marks.csv");
  const RunResult r = Assess({"--points", points, "--csv", csv, perfect, oneWrong});
  ASSERT_EQ(r.status, 0) << r.err;
  // One wrong of four in a stratum of W = 1/2: O = 1/2 * 3/4 + 1/2 = 0.875;
  // V = (1/4)(1 - 4/102400)(1/4)/4, SE 0.12500. The intervals: 8 points in
  // 2 strata, (t_7 / t_6)^2 = 0.933872; all agree: n_eff 8 * 0.933872, lower
  // end 7.47098 / (7.47098 + 1.96^2) = 0.6604; one wrong: n_eff = p (1 - p) /
  // SE^2 = 7.0002, times the factor, Wilson's 0.4918 .. 0.9806.
  EXPECT_EQ(r.out, perfect +
                       ": overall accuracy 1.0000, SE 0.0000, 95 % 0.6604..1.0000 (8 points)\n" +
                       oneWrong +
                       ": overall accuracy 0.8750, SE 0.1250, 95 % 0.4918..0.9806 (8 points)\n");
  EXPECT_EQ(r.err, "");
  const std::string text = Contents(csv);
  EXPECT_THAT(text, StartsWith("\xEF\xBB\xBF"
                               "map,points,unsure_points,overall_accuracy,overall_accuracy_se,"
                               "overall_accuracy_lo,overall_accuracy_hi,users_accuracy_0,"
                               "users_accuracy_0_se,users_accuracy_0_lo,users_accuracy_0_hi,"
                               "producers_accuracy_0,producers_accuracy_0_se,"
                               "producers_accuracy_0_lo,producers_accuracy_0_hi,"
                               "area_share_0,area_share_0_se,area_share_0_lo,area_share_0_hi,"
                               "area_pixels_0,area_pixels_0_se,area_pixels_0_lo,area_pixels_0_hi,"
                               "mapped_pixels_0,users_accuracy_1,"));
  EXPECT_THAT(text,
              HasSubstr(",area_pixels_6_se,area_pixels_6_lo,area_pixels_6_hi,mapped_pixels_6\n"));
  // Code 0: mapped nowhere, referenced nowhere; code 1: perfect, half the scene.
  // Area share of code 0 is 0: 0 .. 1.96^2 / (7.47098 + 1.96^2) = 0.339587,
  // 69547.32 pixels. User's accuracy of 1 rests on 4 points: 3.73549 / (3.73549
  // + 1.96^2) = 0.492998. Area share of 1 is 1/2 with SE 0 (each stratum all
  // one code): Wilson's at 1/2 from 7.47098, 0.208630 .. 0.791370.
  EXPECT_THAT(text, HasSubstr("\n" + perfect +
                              ",8,0,1.000000,0.000000,0.660413,1.000000,,,,,,,,,"
                              "0.000000,0.000000,0.000000,0.339587,0.000000,0.000000,0.000000,"
                              "69547.320617,0,"
                              "1.000000,0.000000,0.492998,1.000000,1.000000,0.000000,0.492998,"
                              "1.000000,0.500000,0.000000,0.208630,0.791370,102400.000000,0.000000,"
                              "42727.369627,162072.630373,102400,"));
  // Code 1 of the other map: user's 3/3; producer's Y/X = (102400 * 3/4) / 102400,
  // SE 0.249995, n_eff 3.00012 times the factor: 0.245817 .. 0.965050.
  EXPECT_THAT(text, HasSubstr("\n" + oneWrong +
                              ",8,0,0.875000,0.124998,0.491764,0.980636,,,,,,,,,0.000000,0.000000,"
                              "0.000000,0.339587,0.000000,0.000000,0.000000,69547.320617,0,"
                              "1.000000,0.000000,0.421726,1.000000,0.750000,0.249995,0.245817,"
                              "0.965050,"));
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

// A map whose header says its cells are 30 m (0.09 ha) gains the hectare
// columns after all the others; a map beside it that does not say it has them
// empty. Without any such map the columns are not there (the test above).
TEST_F(AssessPoints, HectareColumnsWhereAMapSaysItsPixelSize) {
  const std::string sized = dir.file("sized.dat");
  {
    HeaderBytes header;
    header.fill(' ');
    std::memcpy(header.data() + kSatelliteField.offset, "LANDSAT5", 8);
    WritePixelSizeRecord(30, header);
    BandPlane plane;
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < kBandWidth; ++x)
        plane.at(x + 1, y + 1) = static_cast<std::uint8_t>(Halves(x, y));
    testing::WriteBytes(sized, testing::BandFileBytes(header, plane));
  }
  const std::string csv = dir.file("marks.csv");
  const RunResult r = Assess({"--points", points, "--csv", csv, sized, perfect});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = Contents(csv);
  EXPECT_THAT(text, HasSubstr(",mapped_pixels_6,area_hectares_0,area_hectares_0_se,"
                              "area_hectares_0_lo,area_hectares_0_hi,area_hectares_1,"));
  EXPECT_THAT(text, HasSubstr(",area_hectares_6_se,area_hectares_6_lo,area_hectares_6_hi\n"));
  // Code 1: 102400 pixels (42727.369627 .. 162072.630373) times 0.09 ha.
  const auto sizedRow = text.find("\n" + sized + ",");
  const auto perfectRow = text.find("\n" + perfect + ",");
  ASSERT_NE(sizedRow, std::string::npos);
  ASSERT_NE(perfectRow, std::string::npos);
  const std::string sizedText = text.substr(sizedRow, perfectRow - sizedRow);
  EXPECT_THAT(sizedText, HasSubstr(",9216.000000,0.000000,3845.463266,14586.536734,"));
  EXPECT_THAT(text.substr(perfectRow), HasSubstr("," + std::string(27, ',') + "\n"));
  // The same figures as the map without the size, in pixels.
  EXPECT_EQ(sizedText.substr(sized.size() + 2, 200),
            text.substr(perfectRow + perfect.size() + 2, 200));
}

TEST_F(AssessPoints, BadInputIsNamedAndNothingIsWritten) {
  const std::string csv = dir.file("marks.csv");
  const std::string broken =
      testing::WriteBytes(dir.file("broken.csv"),
                          "point,column,line,stratum,stratum_pixels,reference\n"
                          "1,10,5,1,100,1\n2,10,5,1,100,2\n");
  const std::string unlabelled = testing::WriteBytes(
      dir.file("new.csv"), "point,column,line,stratum,stratum_pixels,reference\n1,10,5,1,100,\n");
  const std::string small = testing::WriteBytes(dir.file("small.dat"), "not a map");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"--points", broken, "--csv", csv, perfect},
       1,
       broken + ": line 3: the pixel at column 10, line 5 is there twice (also point 1 on line 2)"},
      {{"--points", unlabelled, "--csv", csv, perfect}, 1, "no point is labelled yet"},
      {{"--points", dir.file("none.csv"), "--csv", csv, perfect}, 1, "none.csv: no such file"},
      {{"--points", points, "--csv", csv, small}, 1, small + ": not a band file"},
      {{"--points", points, "--csv", points, perfect}, 1, "is the points file; not replaced"},
      {{"--points", points}, 2, "no map to score"},
      {{"--points"}, 2, "--points needs a file name"},
  };
  for (const auto& c : cases) {
    const RunResult r = Assess(c.args);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_FALSE(std::filesystem::exists(csv)) << c.message;
  }
  EXPECT_EQ(Contents(points), kPoints);

  // A map of another scene is not scored; the others are, and the file is written.
  const std::string other = WriteMap(dir.file("other.dat"), Halves, "SPOT1   ");
  const RunResult r = Assess({"--points", points, "--csv", csv, other, perfect});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr(other + ": its header names another scene than " + points +
                               " (satellite differ); not scored"));
  EXPECT_THAT(r.out, HasSubstr(perfect + ": overall accuracy 1.0000"));
  EXPECT_THAT(Contents(csv), HasSubstr(perfect));
  EXPECT_THAT(Contents(csv), ::testing::Not(HasSubstr(other)));
}

TEST_F(AssessPoints, WarnsOnceOfWhatTheEstimatesLeaveOut) {
  const std::string half =
      testing::WriteBytes(dir.file("half.csv"),
                          "point,column,line,stratum,stratum_pixels,reference\n"
                          "1,10,5,1,102400,1\n2,300,5,2,102400,\n3,11,5,1,102400,\n");
  const RunResult r = Assess({"--points", half, perfect, oneWrong});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "quelvo-assess: warning: " + half +
                       ": 2 of 3 points are not labelled yet and are left out\n"
                       "quelvo-assess: warning: " +
                       half +
                       ": no labelled point in stratum 2: its pixels are left out of every "
                       "estimate\n"
                       "quelvo-assess: warning: " +
                       half +
                       ": fewer than 2 labelled points in stratum 1: the standard errors cannot "
                       "be estimated\n"
                       "quelvo-assess: warning: " +
                       half + ": the estimates cover 102400 of the scene's 204800 pixels\n");
  EXPECT_EQ(r.out, perfect + ": overall accuracy 1.0000, SE undefined, 95 % undefined (1 point)\n" +
                       oneWrong +
                       ": overall accuracy 1.0000, SE undefined, 95 % undefined (1 point)\n");
}

// A point labelled ? (unsure) is left out like an unlabelled one, counted
// in the line and the CSV, with a warning that leaving it out can flatter.
TEST_F(AssessPoints, UnsurePointsAreLeftOutAndCounted) {
  std::string text = kPoints;
  text.replace(text.find("\n8,303,5,2,102400,2,"), 20, "\n8,303,5,2,102400,?,");
  const std::string unsure = testing::WriteBytes(dir.file("unsure.csv"), text);
  const std::string csv = dir.file("unsure_marks.csv");
  const RunResult r = Assess({"--points", unsure, "--csv", csv, perfect});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr(" (7 points, 1 unsure left out)\n"));
  EXPECT_EQ(r.err, "quelvo-assess: warning: " + unsure +
                       ": 1 point is labelled ? (unsure) and is left out: leaving out the "
                       "points hard to tell can flatter a map\n");
  EXPECT_THAT(Contents(csv), HasSubstr("\n" + perfect + ",7,1,1.000000,"));
}

}  // namespace
}  // namespace quelvo
