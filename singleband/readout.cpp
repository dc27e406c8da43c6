/*
 * Builds the hover text in stages: position and band level first, then what the view makes of that
 * level. Unfiltered views report a class or a stretched level; filtered ones report the filter's
 * value, followed by the signed clip or the stretched level. Each stage returns early when the
 * rest has no meaning for the pixel or the range.
 */
#include "singleband/readout.h"

#include <algorithm>
#include <array>

#include "singleband/filters.h"
#include "singleband/palettes.h"

namespace quelvo {

namespace {

std::string Number(std::int32_t n) {
  return std::to_string(n);
}

// The classic scale's classes in words, in the order of its palette.
constexpr std::array<const char*, 6> kClassNames = {"青色", "空色", "緑色", "黄色", "赤色", "紫色"};

// An empty result marks a view that shows the band level itself, and UlvinReadout branches on
// that.
std::optional<SpatialFilter> FilterOf(ViewCommand view) {
  switch (view) {
    case ViewCommand::Laplacian:
      return SpatialFilter::Laplacian;
    case ViewCommand::Sharpen:
      return SpatialFilter::Sharpen;
    case ViewCommand::Sobel:
      return SpatialFilter::Sobel;
    case ViewCommand::RunningMean:
      return SpatialFilter::RunningMean;
    default:
      return std::nullopt;
  }
}

std::string ShownLevel(std::int32_t t, DisplayRange range) {
  return "\n表示ﾚﾍﾞﾙ " + Number(StretchedLevel(t, range));
}

}  // namespace

std::string UlvinReadout(const BandPlane& plane, std::optional<ViewCommand> view,
                         DisplayRange range, int x, int y,
                         const std::optional<IndexRecord>& index) {
  if (x < 0 || x >= kBandWidth || y < 0 || y >= kBandHeight) return {};
  // The plane counts from 1 and the picture from 0, so pixel (0, 0) is read at (1, 1).
  const int v = plane.at(x + 1, y + 1);
  std::string text = "列 " + Number(x + 1) + "  行 " + Number(y + 1) + "\n" +
                     (index ? IndexReadoutLine(*index, v, "ﾚﾍﾞﾙ") : "ﾚﾍﾞﾙ " + Number(v));
  if (!view) return text;
  const bool rangeShown = range.lower != range.upper;
  const std::optional<SpatialFilter> filter = FilterOf(*view);
  if (!filter) {
    // Besides leaving out an unknown value, this keeps equal limits away from ClassicClass, which
    // would throw.
    if (!rangeShown) return text;
    if (*view == ViewCommand::PseudoColor) {
      const std::int32_t k = ClassicClass(v, range);
      return text + "\n表示 " + kClassNames[k] + " (6段階の" + Number(k + 1) + ")";
    }
    return text + ShownLevel(v, range);
  }
  // The filters paint their frame black and filter the pixels inside it.
  if (x == 0 || y == 0 || x == kBandWidth - 1 || y == kBandHeight - 1)
    return text + "\nﾌｨﾙﾀｰ値 なし (画像の縁)";
  const std::int32_t f = FilterValue(*filter, plane, x, y);
  text += "\nﾌｨﾙﾀｰ値 " + Number(f);
  if (IsSignedFilter(*filter)) {
    // The note appears only when the clip changes the value: 1020 is shown as 127, while 100 gets
    // no note.
    const std::int32_t shown = std::clamp(f, -128, 127);
    if (shown != f) text += " (表示は " + Number(shown) + ")";
    return text;
  }
  if (!rangeShown) return text;
  // Clipping comes before the stretch, so a sharpened -255 is stretched as level 0.
  return text + ShownLevel(std::clamp(f, 0, 255), range);
}

}  // namespace quelvo
