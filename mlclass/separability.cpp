/*
 * Measures how far trained categories overlap, looks for training areas that seem to mix covers,
 * and words both findings for the user. For the first, each pair's distance is computed from the
 * stored means and covariances, then sorted and turned into sentences. For the second, level
 * histograms are counted from the band planes and searched for two peaks, with a comparison of
 * standard deviations as the fallback. The functions share no state: each works on its arguments,
 * and the caller passes one step's result to the next.
 */
#include "mlclass/separability.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quelvo::pelundra {

namespace {

struct Matrix {
  double s11, s22, s12;
  double det() const { return s11 * s22 - s12 * s12; }
};

// Widens the stored fields to double before taking the determinant. A positive s11 and determinant
// together imply a positive s22, so that needs no test. Variances 4 and 9 with covariance 6 give
// 36 - 36 = 0 and are refused, which keeps later divisions and logarithms defined.
std::optional<Matrix> PositiveDefinite(const TCategory& c) {
  const Matrix m{c.Var1, c.Var2, c.Cov12};
  if (!std::isfinite(m.s11) || !std::isfinite(m.s22) || !std::isfinite(m.s12) ||
      !std::isfinite(c.Mean1) || !std::isfinite(c.Mean2))
    return std::nullopt;
  if (!(m.s11 > 0 && m.det() > 0)) return std::nullopt;
  return m;
}

}  // namespace

std::optional<double> JeffriesMatusita(const TCategory& i, const TCategory& j) {
  const std::optional<Matrix> si = PositiveDefinite(i), sj = PositiveDefinite(j);
  if (!si || !sj) return std::nullopt;
  const Matrix s{(si->s11 + sj->s11) / 2, (si->s22 + sj->s22) / 2, (si->s12 + sj->s12) / 2};
  const double det = s.det();
  const double d1 = static_cast<double>(j.Mean1) - i.Mean1;
  const double d2 = static_cast<double>(j.Mean2) - i.Mean2;
  // The 2 x 2 inverse written out. With variances 4, covariance 0 and means (60, 90) and (64, 90),
  // this is 4 * 16 / 16 = 4; logs is 0, b is 0.5 and the result is about 0.79.
  const double quadratic = (s.s22 * d1 * d1 - 2 * s.s12 * d1 * d2 + s.s11 * d2 * d2) / det;
  // ln(|S| / sqrt(|Si| |Sj|)) as a difference of logarithms, which keeps its
  // range; it is 0 exactly for equal matrices.
  const double logs = std::log(det) - (std::log(si->det()) + std::log(sj->det())) / 2;
  const double b = quadratic / 8 + logs / 2;
  if (std::isnan(b)) return std::nullopt;     // numbers beyond the double range
  // expm1 keeps the digits of a tiny b, where 1 - exp(-b) would cancel them.
  return -2 * std::expm1(-std::max(0.0, b));  // b >= 0 but for rounding; 2 when infinite
}

std::vector<PairSeparability> Separabilities(const CategoryTable& categories,
                                             const CategoryFlags& takingPart) {
  // Pairs with an undefined distance are kept in the list, so that the text can name them.
  std::vector<PairSeparability> pairs;
  for (int i = 1; i <= kCategoryCount; ++i)
    for (int j = i + 1; j <= kCategoryCount; ++j)
      if (takingPart[i] && takingPart[j])
        pairs.push_back({i, j, JeffriesMatusita(categories[i], categories[j])});
  return pairs;
}

std::string JmText(const std::optional<double>& jm) {
  if (!jm) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", *jm);
  return text;
}

bool Overlapping(const std::optional<double>& jm) {
  // Deciding on the rounded text keeps the verdict in step with the figure shown: 1.896 reads
  // "1.90" and does not count, 1.894 reads "1.89" and does.
  return jm && JmText(jm) < std::string("1.90");  // "0.00" .. "2.00" compare as numbers
}

std::string SeparabilityText(const std::vector<PairSeparability>& pairs,
                             const std::array<std::string, kCategoryCount + 1>& names) {
  if (pairs.empty()) return {};
  const auto both = [&](const PairSeparability& p) {
    return names[p.first] + " と " + names[p.second];
  };
  std::vector<PairSeparability> overlapping;
  bool anyDefined = false;
  for (const PairSeparability& p : pairs) {
    anyDefined = anyDefined || p.jm.has_value();
    if (Overlapping(p.jm)) overlapping.push_back(p);
  }
  // Overlapping admits defined distances only, so the comparison may dereference them. Equal
  // distances keep their code order.
  std::stable_sort(
      overlapping.begin(), overlapping.end(),
      [](const PairSeparability& x, const PairSeparability& y) { return *x.jm < *y.jm; });
  std::string text;
  for (const PairSeparability& p : overlapping) {
    text += both(p) + (*p.jm < 1.0 ? " は大きく重なっています" : " は重なっています") + "（JM " +
            JmText(p.jm) + "）。";
  }
  if (!overlapping.empty()) {
    const PairSeparability& worst = overlapping.front();
    text += "まず " + both(worst) +
            " を見てください。2つのﾄﾚｰﾆﾝｸﾞｴﾘｱが同じ種類の地表を含んでいないか、図の楕円が"
            "重なっていないかを確かめ、必要ならｴﾘｱをﾄﾞﾗｯｸﾞし直してください。"
            "重なったｶﾃｺﾞﾘｰどうしは判別ﾏｯﾌﾟで取り違えやすくなります。";
  } else if (anyDefined) {
    // Needs at least one defined distance; when all are undefined, nothing is said about good
    // separation.
    text += "どの組も JM 1.90 以上で、よく分かれています。";
  }
  for (const PairSeparability& p : pairs)
    if (!p.jm) text += both(p) + " の JM は計算できません（共分散行列が正定値ではありません）。";
  return text;
}

AreaHistograms TrainingAreaHistograms(const BandPlane& first, const BandPlane& second,
                                      Point corner1, Point corner2) {
  // The limits of ComputeCategoryStatistics: the start within the planes, the
  // end no farther than their last column and line.
  const int x1 = std::clamp(corner1.x, 1, kBandWidth), y1 = std::clamp(corner1.y, 1, kBandHeight);
  // The end is not raised to 1 or to the start. Columns 50 to 40 therefore run no loop and leave
  // pixels at 0.
  const int x2 = std::min(corner2.x, kBandWidth), y2 = std::min(corner2.y, kBandHeight);
  AreaHistograms h;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      ++h.band[0][first.at(x, y)];
      ++h.band[1][second.at(x, y)];
      ++h.pixels;
    }
  return h;
}

// Traced with 20 pixels at level 60 and 20 at 200: the split is 60, the means are 60 and 200, both
// variances are 0 and no smoothing is applied. The valley is 0 and the lower peak 20, above 3 *
// sqrt(20) = 13.4, so the result is 60 and 200 with shares of 0.5.
std::optional<TwoPeaks> FindTwoPeaks(const std::array<std::int32_t, 256>& h) {
  double n = 0, sum = 0;
  for (int v = 0; v < 256; ++v) {
    n += h[v];
    sum += static_cast<double>(v) * h[v];
  }
  if (n < 30) return std::nullopt;
  // Otsu's split: the low side is 0..split.
  int split = -1;
  double bestBetween = -1, w0 = 0, s0 = 0;
  for (int v = 0; v < 255; ++v) {
    w0 += h[v];
    s0 += static_cast<double>(v) * h[v];
    const double w1 = n - w0;
    if (w0 == 0 || w1 == 0) continue;
    const double m0 = s0 / w0, m1 = (sum - s0) / w1;
    // Left undivided by n squared, a constant that does not move the maximum. The strict
    // comparison below keeps the lowest of equally good splits.
    const double between = w0 * w1 * (m0 - m1) * (m0 - m1);
    if (between > bestBetween) {
      bestBetween = between;
      split = v;
    }
  }
  if (split < 0) return std::nullopt;  // one level only
  double c0 = 0, c1 = 0, m0 = 0, m1 = 0;
  for (int v = 0; v < 256; ++v) (v <= split ? c0 : c1) += h[v];
  for (int v = 0; v < 256; ++v) (v <= split ? m0 : m1) += static_cast<double>(v) * h[v];
  // Neither count can be 0, because a split is recorded only with pixels on both sides.
  m0 /= c0;
  m1 /= c1;
  double v0 = 0, v1 = 0;
  for (int v = 0; v < 256; ++v) {
    if (v <= split)
      v0 += (v - m0) * (v - m0) * h[v];
    else
      v1 += (v - m1) * (v - m1) * h[v];
  }
  v0 /= c0;
  v1 /= c1;
  if (c0 < 0.15 * n || c1 < 0.15 * n) return std::nullopt;
  const double spread = std::sqrt(v0 + v1);
  // Compared without dividing by the spread, which is 0 when each side holds a single level.
  if (!(std::sqrt(2.0) * (m1 - m0) > 2 * spread)) return std::nullopt;

  // The lightly smoothed histogram: moving sums over 2h + 1 levels.
  const int half = std::clamp(static_cast<int>(std::sqrt(std::min(v0, v1)) / 2), 0, 4);
  std::array<double, 256> smooth{};
  for (int v = 0; v < 256; ++v)
    for (int d = -half; d <= half; ++d)
      if (v + d >= 0 && v + d < 256) smooth[v] += h[v + d];
  // The highest point of each side; of a flat top, its middle.
  const auto peak = [&](int from, int to) {
    const int first = static_cast<int>(
        std::max_element(smooth.begin() + from, smooth.begin() + to + 1) - smooth.begin());
    int last = first;
    while (last < to && smooth[last + 1] == smooth[first]) ++last;
    // A flat top over levels 100..103 yields 101. Exact equality is sound here because the sums
    // are whole counts.
    return (first + last) / 2;
  };
  const int low = peak(0, split), high = peak(split + 1, 255);
  const double valley = *std::min_element(smooth.begin() + low, smooth.begin() + high + 1);
  const double lower = std::min(smooth[low], smooth[high]);
  // The noise test matters for small counts: a lower peak of 16 over a valley of 8 passes the half
  // rule, but 8 is not above 3 * sqrt(24) = 14.7.
  if (!(valley <= lower / 2 && lower - valley > 3 * std::sqrt(lower + valley))) return std::nullopt;
  return TwoPeaks{low, high, c0 / n, c1 / n};
}

std::vector<MixedAreaWarning> CheckTrainingAreas(
    const CategoryTable& categories, const CategoryFlags& listed,
    const std::array<std::optional<AreaHistograms>, kCategoryCount + 1>& histograms) {
  // An unusable variance counts as 0, which keeps NaN out of the sort and the median.
  const auto sd = [&](int k, int band) {
    const float var = band == 1 ? categories[k].Var1 : categories[k].Var2;
    return var > 0 && std::isfinite(var) ? std::sqrt(static_cast<double>(var)) : 0.0;
  };
  std::vector<MixedAreaWarning> warnings;
  for (int k = 1; k <= kCategoryCount; ++k) {
    if (!listed[k]) continue;
    std::optional<MixedAreaWarning> w;
    if (histograms[k]) {
      for (int band = 1; band <= 2 && !w; ++band)
        if (const auto peaks = FindTwoPeaks(histograms[k]->band[band - 1]))
          w = MixedAreaWarning{k, MixReason::TwoPeaks, band, *peaks, 0, 0};
    }
    for (int band = 1; band <= 2 && !w; ++band) {
      std::vector<double> others;
      for (int j = 1; j <= kCategoryCount; ++j)
        if (listed[j] && j != k) others.push_back(sd(j, band));
      // The number of others is the same in both bands, so there is no point in trying the second.
      if (others.size() < 2) break;
      std::sort(others.begin(), others.end());
      const std::size_t m = others.size();
      const double median = m % 2 ? others[m / 2] : (others[m / 2 - 1] + others[m / 2]) / 2;
      const double own = sd(k, band);
      // With others at 2, 3 and 4 the median is 3: an own value of 10 warns, 9 does not. The floor
      // of 8 keeps uniformly narrow categories from causing warnings.
      if (own >= 8 && own > 3 * median)
        w = MixedAreaWarning{k, MixReason::WideSpread, band, {}, own, median};
    }
    if (w) warnings.push_back(*w);
  }
  return warnings;
}

std::string MixedAreaText(const MixedAreaWarning& w, const std::string& name) {
  const std::string band = w.band == 1 ? "第1ﾊﾞﾝﾄﾞ" : "第2ﾊﾞﾝﾄﾞ";
  // The size is in bytes, and each Japanese character takes three in UTF-8; snprintf cuts longer
  // wording off.
  char figures[96];
  if (w.reason == MixReason::TwoPeaks) {
    std::snprintf(figures, sizeof figures, "ﾚﾍﾞﾙ %d 付近（%.0f%%）と %d 付近（%.0f%%）",
                  w.peaks.low, 100 * w.peaks.lowShare, w.peaks.high, 100 * w.peaks.highShare);
    return name + ": ﾄﾚｰﾆﾝｸﾞｴﾘｱの" + band + "のﾋｽﾄｸﾞﾗﾑに、" + figures +
           "の2つの山があります。種類の違う地表がまざっているかもしれません。"
           "1種類の地表だけの上でｴﾘｱをﾄﾞﾗｯｸﾞし直してください。";
  }
  std::snprintf(figures, sizeof figures, "標準偏差 %.1f、ほかのｶﾃｺﾞﾘｰは %.1f 程度", w.sd,
                w.othersSd);
  return name + ": ﾄﾚｰﾆﾝｸﾞｴﾘｱの" + band + "のﾚﾍﾞﾙのばらつきが、ほかのｶﾃｺﾞﾘｰよりずっと大きく（" +
         figures +
         "）、種類の違う地表がまざっているかもしれません。図の大きな楕円はそのためです。"
         "1種類の地表だけの上でｴﾘｱをﾄﾞﾗｯｸﾞし直してください。";
}

}  // namespace quelvo::pelundra
