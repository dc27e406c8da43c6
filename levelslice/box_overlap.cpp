/*
 * Finds pairs of boxes with different category codes that share level pairs, and words them as
 * Japanese messages. FindBoxOverlaps limits and intersects the boxes, then counts on a map filled
 * with all of them how many shared pairs still carry the later box's code. BoxOverlapsText runs it
 * and joins one BoxOverlapText line per overlap. The order of the vector is the drawing order, so
 * it must not be changed before the call.
 */
#include "levelslice/box_overlap.h"

#include <algorithm>
#include <set>

namespace quelvo::tavisk {

namespace {

struct Limited {
  int low1, high1, low2, high2;
  // Bounds are inclusive, so low == high is one level, not empty.
  bool empty() const { return high1 < low1 || high2 < low2; }
};

// As FillCategoryBox: a reversed box stays reversed; bounds beyond the map are
// limited to it.
Limited Limit(const DraggedBox& b) {
  if (b.high1 < b.low1 || b.high2 < b.low2) return {1, 0, 1, 0};
  // A box wholly beyond the map becomes empty here: 300..400 turns into 300..255.
  return {std::max(b.low1, 0), std::min(b.high1, 255), std::max(b.low2, 0), std::min(b.high2, 255)};
}

TCategory RecordOf(const DraggedBox& b) {
  TCategory c;
  c.Code = b.code;
  c.Low1 = b.low1;
  c.High1 = b.high1;
  c.Low2 = b.low2;
  c.High2 = b.high2;
  return c;
}

}  // namespace

DraggedBox BoxOf(const TCategory& c) {
  return {c.Code, c.Low1, c.High1, c.Low2, c.High2};
}

std::vector<BoxOverlap> FindBoxOverlaps(const std::vector<DraggedBox>& boxes) {
  std::vector<BoxOverlap> overlaps;
  FeatureSpaceMap map;
  bool filled = false;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      // Boxes of one category may overlap freely, since the map gets the same code either way.
      if (boxes[i].code == boxes[j].code) continue;
      const Limited a = Limit(boxes[i]), b = Limit(boxes[j]);
      if (a.empty() || b.empty()) continue;
      const Limited common{std::max(a.low1, b.low1), std::min(a.high1, b.high1),
                           std::max(a.low2, b.low2), std::min(a.high2, b.high2)};
      if (common.empty()) continue;
      // Filled at most once, with all boxes in order, because a third box may have overwritten
      // part of this overlap.
      if (!filled) {  // the map the boxes make, to see who holds the pairs at the end
        for (const DraggedBox& box : boxes) FillCategoryBox(RecordOf(box), map);
        filled = true;
      }
      BoxOverlap o;
      o.earlier = i;
      o.later = j;
      o.earlierCode = boxes[i].code;
      o.laterCode = boxes[j].code;
      o.low1 = common.low1;
      o.high1 = common.high1;
      o.low2 = common.low2;
      o.high2 = common.high2;
      // Levels 40..50 by 0..9 are 11 * 10 = 110 pairs, hence the + 1 on inclusive bounds.
      o.pairs = (common.high1 - common.low1 + 1) * (common.high2 - common.low2 + 1);
      // The comparison is by code, so pairs overwritten by a further box of the same category
      // still count as kept.
      const auto later = static_cast<std::uint8_t>(boxes[j].code);
      for (int p = common.low1; p <= common.high1; ++p)
        for (int q = common.low2; q <= common.high2; ++q) o.laterKeeps += map.at(p, q) == later;
      overlaps.push_back(o);
    }
  }
  return overlaps;
}

std::string BoxOverlapText(const BoxOverlap& o,
                           const std::array<std::string, kCategoryCount + 1>& names) {
  const auto name = [&](std::int32_t code) {
    // A code outside the table is printed as a number instead of indexing past the array.
    return code >= 1 && code <= kCategoryCount ? names[code] : std::to_string(code);
  };
  std::string text = name(o.earlierCode) + " のボックスと " + name(o.laterCode) +
                     " のボックスが、第１バンド " + std::to_string(o.low1) + "～" +
                     std::to_string(o.high1) + "、第２バンド " + std::to_string(o.low2) + "～" +
                     std::to_string(o.high2) + " の " + std::to_string(o.pairs) +
                     " 組のレベルで重なっています。そこは後に描いた " + name(o.laterCode) +
                     " のカテゴリーになります";
  // With 110 pairs of which 100 are kept, the addition reports 10 as taken by boxes drawn later
  // still.
  if (o.laterKeeps < o.pairs)
    text += "（そのうち " + std::to_string(o.pairs - o.laterKeeps) +
            " 組は、さらに後に描いたボックスのカテゴリーです）";
  return text + "。";
}

std::string BoxOverlapsText(const std::vector<DraggedBox>& boxes,
                            const std::array<std::string, kCategoryCount + 1>& names) {
  const std::vector<BoxOverlap> overlaps = FindBoxOverlaps(boxes);
  std::string text;
  for (const BoxOverlap& o : overlaps) {
    if (!text.empty()) text += "\n";
    text += BoxOverlapText(o, names);
  }
  if (!text.empty()) return text;
  std::set<std::int32_t> codes;
  for (const DraggedBox& b : boxes) codes.insert(b.code);
  // With fewer than two categories there is nothing to compare, so the text is empty rather than a
  // statement that nothing overlaps.
  return codes.size() >= 2 ? "ちがうカテゴリーのボックスどうしの重なりはありません。" : "";
}

}  // namespace quelvo::tavisk
