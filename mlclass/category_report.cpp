/*
 * Judges whether a category's stored Gaussian statistics can be used for classification, and
 * reports the answer as ellipses on the scatter diagram and as Japanese sentences. ExamineCategory
 * comes first: it fills a CategoryFigures, and TroubleText and AreaRemark then read that result,
 * so they need the same category and area it was made from. Both drawing functions walk an
 * ellipse's outline as short straight lines. Nothing is kept between calls.
 */
#include "mlclass/category_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "scene/errors.h"

namespace quelvo::pelundra {

std::optional<Ellipse> EqualProbabilityEllipse(const TCategory& c, double k) {
  // Products of two floats are exact in extended precision.
  const long double s11 = c.Var1, s22 = c.Var2, s12 = c.Cov12;
  // Written as a negated "greater than" so that a NaN variance is refused too, since comparisons
  // with NaN are false.
  if (!(s11 > 0 && s22 > 0) || !std::isfinite(s11) || !std::isfinite(s22) || !std::isfinite(s12) ||
      !std::isfinite(c.Mean1) || !std::isfinite(c.Mean2))
    return std::nullopt;
  const long double det = s11 * s22 - s12 * s12;
  if (!(det > 0)) return std::nullopt;
  // Eigenvalues of the symmetric matrix; the smaller from det / larger, which
  // keeps its digits when the two are far apart.
  const long double half = (s11 - s22) / 2;
  // Example: variances 5 and 5 with covariance 3 give half = 0 and larger = 5 + 3 = 8; det is 25 -
  // 9 = 16, so smaller = 16 / 8 = 2.
  const long double larger = (s11 + s22) / 2 + std::sqrt(half * half + s12 * s12);
  const long double smaller = det / larger;
  Ellipse e;
  e.centre = {c.Mean1, c.Mean2};
  e.major = k * static_cast<double>(std::sqrt(larger));
  e.minor = k * static_cast<double>(std::sqrt(smaller));
  // Half of atan2 gives the major axis within -90 to 90 degrees. Equal variances with covariance 3
  // give atan2(6, 0) / 2 = 45 degrees; with no covariance and the second variance larger it is 90.
  e.angle = static_cast<double>(std::atan2(2 * s12, s11 - s22) / 2);
  return e;
}

void DrawEllipse(Bitmap& picture, const Ellipse& e, Color color) {
  constexpr int kSegments = 256;
  const double cu = std::cos(e.angle), su = std::sin(e.angle);
  const auto at = [&](int i) {
    const double t = 2 * std::numbers::pi * i / kSegments;
    const double along = e.major * std::cos(t), across = e.minor * std::sin(t);
    return LevelPoint{e.centre.a + along * cu - across * su, e.centre.b + along * su + across * cu};
  };
  LevelPoint previous = at(0);
  for (int i = 1; i <= kSegments; ++i) {
    // The modulo makes the last point exactly the first one, so rounding leaves no gap in the
    // closed outline.
    const LevelPoint next = at(i % kSegments);
    DrawLevelLine(picture, previous, next, color);
    previous = next;
  }
}

std::optional<Ellipse> ThresholdEllipse(const TCategory& category, RejectLevel level) {
  const std::optional<double> threshold = RejectThreshold(level);
  if (!threshold) return std::nullopt;
  return EqualProbabilityEllipse(category, std::sqrt(*threshold));
}

void DrawDashedEllipse(Bitmap& picture, const Ellipse& e, Color color) {
  // Short steps along the curve, drawn or left out by the picture-pixel
  // length travelled so far (2 pixels to a level).
  constexpr double kDrawn = 6, kPeriod = 10;
  // An upper bound of the outline's length in picture pixels, so that one segment covers about a
  // pixel and dash ends fall close to where they should. A longer semi-axis of 10 levels gives 125
  // segments; the floor of 64 keeps small ellipses round.
  const double circumference = 2 * std::numbers::pi * std::max(e.major, e.minor) * 2;
  const int segments = std::clamp(static_cast<int>(circumference), 64, 8192);
  const double cu = std::cos(e.angle), su = std::sin(e.angle);
  const auto at = [&](int i) {
    const double t = 2 * std::numbers::pi * i / segments;
    const double along = e.major * std::cos(t), across = e.minor * std::sin(t);
    return LevelPoint{e.centre.a + along * cu - across * su, e.centre.b + along * su + across * cu};
  };
  LevelPoint previous = at(0);
  double travelled = 0;
  for (int i = 1; i <= segments; ++i) {
    const LevelPoint next = at(i % segments);
    // The length at the segment's start decides: 14 leaves 4 and is drawn, 17 leaves 7 and is
    // skipped. Skipped segments still add to the length, or the gap would never end.
    if (std::fmod(travelled, kPeriod) < kDrawn) DrawLevelLine(picture, previous, next, color);
    travelled += 2 * std::hypot(next.a - previous.a, next.b - previous.b);
    previous = next;
  }
}

std::string RejectNote(RejectLevel lastMap) {
  if (lastMap == RejectLevel::None)
    return "最後の判別ﾏｯﾌﾟは棄却しきい値なしで計算しました（すべての組がどれかのｶﾃｺﾞﾘｰに"
           "入ります）。";
  return std::string("最後の判別ﾏｯﾌﾟは棄却しきい値 ") + RejectLevelText(lastMap) +
         " で計算しました。破線の楕円の外の組は、そこで勝つｶﾃｺﾞﾘｰから遠すぎるので、"
         "どのｶﾃｺﾞﾘｰにも入りません（黒）。";
}

CategoryFigures ExamineCategory(const TCategory& c, const TrainingArea& area, RejectLevel reject) {
  CategoryFigures f;
  try {
    // A throw leaves the determinant empty and the examination goes on, so the caller still gets a
    // reason.
    f.determinant = DiscriminantDeterminant(c);
  } catch (const QuelvoError&) {
  }
  if (c.Var1 > 0 && c.Var2 > 0) {
    const long double r =
        c.Cov12 / std::sqrt(static_cast<long double>(c.Var1) * static_cast<long double>(c.Var2));
    if (std::isfinite(r)) f.correlation = r;
  }
  // The discriminant's own evaluation decides; the numbers only tell why.
  f.failure = FirstDiscriminantFailure(c);
  // Returning here leaves trouble at None. The tests below run only after a failure, and their
  // order matters: each one relies on the earlier ones having been ruled out.
  if (!f.failure) {
    f.oneSd = EqualProbabilityEllipse(c, 1);
    f.twoSd = EqualProbabilityEllipse(c, 2);
    f.threshold = ThresholdEllipse(c, reject);
    return f;
  }
  if (c.Var1 == 0 && c.Var2 == 0) {
    // Must come before the pixel count, because an area never dragged also has 0 pixels.
    if (!area.taken) {
      f.trouble = Trouble::NoArea;
    } else if (area.pixels == 0) {
      f.trouble = Trouble::EmptyArea;
    } else if (area.pixels == 1) {
      f.trouble = Trouble::OnePixel;
    } else {
      f.trouble = Trouble::BothBandsConstant;
    }
  } else if (c.Var1 == 0) {
    f.trouble = Trouble::FirstBandConstant;
  } else if (c.Var2 == 0) {
    f.trouble = Trouble::SecondBandConstant;
  } else if (!(c.Var1 > 0 && c.Var2 > 0) || !f.correlation || std::fabs(*f.correlation) > 1.001L) {
    // Rounding moves the correlation of a real area past 1 by a few units in
    // the last place at most.
    f.trouble = Trouble::NotPositiveDefinite;
  } else if (!f.determinant || *f.determinant <= 0) {
    // Example: variances 4 and 4 with covariance 4 have correlation 1 and determinant 16 - 16 = 0.
    f.trouble = Trouble::PerfectlyCorrelated;
  } else {
    f.trouble = Trouble::NearlySingular;
  }
  return f;
}

std::string FloatText(float value) {
  char buffer[32];
  // The shortest form of a float fits well within 32 characters. to_chars writes no terminating
  // zero, so the string is built from the end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

namespace {

const char kAdvice[] = "もっと大きく、ﾚﾍﾞﾙに変化のあるｴﾘｱをﾄﾞﾗｯｸﾞしてください。";

std::string Reason(const TCategory& c, const CategoryFigures& f) {
  switch (f.trouble) {
    case Trouble::None:
      return {};
    case Trouble::NoArea:
      return "このｶﾃｺﾞﾘｰにはまだﾄﾚｰﾆﾝｸﾞｴﾘｱがなく、統計値がすべて0です。";
    case Trouble::EmptyArea:
      return "最後にﾄﾞﾗｯｸﾞしたｴﾘｱには画素が1つもありません"
             "（終わりの点が始めの点より左か上にありました）。";
    case Trouble::OnePixel:
      return "ﾄﾚｰﾆﾝｸﾞｴﾘｱが1画素だけで（ﾄﾞﾗｯｸﾞせずにｸﾘｯｸしました）、分散が0です。";
    case Trouble::BothBandsConstant:
      // With zero variance the mean stands for the single level found in the area, so it can be
      // quoted as that level.
      return "ｴﾘｱの中で両方のﾊﾞﾝﾄﾞのﾚﾍﾞﾙが変わらず（第1ﾊﾞﾝﾄﾞ " + FloatText(c.Mean1) +
             "、第2ﾊﾞﾝﾄﾞ " + FloatText(c.Mean2) + "）、分散が0です。";
    case Trouble::FirstBandConstant:
      return "ｴﾘｱの中で第1ﾊﾞﾝﾄﾞのﾚﾍﾞﾙがすべて " + FloatText(c.Mean1) +
             " で、第1ﾊﾞﾝﾄﾞの分散が0です。";
    case Trouble::SecondBandConstant:
      return "ｴﾘｱの中で第2ﾊﾞﾝﾄﾞのﾚﾍﾞﾙがすべて " + FloatText(c.Mean2) +
             " で、第2ﾊﾞﾝﾄﾞの分散が0です。";
    case Trouble::PerfectlyCorrelated:
      return "ｴﾘｱの中で2つのﾊﾞﾝﾄﾞが完全に相関していて（散布図の上で画素が1本の直線に"
             "並びます）、行列式が0以下です。";
    case Trouble::NearlySingular:
      return "ｴﾘｱの中のﾚﾍﾞﾙのばらつきがとても小さいか、ほとんど1本の直線に並んでいて"
             "（行列式 " +
             (f.determinant ? FloatText(*f.determinant) : std::string("?")) +
             "）、判別関数の値が数の範囲を超えます。";
    case Trouble::NotPositiveDefinite:
      return "共分散行列が正定値ではありません（分散 " + FloatText(c.Var1) + " と " +
             FloatText(c.Var2) + "、共分散 " + FloatText(c.Cov12) + "）。";
  }
  return {};
}

}  // namespace

std::string TroubleText(const TCategory& c, const CategoryFigures& f, const std::string& name) {
  // The second test also guards the dereference of failure below.
  if (f.trouble == Trouble::None || !f.failure) return {};
  const std::string error = ErrorMessage(QuelvoError(f.failure->kind), KanaWidth::Half);
  const std::string todo = f.trouble == Trouble::NoArea
                               ? "色をｸﾘｯｸしてから、画像の上でｴﾘｱをﾄﾞﾗｯｸﾞしてください。"
                               : kAdvice;
  return name + ": " + Reason(c, f) + "このｶﾃｺﾞﾘｰが加わると「判別ﾏｯﾌﾟ計算」は「" + error +
         "」で止まります。" + todo;
}

std::string AreaRemark(const TrainingArea& area, const CategoryFigures& f,
                       const std::string& name) {
  // An empty area is left to TroubleText, which already explains it. What remains is a reversed
  // drag after a good area: the old variances are nonzero, so the discriminant may still work and
  // nothing else would tell that the means are 0.
  if (!area.taken || area.complete || f.trouble == Trouble::EmptyArea) return {};
  return name + ": " +
         "最後にﾄﾞﾗｯｸﾞしたｴﾘｱには画素がなく（ｴﾗｰになりました）、平均は0に、"
         "分散と共分散はその前のｴﾘｱのままです。";
}

}  // namespace quelvo::pelundra
