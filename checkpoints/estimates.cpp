#include "checkpoints/estimates.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <tuple>

namespace quelvo::checkpoints {

namespace {

constexpr double kZ95 = 1.96;

// One labelled point as the estimators see it.
struct Observed {
  int stratum;
  int map;
  int reference;
};

// Each stratum's pixels and labelled points, and whether it counts (it has
// a labelled point).
struct Strata {
  std::array<std::int64_t, kCodes> pixels{};
  std::array<std::int64_t, kCodes> labelled{};
  std::array<std::vector<Observed>, kCodes> points;
  bool Counts(int h) const { return pixels[h] > 0 && labelled[h] > 0; }
};

using Indicator = std::function<bool(const Observed&)>;

// Per stratum: the sums of y, x and x*y over its labelled points.
struct Sums {
  double y = 0, x = 0, xy = 0;
};

Sums SumOver(const std::vector<Observed>& points, const Indicator& y, const Indicator& x) {
  Sums s;
  for (const Observed& o : points) {
    const bool yi = y(o), xi = x ? x(o) : false;
    s.y += yi;
    s.x += xi;
    s.xy += yi && xi;
  }
  return s;
}

// The weight N_h^2 (1 - n_h/N_h) / n_h of a stratum's sample (co)variances in
// the variance of a total; 0 for a stratum labelled whole.
double VarianceWeight(const Strata& s, int h, FinitePopulation fpc) {
  const double N = static_cast<double>(s.pixels[h]), n = static_cast<double>(s.labelled[h]);
  const double correction =
      fpc == FinitePopulation::Corrected ? static_cast<double>(s.pixels[h] - s.labelled[h]) / N : 1;
  return N * N * correction / n;
}

// Whether the stratum's sample variance can be estimated where it is needed:
// at least 2 points, or none needed (a stratum labelled whole, corrected).
bool VarianceKnown(const Strata& s, int h, FinitePopulation fpc) {
  return s.labelled[h] >= 2 || (fpc == FinitePopulation::Corrected && s.labelled[h] == s.pixels[h]);
}

// A total Y = sum_h N_h ybar_h and its variance sum_h N_h^2 (1 - n_h/N_h) s2_yh / n_h.
struct TotalEstimate {
  double value = 0;
  std::optional<double> variance;
};

TotalEstimate EstimateTotal(const Strata& s, const Indicator& y, FinitePopulation fpc) {
  TotalEstimate t;
  double variance = 0;
  bool known = true;
  for (int h = 0; h < kCodes; ++h) {
    if (!s.Counts(h)) continue;
    const double n = static_cast<double>(s.labelled[h]);
    const Sums sum = SumOver(s.points[h], y, nullptr);
    t.value += static_cast<double>(s.pixels[h]) * (sum.y / n);
    if (!VarianceKnown(s, h, fpc)) {
      known = false;
      continue;
    }
    if (s.labelled[h] < 2) continue;  // labelled whole: no variance
    const double s2y = (sum.y - sum.y * sum.y / n) / (n - 1);
    variance += VarianceWeight(s, h, fpc) * s2y;
  }
  if (known) t.variance = variance;
  return t;
}

// A ratio R = Y / X of two totals, with the variance
// (1 / X^2) sum_h N_h^2 (1 - n_h/N_h) (s2_yh + R^2 s2_xh - 2 R s_xyh) / n_h.
Estimate EstimateRatio(const Strata& s, const Indicator& y, const Indicator& x,
                       FinitePopulation fpc) {
  double Y = 0, X = 0;
  for (int h = 0; h < kCodes; ++h) {
    if (!s.Counts(h)) continue;
    const double n = static_cast<double>(s.labelled[h]);
    const Sums sum = SumOver(s.points[h], y, x);
    Y += static_cast<double>(s.pixels[h]) * (sum.y / n);
    X += static_cast<double>(s.pixels[h]) * (sum.x / n);
  }
  Estimate e;
  if (X == 0) return e;
  const double R = Y / X;
  e.value = R;
  double sum = 0;
  for (int h = 0; h < kCodes; ++h) {
    if (!s.Counts(h)) continue;
    if (!VarianceKnown(s, h, fpc)) return e;
    if (s.labelled[h] < 2) continue;
    const double n = static_cast<double>(s.labelled[h]);
    const Sums t = SumOver(s.points[h], y, x);
    const double s2y = (t.y - t.y * t.y / n) / (n - 1);
    const double s2x = (t.x - t.x * t.x / n) / (n - 1);
    const double sxy = (t.xy - t.x * t.y / n) / (n - 1);
    sum += VarianceWeight(s, h, fpc) * (s2y + R * R * s2x - 2 * R * sxy);
  }
  // Rounding can leave a zero variance a hair below 0.
  e.se = std::sqrt(std::max(sum, 0.0) / (X * X));
  return e;
}

// The total (and its standard error) times `times`, over `over`.
Estimate Scaled(const TotalEstimate& t, double times, double over = 1) {
  Estimate e;
  e.value = t.value * times / over;
  if (t.variance) e.se = std::sqrt(std::max(*t.variance, 0.0)) * times / over;
  return e;
}

// The domain an estimate rests on (the labelled points where x holds; every
// labelled point for a total): its size as the strata weigh it, Kish's
// (sum w)^2 / sum w^2 with w = N_h / n_h, and whether every stratum it draws
// on is labelled whole (a census, corrected).
struct Domain {
  double kish = 0;
  bool census = true;
};

Domain DomainOf(const Strata& s, const Indicator& x, FinitePopulation fpc) {
  Domain d;
  double sum = 0, squares = 0;
  for (int h = 0; h < kCodes; ++h) {
    if (!s.Counts(h)) continue;
    const double w = static_cast<double>(s.pixels[h]) / static_cast<double>(s.labelled[h]);
    for (const Observed& o : s.points[h]) {
      if (x && !x(o)) continue;
      sum += w;
      squares += w * w;
      if (fpc == FinitePopulation::Ignored || s.labelled[h] < s.pixels[h]) d.census = false;
    }
  }
  if (squares > 0) d.kish = sum * sum / squares;
  return d;
}

// Korn and Graubard's degrees-of-freedom factor (t_{n-1} / t_{n-H})^2 for n
// labelled points in H strata that count; 1 where either has no freedom.
double FreedomFactor(const Strata& s) {
  int n = 0, H = 0;
  for (int h = 0; h < kCodes; ++h)
    if (s.Counts(h)) {
      n += static_cast<int>(s.labelled[h]);
      ++H;
    }
  if (n - H < 1) return 1;
  const double ratio = StudentT975(n - 1) / StudentT975(n - H);
  return ratio * ratio;
}

// The 95 % interval of a proportion estimate (see Estimate), in place.
void AddInterval(Estimate& e, const Domain& d, double freedom) {
  if (!e.value || !e.se) return;
  const double p = std::clamp(*e.value, 0.0, 1.0), se = *e.se;
  if (se == 0 && d.census) {
    e.low = e.high = *e.value;
    return;
  }
  const double variance = se * se;
  double n = se > 0 && p > 0 && p < 1 ? p * (1 - p) / variance : d.kish;
  if (!(n > 0) || !std::isfinite(n)) n = d.kish;
  if (!(n > 0)) return;
  std::tie(e.low, e.high) = WilsonInterval(p, n * freedom);
}

// An area (pixels, hectares) from its share: the share's interval times `times`.
void ScaleInterval(Estimate& e, const Estimate& share, double times) {
  if (!share.low || !share.high) return;
  e.low = *share.low * times;
  e.high = *share.high * times;
}

}  // namespace

double StudentT975(int df) {
  if (df < 1) return std::numeric_limits<double>::infinity();
  // P(|T| < t) for df degrees of freedom as a finite sum (Abramowitz and
  // Stegun 1964, 26.7.3 and 26.7.4), then t by bisection.
  const auto within = [df](double t) {
    const double theta = std::atan(t / std::sqrt(static_cast<double>(df)));
    const double c2 = std::cos(theta) * std::cos(theta);
    if (df % 2 == 0) {
      double term = 1, sum = 1;
      for (int k = 2; k <= df - 2; k += 2) {
        term *= c2 * (k - 1) / k;
        sum += term;
      }
      return std::sin(theta) * sum;
    }
    if (df == 1) return 2 * theta / std::numbers::pi;
    double term = std::cos(theta), sum = term;
    for (int k = 3; k <= df - 2; k += 2) {
      term *= c2 * (k - 1) / k;
      sum += term;
    }
    return 2 / std::numbers::pi * (theta + std::sin(theta) * sum);
  };
  double lo = 0, hi = 64;
  for (int i = 0; i < 100; ++i) {
    const double mid = (lo + hi) / 2;
    (within(mid) < 0.95 ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

std::pair<double, double> WilsonInterval(double p, double n) {
  const double z2 = kZ95 * kZ95;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half =
      kZ95 / (1 + z2 / n) * std::sqrt(std::max(p * (1 - p) / n + z2 / (4 * n * n), 0.0));
  // At p = 0 (or 1) the end is 0 (or 1) exactly, not a rounding above it.
  return {p <= 0 ? 0.0 : std::clamp(centre - half, 0.0, 1.0),
          p >= 1 ? 1.0 : std::clamp(centre + half, 0.0, 1.0)};
}

PointEstimates EstimateFromPoints(const PointsFile& file, const BandPlane& map,
                                  std::optional<double> hectaresPerPixel, FinitePopulation fpc) {
  PointEstimates out;
  Strata s;
  std::array<bool, kCodes> inFile{};
  for (const CheckPoint& p : file.points) {
    inFile[p.stratum] = true;
    s.pixels[p.stratum] = p.stratumPixels;
    if (!p.reference) {
      ++(p.unsure ? out.notes.unsure : out.notes.unlabelled);
      continue;
    }
    int m = map.at(p.column, p.line);
    if (m >= kCodes) m = 0;
    s.points[p.stratum].push_back({p.stratum, m, *p.reference});
    ++s.labelled[p.stratum];
    ++out.count[*p.reference][m];
    ++out.notes.labelled;
  }
  for (int h = 0; h < kCodes; ++h) {
    if (!inFile[h]) continue;
    if (s.labelled[h] == 0)
      out.notes.withoutLabels.push_back(h);
    else
      out.notes.coveredPixels += s.pixels[h];
    if (s.labelled[h] == 1 && s.pixels[h] > 1) out.notes.fewerThanTwo.push_back(h);
  }
  std::array<std::int64_t, kCodes> mapped{};
  for (std::uint8_t v : map.cells) ++mapped[v < kCodes ? v : 0];

  const double covered = static_cast<double>(out.notes.coveredPixels);
  const bool any = out.notes.coveredPixels > 0;
  const double freedom = FreedomFactor(s);
  const Domain everyPoint = DomainOf(s, nullptr, fpc);
  if (any) {
    for (int r = 0; r < kCodes; ++r)
      for (int m = 0; m < kCodes; ++m) {
        double sum = 0;
        for (int h = 0; h < kCodes; ++h) {
          if (!s.Counts(h)) continue;
          int cell = 0;
          for (const Observed& o : s.points[h]) cell += o.reference == r && o.map == m;
          sum += static_cast<double>(s.pixels[h]) * cell / static_cast<double>(s.labelled[h]);
        }
        out.proportion[r][m] = sum / covered;
      }
    out.overall = Scaled(EstimateTotal(
                             s, [](const Observed& o) { return o.map == o.reference; }, fpc),
                         1, covered);
    AddInterval(out.overall, everyPoint, freedom);
  }
  for (int c = 0; c < kCodes; ++c) {
    CategoryEstimate& e = out.categories[c];
    e.mappedPixels = mapped[c];
    if (hectaresPerPixel) e.mappedHectares = static_cast<double>(mapped[c]) * *hectaresPerPixel;
    if (!any) continue;
    const Indicator both = [c](const Observed& o) { return o.map == c && o.reference == c; };
    const Indicator mapC = [c](const Observed& o) { return o.map == c; };
    const Indicator referenceC = [c](const Observed& o) { return o.reference == c; };
    e.users = EstimateRatio(s, both, mapC, fpc);
    AddInterval(e.users, DomainOf(s, mapC, fpc), freedom);
    e.producers = EstimateRatio(s, both, referenceC, fpc);
    AddInterval(e.producers, DomainOf(s, referenceC, fpc), freedom);
    const TotalEstimate area = EstimateTotal(s, referenceC, fpc);
    e.areaPixels = Scaled(area, 1);
    e.areaShare = Scaled(area, 1, covered);
    AddInterval(e.areaShare, everyPoint, freedom);
    ScaleInterval(e.areaPixels, e.areaShare, covered);
    if (hectaresPerPixel) {
      e.areaHectares = Scaled(area, *hectaresPerPixel);
      ScaleInterval(e.areaHectares, e.areaShare, covered * *hectaresPerPixel);
    }
  }
  return out;
}

}  // namespace quelvo::checkpoints
