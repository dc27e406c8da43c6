#include "mlclass/category_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "mlclass/testing/category_stats.h"
#include "scene/errors.h"
#include "twoband/category_report.h"
#include "twoband/scatter.h"

namespace quelvo::pelundra {
namespace {

TEST(TrainingAreaPixels, CountsTheCellsTheStatisticsVisit) {
  struct Case {
    Point c1, c2;
    std::int32_t pixels;
  };
  const Case cases[] = {
      {{11, 21}, {13, 22}, 6},            // the drag from (10, 20) to (12, 21)
      {{6, 8}, {6, 8}, 1},                // a click
      {{20, 20}, {19, 30}, 0},            // one column left: n = 0
      {{20, 20}, {10, 10}, 0},            // left of and above: n > 0, no cell
      {{20, 20}, {10, 30}, 0},            // left only: n < 0
      {{481, 381}, {900, 900}, 32 * 20},  // limited to the planes
      {{1, 1}, {512, 400}, 204800},
  };
  for (const Case& c : cases) EXPECT_EQ(TrainingAreaPixels(c.c1, c.c2), c.pixels);
}

TEST(EqualProbabilityEllipse, AxesAndAngleFromTheEigenvectors) {
  struct Case {
    TCategory c;
    double k, major, minor, angle;
    const char* what;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      // Diagonal: eigenvalues 9 (second band) and 4 (first band).
      {Stats(100, 50, 4, 9, 0), 1, 3, 2, pi / 2, "diagonal, wider in band 2"},
      {Stats(100, 50, 9, 4, 0), 2, 6, 4, 0, "diagonal, wider in band 1, 2 sd"},
      // [[5, 3], [3, 5]]: eigenvalues 8 along (1, 1) and 2 along (1, -1).
      {Stats(80, 60, 5, 5, 3), 1, std::sqrt(8.0), std::sqrt(2.0), pi / 4, "correlated"},
      // [[6, 2], [2, 3]]: eigenvalues (9 +- 5) / 2 = 7 along (2, 1) and 2.
      {Stats(80, 60, 6, 3, 2), 1, std::sqrt(7.0), std::sqrt(2.0), std::atan(0.5), "(2, 1)"},
      {Stats(80, 60, 6, 3, -2), 2, 2 * std::sqrt(7.0), 2 * std::sqrt(2.0), -std::atan(0.5),
       "(2, -1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto e = EqualProbabilityEllipse(c.c, c.k);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->centre.a, c.c.Mean1);
    EXPECT_EQ(e->centre.b, c.c.Mean2);
    EXPECT_NEAR(e->major, c.major, 1e-12);
    EXPECT_NEAR(e->minor, c.minor, 1e-12);
    EXPECT_NEAR(e->angle, c.angle, 1e-12);
  }
  // No ellipse without a positive definite matrix.
  for (const TCategory& c :
       {Stats(10, 10, 0, 4, 0), Stats(10, 10, 4, 9, 6), Stats(1, 1, 1, 1, 2), Stats(0, 0, 0, 0, 0)})
    EXPECT_FALSE(EqualProbabilityEllipse(c, 1));
}

// The Mahalanobis distance of a point from the category's mean.
double Distance(const TCategory& c, double a, double b) {
  const double det = double(c.Var1) * c.Var2 - double(c.Cov12) * c.Cov12;
  const double da = a - c.Mean1, db = b - c.Mean2;
  return std::sqrt((c.Var2 * da * da - 2 * c.Cov12 * da * db + c.Var1 * db * db) / det);
}

TEST(EqualProbabilityEllipse, DrawnOnTheContourInTheDiagramsCells) {
  for (const TCategory& c : {Stats(100, 50, 4, 9, 0), Stats(120.5f, 140.25f, 300, 120, 150)}) {
    Bitmap picture(512, 512);
    picture.fill(kBlack);
    const Ellipse e = *EqualProbabilityEllipse(c, 2);
    DrawEllipse(picture, e, 0x00FF00);
    // A pixel lies at most about half a level from the curve.
    const double tolerance = 0.75 / (e.minor / 2);
    int painted = 0;
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x) {
        if (picture.pixel(x, y) == kBlack) continue;
        ++painted;
        // The pixel's centre back in levels: within a pixel of the contour.
        const double a = x / 2.0, b = (511 - y) / 2.0;
        EXPECT_NEAR(Distance(c, a, b), 2, tolerance) << x << "," << y;
      }
    EXPECT_GT(painted, 20);
  }
  // The ends of the axes of the diagonal one: 2 sd = 4 levels along band 1,
  // 6 along band 2, about the cell of (100, 50) at (200, 411).
  Bitmap picture(512, 512);
  picture.fill(kBlack);
  DrawEllipse(picture, *EqualProbabilityEllipse(Stats(100, 50, 4, 9, 0), 2), 0x00FF00);
  for (Point p : {Point{208, 411}, Point{192, 411}, Point{200, 399}, Point{200, 423}})
    EXPECT_EQ(picture.pixel(p.x, p.y), 0x00FF00u) << p.x << "," << p.y;
  for (Point p : {Point{200, 411}, Point{210, 411}, Point{200, 396}})
    EXPECT_EQ(picture.pixel(p.x, p.y), kBlack) << p.x << "," << p.y;
}

TEST(ThresholdEllipse, TheContourOfTheRejectRuleDrawnDashed) {
  const TCategory c = Stats(120.5f, 140.25f, 300, 120, 150);
  EXPECT_FALSE(ThresholdEllipse(c, RejectLevel::None));
  EXPECT_FALSE(ThresholdEllipse(Stats(10, 10, 0, 4, 0), RejectLevel::P95));
  const Ellipse e = *ThresholdEllipse(c, RejectLevel::P95);
  // The ends of the axes lie at D2 = the threshold, 5.99.
  const double t = *RejectThreshold(RejectLevel::P95);
  for (double s : {1.0, -1.0}) {
    const double a = e.centre.a + s * e.major * std::cos(e.angle);
    const double b = e.centre.b + s * e.major * std::sin(e.angle);
    EXPECT_NEAR(Distance(c, a, b) * Distance(c, a, b), t, 1e-9);
  }
  EXPECT_NEAR(e.minor, std::sqrt(t) * EqualProbabilityEllipse(c, 1)->minor, 1e-12);

  // Dashed: every pixel on the contour, about 60 % of the solid line's.
  Bitmap solid(512, 512), dashed(512, 512);
  solid.fill(kBlack);
  dashed.fill(kBlack);
  DrawEllipse(solid, e, kWhite);
  DrawDashedEllipse(dashed, e, kWhite);
  int solidCount = 0, dashedCount = 0;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      solidCount += solid.pixel(x, y) == kWhite;
      if (dashed.pixel(x, y) != kWhite) continue;
      ++dashedCount;
      EXPECT_NEAR(Distance(c, x / 2.0, (511 - y) / 2.0), std::sqrt(t), 0.75 / (e.minor / 2))
          << x << "," << y;
    }
  EXPECT_GT(dashedCount, solidCount * 4 / 10);
  EXPECT_LT(dashedCount, solidCount * 8 / 10);
}

TEST(CategoryName, TheTypedTextElseTheColour) {
  EXPECT_EQ(quelvo::CategoryName(1, "深水"), "深水");
  EXPECT_EQ(quelvo::CategoryName(1, ""), "青色");
  EXPECT_EQ(quelvo::CategoryName(6, ""), "紫色");
  EXPECT_NE(RejectNote(RejectLevel::P99).find("棄却しきい値 99% で"), std::string::npos);
}

TEST(EqualProbabilityEllipse, HugeOneIsClippedToThePicture) {
  // sd 255 levels in band 1: the 2-sd ellipse reaches far beyond the diagram.
  Bitmap picture(512, 512);
  picture.fill(kBlack);
  DrawEllipse(picture, *EqualProbabilityEllipse(Stats(128, 128, 65025, 100, 0), 2), kWhite);
  int painted = 0;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) painted += picture.pixel(x, y) == kWhite;
  EXPECT_GT(painted, 0);
}

// Planes filled by picture pixel (x, y), 0-based.
struct Planes {
  BandPlane first, second;
  Planes(const std::function<int(int, int)>& c, const std::function<int(int, int)>& r) {
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < kBandWidth; ++x) {
        first.at(x + 1, y + 1) = static_cast<std::uint8_t>(c(x, y));
        second.at(x + 1, y + 1) = static_cast<std::uint8_t>(r(x, y));
      }
  }
  // A training drag from picture pixel p1 to p2, as Pelundra keeps it.
  TrainingArea Train(Point p1, Point p2, TCategory& c) const {
    const Point c1{p1.x + 1, p1.y + 1}, c2{p2.x + 1, p2.y + 1};
    TrainingArea area{true, c1, c2, TrainingAreaPixels(c1, c2), false, {}};
    try {
      ComputeCategoryStatistics(first, second, c1, c2, c);
      area.complete = true;
    } catch (const QuelvoError&) {
    }
    return area;
  }
};

// What "判別ﾏｯﾌﾟ計算" does with the category taking part alone: the failure
// and the pair where it stops (the codes written before it).
std::optional<DiscriminantFailure> MapFailure(const TCategory& c) {
  CategoryTable cats;
  cats[1] = c;
  CategoryFlags used{};
  used[1] = true;
  FeatureSpaceMap map;
  try {
    ComputeDiscriminantMap(cats, used, map);
  } catch (const QuelvoError& e) {
    int written = 0;
    for (int b = 0; b <= 255; ++b)
      for (int a = 0; a <= 255; ++a) written += map.at(a, b);
    return DiscriminantFailure{e.kind(), written % 256, written / 256};
  }
  return std::nullopt;
}

const char kAdvice[] = "もっと大きく、ﾚﾍﾞﾙに変化のあるｴﾘｱをﾄﾞﾗｯｸﾞしてください。";
std::string Stops(const char* error) {
  return std::string("このｶﾃｺﾞﾘｰが加わると「判別ﾏｯﾌﾟ計算」は「") + error + "」で止まります。";
}
const char kInvalid[] = "不正な浮動小数点数演算命令";
const char kZeroDivide[] = "0 による浮動小数点数除算";
const char kOverflow[] = "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ";

TEST(ExamineCategory, EveryTroubleWithItsSentenceAndTheDiscriminantsOwnFailure) {
  // Band 1 varies 0..127 along x, band 2 along y; stripes of constant levels
  // at y >= 300 (band 1 = 120) and x >= 400 (band 2 = 80).
  const Planes p([](int x, int y) { return y >= 300  ? 120
                                           : x < 200 ? x % 128
                                                     : (x * 3) % 128; },
                 [](int x, int y) {
                   if (x >= 400) return 80;
                   if (y < 100 && x >= 200 && x < 300) return (x * 3) % 128 + 10;  // band 1 + 10
                   if (y < 100 && x >= 300) return 200 - (x * 3) % 128;            // 200 - band 1
                   return (y * 7 + x) % 97;
                 });
  struct Case {
    const char* what;
    std::function<TrainingArea(TCategory&)> make;
    Trouble trouble;
    const char* error;  // nullptr: the discriminant works
    std::string sentence;
  };
  const Case cases[] = {
      {"never trained", [](TCategory&) { return TrainingArea{}; }, Trouble::NoArea, kInvalid,
       "このｶﾃｺﾞﾘｰにはまだﾄﾚｰﾆﾝｸﾞｴﾘｱがなく、統計値がすべて0です。" + Stops(kInvalid) +
           "色をｸﾘｯｸしてから、画像の上でｴﾘｱをﾄﾞﾗｯｸﾞしてください。"},
      {"reversed drag",
       [&](TCategory& c) {
         return p.Train({50, 50}, {20, 20}, c);
       },
       Trouble::EmptyArea, kInvalid,
       "最後にﾄﾞﾗｯｸﾞしたｴﾘｱには画素が1つもありません（終わりの点が始めの点より左か上に"
       "ありました）。" +
           Stops(kInvalid) + kAdvice},
      {"one pixel",
       [&](TCategory& c) {
         return p.Train({30, 40}, {30, 40}, c);
       },
       Trouble::OnePixel, kInvalid,
       "ﾄﾚｰﾆﾝｸﾞｴﾘｱが1画素だけで（ﾄﾞﾗｯｸﾞせずにｸﾘｯｸしました）、分散が0です。" + Stops(kInvalid) +
           kAdvice},
      {"both bands constant",
       [&](TCategory& c) {
         return p.Train({410, 310}, {450, 350}, c);
       },
       Trouble::BothBandsConstant, kInvalid,
       "ｴﾘｱの中で両方のﾊﾞﾝﾄﾞのﾚﾍﾞﾙが変わらず（第1ﾊﾞﾝﾄﾞ 120、第2ﾊﾞﾝﾄﾞ 80）、分散が0です。" +
           Stops(kInvalid) + kAdvice},
      {"first band constant",
       [&](TCategory& c) {
         return p.Train({10, 310}, {150, 390}, c);
       },
       Trouble::FirstBandConstant, kZeroDivide,
       "ｴﾘｱの中で第1ﾊﾞﾝﾄﾞのﾚﾍﾞﾙがすべて 120 で、第1ﾊﾞﾝﾄﾞの分散が0です。" + Stops(kZeroDivide) +
           kAdvice},
      {"second band constant",
       [&](TCategory& c) {
         return p.Train({410, 10}, {500, 200}, c);
       },
       Trouble::SecondBandConstant, kInvalid,
       "ｴﾘｱの中で第2ﾊﾞﾝﾄﾞのﾚﾍﾞﾙがすべて 80 で、第2ﾊﾞﾝﾄﾞの分散が0です。" + Stops(kInvalid) +
           kAdvice},
      // 64 x 64 pixels: the means are exact, so the deviations of the two bands
      // are equal (or opposite) to the last bit.
      {"band 2 = band 1 + 10",
       [&](TCategory& c) {
         return p.Train({200, 0}, {263, 63}, c);
       },
       Trouble::PerfectlyCorrelated, kZeroDivide,
       "ｴﾘｱの中で2つのﾊﾞﾝﾄﾞが完全に相関していて（散布図の上で画素が1本の直線に並びます）、"
       "行列式が0以下です。" +
           Stops(kZeroDivide) + kAdvice},
      {"band 2 = 200 - band 1",
       [&](TCategory& c) {
         return p.Train({300, 0}, {363, 63}, c);
       },
       Trouble::PerfectlyCorrelated, kZeroDivide,
       "ｴﾘｱの中で2つのﾊﾞﾝﾄﾞが完全に相関していて（散布図の上で画素が1本の直線に並びます）、"
       "行列式が0以下です。" +
           Stops(kZeroDivide) + kAdvice},
      {"det below 0 by rounding",
       [](TCategory& c) {
         c = Stats(50, 50, 1, 1, 1.0000001f);
         return TrainingArea{true, {1, 1}, {10, 10}, 100, true, {}};
       },
       Trouble::PerfectlyCorrelated, kInvalid,
       "ｴﾘｱの中で2つのﾊﾞﾝﾄﾞが完全に相関していて（散布図の上で画素が1本の直線に並びます）、"
       "行列式が0以下です。" +
           Stops(kInvalid) + kAdvice},
      {"tiny spread in band 1",
       [](TCategory& c) {
         c = Stats(0, 0, 1e-37f, 1, 0);
         return TrainingArea{true, {1, 1}, {10, 10}, 100, true, {}};
       },
       Trouble::NearlySingular, kOverflow,
       "ｴﾘｱの中のﾚﾍﾞﾙのばらつきがとても小さいか、ほとんど1本の直線に並んでいて（行列式 "
       "1e-37）、判別関数の値が数の範囲を超えます。" +
           Stops(kOverflow) + kAdvice},
      {"numbers no area gives",
       [](TCategory& c) {
         c = Stats(10, 20, 1, 1, 2);
         return TrainingArea{};
       },
       Trouble::NotPositiveDefinite, kInvalid,
       "共分散行列が正定値ではありません（分散 1 と 1、共分散 2）。" + Stops(kInvalid) + kAdvice},
      {"a varied area",
       [&](TCategory& c) {
         return p.Train({10, 10}, {150, 250}, c);
       },
       Trouble::None, nullptr, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TCategory c;
    const TrainingArea area = k.make(c);
    const CategoryFigures f = ExamineCategory(c, area);
    EXPECT_EQ(f.trouble, k.trouble);
    // Named as the table names it: the typed text.
    EXPECT_EQ(TroubleText(c, f, "深水"), k.sentence.empty() ? "" : "深水: " + k.sentence);
    // The explanation and the error box cannot disagree: both come from the
    // discriminant's own evaluation.
    EXPECT_EQ(f.failure, MapFailure(c));
    if (k.error) {
      ASSERT_TRUE(f.failure);
      EXPECT_EQ(ErrorMessage(QuelvoError(f.failure->kind), KanaWidth::Half), k.error);
      EXPECT_FALSE(f.oneSd);
    } else {
      EXPECT_FALSE(f.failure);
      EXPECT_TRUE(f.oneSd && f.twoSd);
    }
  }
}

TEST(ExamineCategory, LargeConstantLookingAreaWhoseSumsRoundIsNotFlagged) {
  // Band 1 is 255 over 512 x 300 pixels: its sum passes 2^24 and rounds, so
  // the stored mean is not 255 and Var1 is not 0. The determinant is positive
  // and the discriminant works: the explanation follows the stored numbers.
  const Planes p([](int, int) { return 255; }, [](int x, int y) { return (x * 3 + y * 7) % 61; });
  TCategory c;
  const TrainingArea area = p.Train({0, 0}, {511, 299}, c);
  ASSERT_NE(c.Mean1, 255.0f);
  ASSERT_GT(c.Var1, 0.0f);
  const CategoryFigures f = ExamineCategory(c, area);
  ASSERT_TRUE(f.determinant);
  EXPECT_GT(*f.determinant, 0.0f);
  EXPECT_FALSE(f.failure);
  EXPECT_EQ(MapFailure(c), std::nullopt);
  EXPECT_EQ(f.trouble, Trouble::None);
  EXPECT_EQ(TroubleText(c, f, "青色"), "");
  EXPECT_TRUE(f.oneSd);
}

TEST(ExamineCategory, DeterminantAndCorrelationOfTheStoredNumbers) {
  // [[4, 3], [3, 9]]: det 27, r = 3 / 6.
  const CategoryFigures f = ExamineCategory(Stats(80.5f, 60.25f, 4, 9, 3), {});
  EXPECT_EQ(f.determinant, 27.0f);
  ASSERT_TRUE(f.correlation);
  EXPECT_EQ(*f.correlation, 0.5L);
  EXPECT_EQ(f.trouble, Trouble::None);
  // No correlation without both spreads; the determinant still shows.
  const CategoryFigures flat = ExamineCategory(Stats(10, 20, 0, 4, 0), {});
  EXPECT_FALSE(flat.correlation);
  EXPECT_EQ(flat.determinant, 0.0f);
}

TEST(AreaRemark, EmptyDragAfterAGoodAreaKeepsTheOldSpreads) {
  const Planes p([](int x, int y) { return (x + y) % 50; },
                 [](int x, int y) { return (x * y) % 37; });
  TCategory c;
  p.Train({10, 10}, {60, 60}, c);
  const TrainingArea empty = p.Train({20, 20}, {19, 40}, c);  // n = 0: the error box
  ASSERT_FALSE(empty.complete);
  EXPECT_EQ(c.Mean1, 0.0f);
  const CategoryFigures f = ExamineCategory(c, empty);
  EXPECT_EQ(f.trouble, Trouble::None);  // the old spreads still make a Gaussian
  EXPECT_EQ(AreaRemark(empty, f, "農地"),
            "農地: 最後にﾄﾞﾗｯｸﾞしたｴﾘｱには画素がなく（ｴﾗｰになりました）、平均は0に、"
            "分散と共分散はその前のｴﾘｱのままです。");
  // A first drag that held no pixel: the trouble says it, the remark not again.
  TCategory fresh;
  const TrainingArea first = p.Train({20, 20}, {19, 40}, fresh);
  const CategoryFigures g = ExamineCategory(fresh, first);
  EXPECT_EQ(g.trouble, Trouble::EmptyArea);
  EXPECT_EQ(AreaRemark(first, g, "農地"), "");
}

TEST(FloatText, ShortestTextThatReadsBackTheSameFloat) {
  for (float v : {0.0f, 60.0f, 0.1f, 123.45678f, 1e-37f, 3.4028235e38f, -41.234567f}) {
    const std::string text = FloatText(v);
    EXPECT_EQ(std::stof(text), v) << text;
  }
  EXPECT_EQ(FloatText(60.0f), "60");
  EXPECT_EQ(FloatText(0.1f), "0.1");
}

}  // namespace
}  // namespace quelvo::pelundra
