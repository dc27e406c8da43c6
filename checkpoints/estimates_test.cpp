#include "checkpoints/estimates.h"

#include <gtest/gtest.h>

#include <cmath>

#include "checkpoints/sampling.h"

namespace quelvo::checkpoints {
namespace {

constexpr double kTight = 1e-12;

// A points file and the assessed map: each point (stratum, map code,
// reference) at a pixel of its own; a reference of -1 leaves it unlabelled.
struct Case {
  PointsFile file;
  BandPlane map;
};

struct Given {
  int stratum;
  int map;
  int reference;
};

Case Make(const std::array<std::int64_t, kCodes>& strata, const std::vector<Given>& points) {
  Case c;
  int k = 0;
  for (const Given& g : points) {
    CheckPoint p;
    p.number = k + 1;
    p.column = 1 + k % kBandWidth;
    p.line = 1 + k / kBandWidth;
    p.stratum = g.stratum;
    p.stratumPixels = strata[g.stratum];
    if (g.reference >= 0) p.reference = g.reference;
    c.map.at(p.column, p.line) = static_cast<std::uint8_t>(g.map);
    c.file.points.push_back(p);
    ++k;
  }
  return c;
}

// Worked on paper. Strata 1 and 2 of the map the points were drawn from
// cover the scene: N1 = 51200 (W1 = 1/4), N2 = 153600 (W2 = 3/4); four
// labelled points each, of another map (map, reference):
//   stratum 1: (1,1) (1,1) (2,1) (1,2)      stratum 2: (2,2) (2,1) (1,0) (2,1)
// Overall accuracy, y = agree: stratum 1 y = 1 1 0 0, ybar 1/2, s2 = (2 - 4/4)/3 = 1/3;
//   stratum 2 y = 1 0 0 0, ybar 1/4, s2 = (1 - 1/4)/3 = 1/4.
//   O = 1/4 * 1/2 + 3/4 * 1/4 = 5/16; V = (1/16)(1/3)/4 + (9/16)(1/4)/4 = 1/192 + 9/256 = 31/768.
// User's accuracy of 1: y = map 1 and reference 1, x = map 1.
//   Stratum 1: sum y 2, sum x 3, sum xy 2: s2y 1/3, s2x (3 - 9/4)/3 = 1/4, sxy (2 - 6/4)/3 = 1/6.
//   Stratum 2: sum y 0, sum x 1: s2y 0, s2x 1/4, sxy 0.
//   Y = 51200/2 = 25600, X = 51200 * 3/4 + 153600/4 = 76800, R = 1/3.
//   Terms s2y + R^2 s2x - 2R sxy: 1/3 + 1/36 - 1/9 = 1/4 and 1/36.
//   V = (51200^2 (1/4)/4 + 153600^2 (1/36)/4) / 76800^2 = (163840000 + 163840000) / 5898240000 =
//   1/18.
// Producer's accuracy of 1: x = reference 1.
//   Stratum 1: sum x 3, sum xy 2 (as above); stratum 2: sum x 2, sum y 0: s2x (2 - 1)/3 = 1/3.
//   X = 38400 + 76800 = 115200, R = 2/9. Terms: 1/3 + (4/81)(1/4) - (4/9)(1/6) = 22/81, and
//   (4/81)(1/3) = 4/243. V = (N^2/16)(22/81/4 + 9 (4/243)/4) / (9N/16)^2 = 1632/78732.
// Area of reference 1: y = 1 1 1 0 (ybar 3/4, s2 1/4) and 0 1 0 1 (ybar 1/2, s2 1/3):
//   share 3/16 + 3/8 = 9/16, 115200 pixels; V(share) = (1/16)(1/4)/4 + (9/16)(1/3)/4 = 13/256.
// With the finite population correction each stratum's term is multiplied
// by 1 - 4/51200 and 1 - 4/153600.
TEST(Estimates, TwoStrataWorkedOnPaper) {
  const Case c = Make(
      {0, 51200, 153600},
      {{1, 1, 1}, {1, 1, 1}, {1, 2, 1}, {1, 1, 2}, {2, 2, 2}, {2, 2, 1}, {2, 1, 0}, {2, 2, 1}});
  const PointEstimates e = EstimateFromPoints(c.file, c.map, 0.09, FinitePopulation::Ignored);
  EXPECT_NEAR(*e.overall.value, 5.0 / 16, kTight);
  EXPECT_NEAR(*e.overall.se, std::sqrt(31.0 / 768), kTight);
  // The interval: n_eff = (5/16)(11/16) / (31/768) = 165/31, times
  // (t_7 / t_6)^2 = (2.364624 / 2.446912)^2 (8 points, 2 strata), in Wilson's
  // interval: 0.077473 .. 0.711004.
  EXPECT_NEAR(*e.overall.Low(), 0.077473, 2e-6);
  EXPECT_NEAR(*e.overall.High(), 0.711004, 2e-6);
  const CategoryEstimate& one = e.categories[1];
  EXPECT_NEAR(*one.users.value, 1.0 / 3, kTight);
  EXPECT_NEAR(*one.users.se, std::sqrt(1.0 / 18), kTight);
  EXPECT_NEAR(*one.producers.value, 2.0 / 9, kTight);
  EXPECT_NEAR(*one.producers.se, std::sqrt(1632.0 / 78732), kTight);
  EXPECT_NEAR(*one.areaShare.value, 9.0 / 16, kTight);
  EXPECT_NEAR(*one.areaShare.se, std::sqrt(13.0 / 256), kTight);
  EXPECT_NEAR(*one.areaPixels.value, 115200, 1e-6);
  EXPECT_NEAR(*one.areaPixels.se, 204800 * std::sqrt(13.0 / 256), 1e-6);
  EXPECT_NEAR(*one.areaHectares.value, 115200 * 0.09, 1e-6);
  // The map's own count: the eight pixels the points stand on, the rest 0.
  EXPECT_EQ(one.mappedPixels, 4);
  EXPECT_EQ(e.categories[0].mappedPixels, kScenePixels - 8);
  EXPECT_NEAR(*one.mappedHectares, 0.36, kTight);
  // Reference rows, map columns; the area proportions p_ij = sum_h W_h n_hij / n_h.
  EXPECT_EQ(e.count[1][1], 2);
  EXPECT_EQ(e.count[1][2], 3);
  EXPECT_EQ(e.count[0][1], 1);
  EXPECT_NEAR(*e.proportion[1][2], 1.0 / 16 + 3.0 / 8, kTight);
  EXPECT_NEAR(*e.proportion[0][1], 3.0 / 16, kTight);
  // Code 3 is mapped and referenced nowhere: its accuracies have no value,
  // its area is 0 with no doubt.
  EXPECT_FALSE(e.categories[3].users.value);
  EXPECT_FALSE(e.categories[3].producers.value);
  EXPECT_EQ(*e.categories[3].areaShare.value, 0);
  EXPECT_EQ(*e.categories[3].areaShare.se, 0);
  EXPECT_TRUE(e.notes.CoversScene());
  EXPECT_EQ(e.notes.labelled, 8);

  const PointEstimates f = EstimateFromPoints(c.file, c.map, std::nullopt);
  const double f1 = 1 - 4.0 / 51200, f2 = 1 - 4.0 / 153600;
  EXPECT_NEAR(*f.overall.value, 5.0 / 16, kTight);
  EXPECT_NEAR(*f.overall.se, std::sqrt(f1 / 192 + f2 * 9 / 256), kTight);
  EXPECT_NEAR(*f.categories[1].users.se, std::sqrt(f1 / 36 + f2 / 36), kTight);
  EXPECT_FALSE(f.categories[1].areaHectares.value);
}

// Olofsson et al. (2014): with strata the map's classes, p_ij = W_i n_ij / n_i.
struct Olofsson {
  double overall, overallSe;
  std::array<double, kCodes> users, usersSe, producers, producersSe, area, areaSe;
};

Olofsson OlofssonFormulas(const std::array<std::int64_t, kCodes>& N,
                          const std::array<std::array<int, kCodes>, kCodes>& n /* [map][ref] */) {
  Olofsson o{};
  double total = 0;
  for (auto v : N) total += static_cast<double>(v);
  std::array<double, kCodes> W{}, ni{};
  for (int i = 0; i < kCodes; ++i) {
    W[i] = N[i] / total;
    for (int j = 0; j < kCodes; ++j) ni[i] += n[i][j];
  }
  const auto p = [&](int i, int j) { return W[i] * n[i][j] / ni[i]; };
  for (int i = 0; i < kCodes; ++i) {
    const double U = n[i][i] / ni[i];
    o.overall += p(i, i);
    o.overallSe += W[i] * W[i] * U * (1 - U) / (ni[i] - 1);  // eq. 5
    o.users[i] = U;
    o.usersSe[i] = std::sqrt(U * (1 - U) / (ni[i] - 1));  // eq. 6
  }
  o.overallSe = std::sqrt(o.overallSe);
  for (int j = 0; j < kCodes; ++j) {
    double pj = 0, Nj = 0;
    for (int i = 0; i < kCodes; ++i) {
      pj += p(i, j);
      Nj += N[i] * n[i][j] / ni[i];
    }
    const double P = p(j, j) / pj, U = n[j][j] / ni[j];
    double others = 0, areaVariance = 0;
    for (int i = 0; i < kCodes; ++i) {
      const double q = n[i][j] / ni[i];
      if (i != j) others += double(N[i]) * N[i] * q * (1 - q) / (ni[i] - 1);
      areaVariance += (W[i] * p(i, j) - p(i, j) * p(i, j)) / (ni[i] - 1);  // eq. 10
    }
    o.producers[j] = P;
    o.producersSe[j] = std::sqrt(
        (double(N[j]) * N[j] * (1 - P) * (1 - P) * U * (1 - U) / (ni[j] - 1) + P * P * others) /
        (Nj * Nj));  // eq. 7
    o.area[j] = pj;
    o.areaSe[j] = std::sqrt(areaVariance);
  }
  return o;
}

TEST(Estimates, StrataThatAreTheMapsClassesGiveOlofssonsFormulas) {
  // A map of seven classes and a labelled sample of each, labels drawn at
  // random with the map's class the likeliest.
  const std::array<std::int64_t, kCodes> N{4800, 20000, 30000, 50000, 60000, 25000, 15000};
  PointGenerator g(3);
  std::vector<Given> points;
  std::array<std::array<int, kCodes>, kCodes> n{};
  for (int i = 0; i < kCodes; ++i)
    for (int k = 0; k < 12 + 3 * i; ++k) {
      const int r = g.Below(3) == 0 ? static_cast<int>(g.Below(kCodes)) : i;
      points.push_back({i, i, r});
      ++n[i][r];
    }
  const Case c = Make(N, points);
  const Olofsson o = OlofssonFormulas(N, n);
  const PointEstimates e =
      EstimateFromPoints(c.file, c.map, std::nullopt, FinitePopulation::Ignored);
  EXPECT_NEAR(*e.overall.value, o.overall, kTight);
  EXPECT_NEAR(*e.overall.se, o.overallSe, kTight);
  for (int k = 0; k < kCodes; ++k) {
    const CategoryEstimate& ck = e.categories[k];
    EXPECT_NEAR(*ck.users.value, o.users[k], kTight) << k;
    EXPECT_NEAR(*ck.users.se, o.usersSe[k], kTight) << k;
    EXPECT_NEAR(*ck.producers.value, o.producers[k], kTight) << k;
    EXPECT_NEAR(*ck.producers.se, o.producersSe[k], kTight) << k;
    EXPECT_NEAR(*ck.areaShare.value, o.area[k], kTight) << k;
    EXPECT_NEAR(*ck.areaShare.se, o.areaSe[k], kTight) << k;
    for (int r = 0; r < kCodes; ++r)
      EXPECT_NEAR(*e.proportion[r][k], N[k] / 204800.0 * n[k][r] / (12 + 3 * k), kTight);
  }
  // The correction lowers every standard error a little, none to 0.
  const PointEstimates f = EstimateFromPoints(c.file, c.map);
  EXPECT_LT(*f.overall.se, *e.overall.se);
  EXPECT_GT(*f.overall.se, 0.999 * *e.overall.se);
}

TEST(Estimates, ACensusHasNoVarianceAndTheTruthsFigures) {
  // Two strata of 3 and 5 pixels, every pixel labelled, some wrongly mapped.
  const Case c = Make(
      {0, 3, 5},
      {{1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {2, 2, 2}, {2, 2, 0}, {2, 1, 2}, {2, 2, 2}, {2, 0, 1}});
  const PointEstimates e = EstimateFromPoints(c.file, c.map);
  EXPECT_EQ(e.notes.coveredPixels, 8);
  EXPECT_FALSE(e.notes.CoversScene());
  EXPECT_DOUBLE_EQ(*e.overall.value, 3.0 / 8);
  EXPECT_EQ(*e.overall.se, 0);
  for (int k = 0; k < 3; ++k) {
    for (const Estimate* x : {&e.categories[k].users, &e.categories[k].producers,
                              &e.categories[k].areaShare, &e.categories[k].areaPixels}) {
      if (x->value) {
        EXPECT_EQ(*x->se, 0) << k;
      }
    }
  }
  EXPECT_DOUBLE_EQ(*e.categories[1].areaPixels.value, 3);
  EXPECT_DOUBLE_EQ(*e.categories[2].users.value, 2.0 / 4);
  EXPECT_DOUBLE_EQ(*e.categories[2].producers.value, 2.0 / 4);
  // Without the correction a census still has a sampling variance.
  EXPECT_GT(*EstimateFromPoints(c.file, c.map, std::nullopt, FinitePopulation::Ignored).overall.se,
            0);
}

TEST(Estimates, SaysWhatTheFiguresDoNotRestOn) {
  // Stratum 0: one labelled point of 100 pixels; stratum 1: unlabelled only;
  // stratum 2: two labelled, one not.
  const Case c = Make({100, 200, 300}, {{0, 0, 0}, {1, 1, -1}, {2, 2, 2}, {2, 2, 1}, {2, 1, -1}});
  const PointEstimates e = EstimateFromPoints(c.file, c.map);
  EXPECT_EQ(e.notes.labelled, 3);
  EXPECT_EQ(e.notes.unlabelled, 2);
  EXPECT_EQ(e.notes.fewerThanTwo, std::vector<int>{0});
  EXPECT_EQ(e.notes.withoutLabels, std::vector<int>{1});
  EXPECT_EQ(e.notes.coveredPixels, 400);
  // The value stands; its standard error cannot be had.
  EXPECT_NEAR(*e.overall.value, (100 * 1.0 + 300 * 0.5) / 400, kTight);
  EXPECT_FALSE(e.overall.se);
  EXPECT_FALSE(e.overall.Low());

  // Nothing labelled: nothing to estimate, the map's counts still there.
  const Case none = Make({100}, {{0, 0, -1}});
  const PointEstimates n = EstimateFromPoints(none.file, none.map);
  EXPECT_FALSE(n.overall.value);
  EXPECT_FALSE(n.proportion[0][0]);
  EXPECT_FALSE(n.categories[0].areaShare.value);
  EXPECT_EQ(n.categories[0].mappedPixels, kScenePixels);
}

TEST(Estimates, StudentsTAndWilsonsInterval) {
  // Student's t, 97.5 % points from the tables.
  for (const auto& [df, t] : std::vector<std::pair<int, double>>{{1, 12.706205},
                                                                 {2, 4.302653},
                                                                 {3, 3.182446},
                                                                 {6, 2.446912},
                                                                 {7, 2.364624},
                                                                 {30, 2.042272},
                                                                 {299, 1.967930}})
    EXPECT_NEAR(StudentT975(df), t, 2e-6) << df;
  EXPECT_TRUE(std::isinf(StudentT975(0)));
  // Wilson at p = 1 from n: n / (n + 1.96^2) .. 1; at 0: 0 .. 1.96^2 / (n + 1.96^2).
  EXPECT_NEAR(WilsonInterval(1, 4).first, 4 / (4 + 1.96 * 1.96), kTight);
  EXPECT_EQ(WilsonInterval(1, 4).second, 1);
  EXPECT_EQ(WilsonInterval(0, 4).first, 0);
  EXPECT_NEAR(WilsonInterval(0, 4).second, 1.96 * 1.96 / (4 + 1.96 * 1.96), kTight);
}

// The 95 % intervals' ends for small labelled sets, worked by hand (Wilson's
// interval with Korn and Graubard's effective sample size, the t values of
// the tables); no correction for the finite population.
TEST(Estimates, IntervalsOfSmallLabelledSetsStayInRangeAndAreNeverOfZeroWidth) {
  using Pick = const Estimate& (*)(const PointEstimates&);
  struct Row {
    const char* what;
    std::array<std::int64_t, kCodes> strata;
    std::vector<Given> points;
    Pick figure;
    double value, low, high;
  };
  const Pick overall = [](const PointEstimates& e) -> const Estimate& { return e.overall; };
  const Pick users2 = [](const PointEstimates& e) -> const Estimate& {
    return e.categories[2].users;
  };
  const Pick producers1 = [](const PointEstimates& e) -> const Estimate& {
    return e.categories[1].producers;
  };
  const Pick share1 = [](const PointEstimates& e) -> const Estimate& {
    return e.categories[1].areaShare;
  };
  const Pick share3 = [](const PointEstimates& e) -> const Estimate& {
    return e.categories[3].areaShare;
  };
  const std::vector<Given> fourAgree{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  // Of 5 points one is mapped 2 (and is 2): user's accuracy of 2 rests on it.
  const std::vector<Given> onePoint{{1, 1, 1}, {1, 1, 1}, {1, 2, 2}, {1, 1, 1}, {1, 1, 1}};
  // Stratum 1 (100 pixels): one agrees, one not; stratum 2 (300): both agree.
  // O = 1/4 * 1/2 + 3/4 = 7/8; V = (1/16)(1/2)/2 = 1/64, SE 1/8; n_eff = (7/8)(1/8)/(1/64) = 7,
  // times (t_3 / t_2)^2 = (3.182446 / 4.302653)^2 = 0.547078: 3.829548.
  const std::vector<Given> strataOfTwo{{1, 1, 1}, {1, 1, 2}, {2, 2, 2}, {2, 2, 2}};
  const std::vector<Row> rows{
      // All agree: SE 0; n_eff is the 4 points (equal weights): 4 / (4 + 1.96^2) .. 1.
      {"all agree, overall", {0, 1000}, fourAgree, overall, 1, 0.510100, 1},
      {"all agree, producer's", {0, 1000}, fourAgree, producers1, 1, 0.510100, 1},
      {"all agree, area share 1", {0, 1000}, fourAgree, share1, 1, 0.510100, 1},
      // An estimate at 0: 0 .. 1.96^2 / (4 + 1.96^2).
      {"all agree, area share 3", {0, 1000}, fourAgree, share3, 0, 0, 0.489900},
      // One point: 1 / (1 + 1.96^2) .. 1 (5 points, 1 stratum: the factor is 1).
      {"one point", {0, 1000}, onePoint, users2, 1, 0.206543, 1},
      {"a stratum of 2", {0, 100, 300}, strataOfTwo, overall, 0.875, 0.387138, 0.987272},
  };
  for (const Row& r : rows) {
    const Case c = Make(r.strata, r.points);
    const PointEstimates e = EstimateFromPoints(c.file, c.map, 0.09, FinitePopulation::Ignored);
    const Estimate& x = r.figure(e);
    EXPECT_NEAR(*x.value, r.value, kTight) << r.what;
    EXPECT_NEAR(*x.Low(), r.low, 2e-6) << r.what;
    EXPECT_NEAR(*x.High(), r.high, 2e-6) << r.what;
    EXPECT_LT(*x.Low(), *x.High()) << r.what;
  }
  // Areas are the share's interval scaled: 0 .. 0.489900 of the 1000 pixels
  // the stratum covers, and in hectares.
  const Case c = Make({0, 1000}, fourAgree);
  const PointEstimates e = EstimateFromPoints(c.file, c.map, 0.09);
  EXPECT_EQ(*e.categories[3].areaPixels.Low(), 0);
  EXPECT_NEAR(*e.categories[3].areaPixels.High(), 489.900, 1e-3);
  EXPECT_NEAR(*e.categories[3].areaHectares.High(), 489.900 * 0.09, 1e-4);
  EXPECT_NEAR(*e.categories[1].areaPixels.Low(), 510.100, 1e-3);
  EXPECT_EQ(*e.categories[1].areaPixels.High(), 1000);

  // A census rests on no sample: its interval is the value.
  const Case census = Make({0, 2, 2}, {{1, 1, 1}, {1, 2, 1}, {2, 2, 2}, {2, 2, 2}});
  const PointEstimates f = EstimateFromPoints(census.file, census.map);
  EXPECT_EQ(*f.overall.Low(), 0.75);
  EXPECT_EQ(*f.overall.High(), 0.75);
  EXPECT_EQ(*f.categories[1].producers.Low(), 0.5);
  // Where the standard error is undefined (one labelled point of 100), so
  // is the interval.
  const Case single = Make({0, 100}, {{1, 1, 1}});
  EXPECT_FALSE(EstimateFromPoints(single.file, single.map).overall.Low());
}

}  // namespace
}  // namespace quelvo::checkpoints
