/*
 * Turns a picture position under the pointer into display text. The scene and scatter readouts
 * first answer positions outside their picture, or missing data, with an empty string, then fetch
 * a pair of band levels and build the lines through shared helpers for wording, level and
 * category. Nothing about a position is kept between calls, so the caller's readout struct and
 * coordinates alone decide the text.
 */
#include "twoband/readout.h"

#include "twoband/category_report.h"

namespace quelvo {

namespace {

// Holds just the words written in katakana, which have a full-width and a half-width form; the
// kanji in the texts are the same for both.
struct Words {
  const char* band;
  const char* cyan;
  const char* category;
  const char* scene;
  const char* level;
};

const Words& WordsOf(KanaWidth width) {
  static const Words full{"バンド", "シアン", "カテゴリー", "シーン", "レベル"};
  static const Words half{"ﾊﾞﾝﾄﾞ", "ｼｱﾝ", "ｶﾃｺﾞﾘｰ", "ｼｰﾝ", "ﾚﾍﾞﾙ"};
  return width == KanaWidth::Full ? full : half;
}

std::string Number(std::int32_t n) {
  return std::to_string(n);
}

// A band's level, with its value where the band is an index.
std::string Level(const std::optional<IndexRecord>& index, int level, const Words& w) {
  return index ? IndexReadoutLine(*index, level, w.level) : Number(level);
}

}  // namespace

std::string CategoryText(const TwoBandReadout& r, int code) {
  std::string text = WordsOf(r.width).category;
  text += ' ';
  // The range check comes before either array is indexed; code 0 ends here too.
  if (code < 1 || code > kCategoryCount) return text + "なし";
  const std::string color = CategoryColorNames[code];
  const std::string& name = r.names[code];
  return text + (name.empty() ? color : name + " (" + color + ")");
}

std::string SceneReadout(const TwoBandReadout& r, int x, int y) {
  if (!r.first || !r.second || x < 0 || x >= kBandWidth || y < 0 || y >= kBandHeight) return {};
  const Words& w = WordsOf(r.width);
  // Picture pixels count from 0 and plane cells from 1, so pixel (0, 0) reads cell (1, 1).
  const int a = r.first->at(x + 1, y + 1);
  const int b = r.second->at(x + 1, y + 1);
  std::string text = "列 " + Number(x + 1) + "  行 " + Number(y + 1);
  std::string firstLine = std::string("\n第１") + w.band + " " + Level(r.firstIndex, a, w);
  std::string secondLine = std::string("\n第２") + w.band + " " + Level(r.secondIndex, b, w);
  // The bounds test also covers an empty composite, which then adds no shown levels.
  if (r.composite && x < r.composite->width() && y < r.composite->height()) {
    const Color shown = r.composite->pixel(x, y);
    firstLine += std::string(" → ") + w.cyan + " " + Number(static_cast<int>((shown >> 8) & 0xFF));
    secondLine += " → 赤 " + Number(static_cast<int>(shown & 0xFF));
  }
  text += firstLine + secondLine;
  if (r.mapCodes) text += "\n" + CategoryText(r, r.mapCodes->at(x + 1, y + 1));
  return text;
}

std::string ScatterReadout(const TwoBandReadout& r, bool wholeScene, int x, int y) {
  // Row 0 would give (512 - 0) div 2 = 256, past the last level 255, so y starts at 1.
  if (x < 0 || x >= kScatterSize || y < 1 || y >= kScatterSize) return {};
  const int a = LevelOfColumn(x);
  const int b = LevelOfRow(y);
  std::int32_t count = 0;
  if (wholeScene) {
    if (!r.first || !r.second) return {};
    count = CountLevelPair(*r.first, *r.second, a, b);
  } else {
    if (!r.rectangleCounts) return {};
    count = r.rectangleCounts->at(a, b);
  }
  const Words& w = WordsOf(r.width);
  std::string text = std::string("第１") + w.band + " " + Level(r.firstIndex, a, w) + "  第２" +
                     w.band + " " + Level(r.secondIndex, b, w);
  text += "\n" + std::string(wholeScene ? w.scene : "矩形") + "の画素数 " + Number(count);
  if (r.featureSpaceMap) text += "\n" + CategoryText(r, r.featureSpaceMap->at(a, b));
  return text;
}

std::int32_t CountLevelPair(const BandPlane& first, const BandPlane& second, int a, int b) {
  // Checked before the narrowing casts below: 256 would become 0 and count the pixels of level 0.
  if (a < 0 || a > 255 || b < 0 || b > 255) return 0;
  const std::uint8_t* f = first.cells.data();
  const std::uint8_t* s = second.cells.data();
  const auto fa = static_cast<std::uint8_t>(a);
  const auto sb = static_cast<std::uint8_t>(b);
  // Branch-free, so that the compiler keeps it in vectors.
  std::int32_t n = 0;
  for (std::size_t i = 0; i < first.cells.size(); ++i)
    n += static_cast<std::int32_t>((f[i] == fa) & (s[i] == sb));
  return n;
}

}  // namespace quelvo
