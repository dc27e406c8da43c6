/*
 * Builds the small display pieces the check-point dialogs share: strings in either katakana width,
 * colour chips, formatted numbers and error messages. The message functions pick a fixed Japanese
 * template, pass it through Kana() for the wanted width, and only then fill in file names, counts
 * and reasons. Nothing is kept between calls except a constant lookup string.
 */
#include "checkpoints/dialog_support.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <cmath>

namespace quelvo::checkpoints {

namespace {

// Full-width katakana and their half-width spelling.
constexpr const char16_t* kFull =
    u"ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトドナニヌネノ"
    u"ハバパヒビピフブプヘベペホボポマミムメモャヤュユョヨラリルレロワヲンヴー";
// Parallel to kFull: entry i spells the character at index i, so both must be edited together and
// in the same order. Voiced kana take two units, as at index 11, where ガ becomes ｶ followed by ﾞ.
constexpr const char16_t* kHalf[] = {
    u"ｧ",  u"ｱ",  u"ｨ", u"ｲ",  u"ｩ",  u"ｳ",  u"ｪ",  u"ｴ",  u"ｫ",  u"ｵ",  u"ｶ",  u"ｶﾞ", u"ｷ",  u"ｷﾞ",
    u"ｸ",  u"ｸﾞ", u"ｹ", u"ｹﾞ", u"ｺ",  u"ｺﾞ", u"ｻ",  u"ｻﾞ", u"ｼ",  u"ｼﾞ", u"ｽ",  u"ｽﾞ", u"ｾ",  u"ｾﾞ",
    u"ｿ",  u"ｿﾞ", u"ﾀ", u"ﾀﾞ", u"ﾁ",  u"ﾁﾞ", u"ｯ",  u"ﾂ",  u"ﾂﾞ", u"ﾃ",  u"ﾃﾞ", u"ﾄ",  u"ﾄﾞ", u"ﾅ",
    u"ﾆ",  u"ﾇ",  u"ﾈ", u"ﾉ",  u"ﾊ",  u"ﾊﾞ", u"ﾊﾟ", u"ﾋ",  u"ﾋﾞ", u"ﾋﾟ", u"ﾌ",  u"ﾌﾞ", u"ﾌﾟ", u"ﾍ",
    u"ﾍﾞ", u"ﾍﾟ", u"ﾎ", u"ﾎﾞ", u"ﾎﾟ", u"ﾏ",  u"ﾐ",  u"ﾑ",  u"ﾒ",  u"ﾓ",  u"ｬ",  u"ﾔ",  u"ｭ",  u"ﾕ",
    u"ｮ",  u"ﾖ",  u"ﾗ", u"ﾘ",  u"ﾙ",  u"ﾚ",  u"ﾛ",  u"ﾜ",  u"ｦ",  u"ﾝ",  u"ｳﾞ", u"ｰ"};

}  // namespace

QString Kana(KanaWidth width, const QString& fullWidth) {
  if (width == KanaWidth::Full) return fullWidth;
  static const QString full = QString::fromUtf16(kFull);
  // Catches a missing or extra entry at build time, but not two entries swapped.
  static_assert(std::size(kHalf) == std::char_traits<char16_t>::length(kFull));
  QString out;
  // A lower bound only, since voiced kana grow to two units.
  out.reserve(fullWidth.size());
  for (const QChar c : fullWidth) {
    const qsizetype i = full.indexOf(c);
    // Kanji, digits, line breaks and place holders such as %1 are not in the table and pass
    // through unchanged.
    if (i < 0)
      out += c;
    else
      out += QString::fromUtf16(kHalf[i]);
  }
  return out;
}

QIcon ColorChip(Color color) {
  QPixmap pixmap(12, 12);
  pixmap.fill(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
  return QIcon(pixmap);
}

QString Decimal(std::optional<double> value, int decimals) {
  // NaN and infinity show the same dash as a missing value.
  if (!value || !std::isfinite(*value)) return QStringLiteral("—");
  return QString::number(*value, 'f', decimals);
}

QString PointsFileMessage(const PointsFileError& error, KanaWidth width) {
  // One arg() for every place holder: a "%1" in a name or the file's text
  // stays as it is written.
  const QString file = QString::fromStdString(ControlsEscaped(error.file()));
  const QString reason = QString::fromStdString(ControlsEscaped(error.reason()));
  // A line number of 0 or below selects the wording that names no line.
  if (error.line() > 0)
    return Kana(width, QStringLiteral("検証点ファイル %1 の %2 行目が読めません。\n%3"))
        .arg(file, QString::number(error.line()), reason);
  // Converting before arg() leaves katakana in the file name and reason as they were written.
  return Kana(width, QStringLiteral("検証点ファイル %1 が読めません。\n%2")).arg(file, reason);
}

QString ReferenceFileMessage(const PointsFileError& error, KanaWidth width) {
  return Kana(width, QStringLiteral("参照データ %1 は使えません。\n%2"))
      .arg(QString::fromStdString(ControlsEscaped(error.file())),
           QString::fromStdString(ControlsEscaped(error.reason())));
}

QString ReferenceFaultMessage(KanaWidth width, const ReferenceFault& fault, const QString& file) {
  if (fault.kind == ReferenceFault::Kind::TooManyValues)
    return Kana(width, QStringLiteral("ファイル %1 は参照データではありません。\n"
                                      "値が %2 種類あります（参照データのコードは %3 種類まで。"
                                      "レベルのバンドファイルではありませんか？）。"))
        .arg(file, QString::number(fault.values), QString::number(kMostReferenceValues));
  // Every kind other than TooManyValues ends here, so a new kind needs its own branch above.
  return Kana(width, QStringLiteral("ファイル %1 は参照データではありません。\n"
                                    "コード１～６の画素がありません"
                                    "（レベルのバンドファイルではありませんか？）。"))
      .arg(file);
}

}  // namespace quelvo::checkpoints
