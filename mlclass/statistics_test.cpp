#include "mlclass/statistics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>

#include "scene/errors.h"

namespace quelvo::pelundra {
namespace {

struct Planes {
  BandPlane first;
  BandPlane second;

  // Fills both planes by picture pixel (x, y), 0-based.
  void Fill(const std::function<int(int, int)>& c, const std::function<int(int, int)>& r) {
    for (int y = 0; y < kBandHeight; ++y) {
      for (int x = 0; x < kBandWidth; ++x) {
        first.at(x + 1, y + 1) = static_cast<std::uint8_t>(c(x, y));
        second.at(x + 1, y + 1) = static_cast<std::uint8_t>(r(x, y));
      }
    }
  }
  void Compute(Point corner1, Point corner2, TCategory& category) const {
    ComputeCategoryStatistics(first, second, corner1, corner2, category);
  }
};

TCategory Trained() {
  TCategory c;
  c.Code = 3;
  c.Title = "";
  c.Mean1 = 11.5f;
  c.Mean2 = 12.5f;
  c.Var1 = 13.5f;
  c.Var2 = 14.5f;
  c.Cov12 = -15.5f;
  c.Color = 0x00FF00;
  return c;
}

void ExpectStatistics(const TCategory& c, float m1, float m2, float v1, float v2, float cov) {
  EXPECT_EQ(c.Mean1, m1);
  EXPECT_EQ(c.Mean2, m2);
  EXPECT_EQ(c.Var1, v1);
  EXPECT_EQ(c.Var2, v2);
  EXPECT_EQ(c.Cov12, cov);
}

TEST(CategoryStatistics, OnePixelGivesItsLevelsAndNoSpread) {
  Planes p;
  p.Fill([](int x, int y) { return (x * 7 + y) % 256; },
         [](int x, int y) { return (x + y * 5) % 256; });
  TCategory c = Trained();
  p.Compute({6, 8}, {6, 8}, c);  // picture pixel (5, 7)
  ExpectStatistics(c, 42.0f, 40.0f, 0.0f, 0.0f, 0.0f);
  // Code, title and colour are not the statistics' business.
  EXPECT_EQ(c.Code, 3);
  EXPECT_EQ(c.Color, 0x00FF00u);

  p.Compute({1, 1}, {1, 1}, c);  // the first cell of the planes
  ExpectStatistics(c, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST(CategoryStatistics, DragFromTenTwentyToTwelveTwentyOneTakesSixCells) {
  // The six cells [11..13][21..22] get their own levels; everything around
  // them is 255, so a rectangle off by one cell shows at once.
  Planes p;
  p.Fill([](int, int) { return 255; }, [](int, int) { return 255; });
  const int c[2][3] = {{10, 20, 30}, {40, 50, 60}};
  const int r[2][3] = {{1, 2, 3}, {4, 5, 9}};
  for (int line = 0; line < 2; ++line) {
    for (int col = 0; col < 3; ++col) {
      p.first.at(11 + col, 21 + line) = static_cast<std::uint8_t>(c[line][col]);
      p.second.at(11 + col, 21 + line) = static_cast<std::uint8_t>(r[line][col]);
    }
  }
  TCategory cat = Trained();
  p.Compute({10 + 1, 20 + 1}, {12 + 1, 21 + 1}, cat);
  // Means 35 and 4; deviations -25 -15 -5 5 15 25 and -3 -2 -1 0 1 5.
  ExpectStatistics(cat, 35.0f, 4.0f, static_cast<float>(1750.0L / 6), static_cast<float>(40.0L / 6),
                   static_cast<float>(250.0L / 6));
}

TEST(CategoryStatistics, ReversedRectanglesVisitNoCell) {
  Planes p;
  p.Fill([](int x, int) { return x % 256; }, [](int, int y) { return y % 256; });
  struct Case {
    Point end;
    const char* what;
  };
  // Start (20, 20); every case has n != 0 and no cell in its loops.
  for (const Case& k : {Case{{18, 18}, "left and above: n > 0"}, Case{{18, 25}, "left: n < 0"},
                        Case{{25, 18}, "above: n < 0"}, Case{{1, 1}, "far left and above"}}) {
    SCOPED_TRACE(k.what);
    TCategory c = Trained();
    p.Compute({20, 20}, k.end, c);
    ExpectStatistics(c, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  }
}

TEST(CategoryStatistics, EmptyAreaFailsWithMeansZeroAndSpreadKept) {
  Planes p;
  p.Fill([](int x, int) { return x % 256; }, [](int, int y) { return y % 256; });
  for (Point end : {Point{19, 25}, Point{25, 19}, Point{19, 30}}) {
    TCategory c = Trained();
    try {
      p.Compute({20, 20}, end, c);
      ADD_FAILURE() << "no failure for end " << end.x << ", " << end.y;
    } catch (const QuelvoError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::FloatInvalid);
    }
    ExpectStatistics(c, 0.0f, 0.0f, 13.5f, 14.5f, -15.5f);
  }
}

// An end before the first column or line keeps the rectangle reversed: n = 0
// fails exactly one column or line before the start, further before it the
// statistics are zero (never a one-column area of the edge's cells).
TEST(CategoryStatistics, ReversedFromTheFirstColumnOrLineStaysReversed) {
  Planes p;
  p.Fill([](int x, int y) { return 1 + (x + y) % 200; }, [](int x, int) { return 1 + x % 200; });
  struct Case {
    Point start, end;
    bool fails;
  };
  for (const Case& k : {Case{{1, 51}, {0, 61}, true}, Case{{51, 1}, {61, 0}, true},
                        Case{{1, 51}, {-29, 61}, false}, Case{{51, 1}, {61, -39}, false},
                        Case{{1, 1}, {-900, -900}, false}, Case{{1, 51}, {-900, 61}, false}}) {
    SCOPED_TRACE(testing::Message() << k.end.x << ", " << k.end.y);
    TCategory c = Trained();
    if (k.fails) {
      EXPECT_THROW(p.Compute(k.start, k.end, c), QuelvoError);
      ExpectStatistics(c, 0.0f, 0.0f, 13.5f, 14.5f, -15.5f);
    } else {
      p.Compute(k.start, k.end, c);
      ExpectStatistics(c, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
  }
}

TEST(CategoryStatistics, RectangleLeavingTheSceneIsLimitedToIt) {
  Planes p;
  p.Fill([](int x, int y) { return (x * 3 + y) % 256; },
         [](int x, int y) { return (x ^ y) % 256; });
  TCategory inside, beyond, before;
  p.Compute({500, 390}, {512, 400}, inside);
  p.Compute({500, 390}, {700, 1000}, beyond);  // beyond the last line and column
  ExpectStatistics(beyond, inside.Mean1, inside.Mean2, inside.Var1, inside.Var2, inside.Cov12);
  p.Compute({1, 1}, {3, 2}, inside);
  p.Compute({-40, -3}, {3, 2}, before);  // before the first line and column
  ExpectStatistics(before, inside.Mean1, inside.Mean2, inside.Var1, inside.Var2, inside.Cov12);
}

TEST(CategoryStatistics, LargeBrightAreaShowsTheRoundingOfSingleSums) {
  // Beyond 2^24 every further addition of 255 to a single-precision sum
  // rounds; single-precision addition of exact operands is that rounding.
  Planes p;
  p.Fill([](int, int) { return 255; }, [](int, int) { return 255; });
  TCategory c;
  p.Compute({1, 1}, {512, 400}, c);

  float sum = 0.0f;
  for (int i = 0; i < kBandWidth * kBandHeight; ++i) sum = sum + 255.0f;
  const float mean = static_cast<float>(static_cast<long double>(sum) / (kBandWidth * kBandHeight));
  ASSERT_NE(mean, 255.0f);  // the exact average would be 255
  EXPECT_EQ(c.Mean1, mean);
  EXPECT_EQ(c.Mean2, mean);
  // The deviation is the same constant everywhere and its square is exact in
  // double precision, as is each sum before it is rounded to single; the
  // squared deviations accumulate with rounding as well.
  const double d2 = (255.0 - mean) * (255.0 - mean);
  float squares = 0.0f;
  for (int i = 0; i < kBandWidth * kBandHeight; ++i) squares = static_cast<float>(squares + d2);
  const float variance =
      static_cast<float>(static_cast<long double>(squares) / (kBandWidth * kBandHeight));
  EXPECT_NE(variance, static_cast<float>(d2));
  EXPECT_EQ(c.Var1, variance);
  EXPECT_EQ(c.Var2, c.Var1);
  EXPECT_EQ(c.Cov12, c.Var1);
}

// The statistics are defined by the visiting order and the single-precision
// accumulators. A plain reference over a whole scene of noise pins both: the
// sums are single additions (exact operands, rounded once), the squared
// deviations are summed from the rounded means with one rounding per store.
TEST(CategoryStatistics, WholeSceneMatchesAReferenceInLineOrder) {
  Planes p;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> level(0, 255);
  p.Fill([&](int, int) { return level(random); }, [&](int, int) { return level(random); });

  const auto reference = [&](bool linesOuter) {
    TCategory r;
    const auto visit = [&](const std::function<void(int, int)>& f) {
      if (linesOuter) {
        for (int y = 1; y <= kBandHeight; ++y)
          for (int x = 1; x <= kBandWidth; ++x) f(p.first.at(x, y), p.second.at(x, y));
      } else {
        for (int x = 1; x <= kBandWidth; ++x)
          for (int y = 1; y <= kBandHeight; ++y) f(p.first.at(x, y), p.second.at(x, y));
      }
    };
    const long double n = kBandWidth * kBandHeight;
    visit([&](int c, int s) {
      r.Mean1 = r.Mean1 + static_cast<float>(c);
      r.Mean2 = r.Mean2 + static_cast<float>(s);
    });
    r.Mean1 = static_cast<float>(r.Mean1 / n);
    r.Mean2 = static_cast<float>(r.Mean2 / n);
    visit([&](int c, int s) {
      const long double dc = c - static_cast<long double>(r.Mean1);
      const long double dr = s - static_cast<long double>(r.Mean2);
      r.Var1 = static_cast<float>(r.Var1 + dc * dc);
      r.Var2 = static_cast<float>(r.Var2 + dr * dr);
      r.Cov12 = static_cast<float>(r.Cov12 + dc * dr);
    });
    r.Var1 = static_cast<float>(r.Var1 / n);
    r.Var2 = static_cast<float>(r.Var2 / n);
    r.Cov12 = static_cast<float>(r.Cov12 / n);
    return r;
  };

  TCategory c;
  p.Compute({1, 1}, {512, 400}, c);
  const TCategory lines = reference(true);
  ExpectStatistics(c, lines.Mean1, lines.Mean2, lines.Var1, lines.Var2, lines.Cov12);

  // The fixture is sensitive to the order: columns outer gives other bits.
  const TCategory columns = reference(false);
  EXPECT_TRUE(columns.Mean1 != lines.Mean1 || columns.Var1 != lines.Var1 ||
              columns.Var2 != lines.Var2 || columns.Cov12 != lines.Cov12);
}

// The sums of the levels are formed in integers while every partial sum is
// exact in single precision, and by single-precision additions after that.
// The definition is the step-by-step extended-precision update rounded to
// single at every store; these areas cross 2^24 at a line's end, within a
// line and in a single column, and run on past 2^25 where single precision
// holds only multiples of 4, with levels that land on rounding ties.
TEST(CategoryStatistics, SumsEqualTheStepByStepDefinition) {
  const auto definition = [](const Planes& p, Point c1, Point c2) {
    TCategory d;
    const auto visit = [&](auto&& f) {
      for (int y = c1.y; y <= c2.y; ++y)
        for (int x = c1.x; x <= c2.x; ++x) f(p.first.at(x, y), p.second.at(x, y));
    };
    const long double n = static_cast<long double>(c2.x - c1.x + 1) * (c2.y - c1.y + 1);
    visit([&](int c, int r) {
      d.Mean1 = static_cast<float>(static_cast<long double>(d.Mean1) + c);
      d.Mean2 = static_cast<float>(static_cast<long double>(d.Mean2) + r);
    });
    d.Mean1 = static_cast<float>(d.Mean1 / n);
    d.Mean2 = static_cast<float>(d.Mean2 / n);
    visit([&](int c, int r) {
      const long double dc = c - static_cast<long double>(d.Mean1);
      const long double dr = r - static_cast<long double>(d.Mean2);
      d.Var1 = static_cast<float>(d.Var1 + dc * dc);
      d.Var2 = static_cast<float>(d.Var2 + dr * dr);
      d.Cov12 = static_cast<float>(d.Cov12 + dc * dr);
    });
    d.Var1 = static_cast<float>(d.Var1 / n);
    d.Var2 = static_cast<float>(d.Var2 / n);
    d.Cov12 = static_cast<float>(d.Cov12 / n);
    return d;
  };
  struct Case {
    const char* what;
    int (*c)(int x, int y);
    int (*r)(int x, int y);
    Point c1, c2;
  };
  const Case cases[] = {
      // 128 everywhere: exactly 2^24 at the end of line 256, then 2^25 and on.
      {"2^24 at a line's end",
       [](int, int) { return 128; },
       [](int x, int y) { return y <= 256 ? 128 : 255 - x % 2; },
       {1, 1},
       {512, 400}},
      {"odd levels: a tie at every step past 2^24",
       [](int x, int) { return 255 - 2 * (x % 3); },
       [](int x, int y) { return 1 + 2 * ((x + y) % 128); },
       {1, 1},
       {512, 400}},
      {"crossing within a line",
       [](int, int) { return 255; },
       [](int x, int y) { return (x * 7 + y) % 256; },
       {3, 1},
       {509, 400}},
      {"one column",
       [](int, int) { return 255; },
       [](int, int y) { return y % 256; },
       {200, 1},
       {200, 400}},
      {"a short line",
       [](int x, int) { return x % 256; },
       [](int, int) { return 254; },
       {1, 7},
       {13, 9}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Planes p;
    p.Fill(k.c, k.r);
    TCategory c;
    p.Compute(k.c1, k.c2, c);
    const TCategory d = definition(p, k.c1, k.c2);
    ExpectStatistics(c, d.Mean1, d.Mean2, d.Var1, d.Var2, d.Cov12);
  }
}

}  // namespace
}  // namespace quelvo::pelundra
