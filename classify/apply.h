// A classification applied without a window, exactly as the window applies it
// after opening the file: Tavisk fills the feature-space map box by box in the
// order they were dragged, Pelundra computes the discriminant map over the
// categories taking part; then the category map is painted through the map.
#pragma once

#include <optional>
#include <string>

#include "classfile/reader.h"
#include "mlclass/discriminant.h"
#include "mlclass/statistics.h"
#include "twoband/categories.h"

namespace quelvo::classify {

// Pelundra's category records and flags as the file leaves them: codes and
// colours set, the statistics of each category taking part, flagged.
pelundra::CategoryTable PelundraCategories(const classfile::Classification& classification);
pelundra::CategoryFlags PelundraUsed(const classfile::Classification& classification);
// The reject threshold the file sets, as the window's "棄却しきい値(&R)..."
// holds it: None where it sets none.
pelundra::RejectLevel PelundraReject(const classfile::Classification& classification);

// The feature-space map: Tavisk clears it and fills each box in order with
// FillCategoryBox; Pelundra runs ComputeDiscriminantMap with the file's
// reject threshold, which raises QuelvoError where a category's discriminant
// fails.
void FillFeatureSpace(const classfile::Classification& classification, FeatureSpaceMap& map);

// The codes of the category map painted from the planes through the map, as
// the window keeps them when it paints.
void PaintCodes(const BandPlane& first, const BandPlane& second, const FeatureSpaceMap& map,
                BandPlane& codes);

// Why the discriminant map of a Pelundra classification cannot be computed:
// the category it stops at (the first failing pair in the map's order) and
// the plain reason the category statistics give; nullopt when it can.
struct DiscriminantTrouble {
  int code = 0;
  std::string reason;  // Pelundra's text, half-width katakana
};
std::optional<DiscriminantTrouble> ExplainDiscriminantFailure(
    const classfile::Classification& classification);

// The bytes "ｶﾃｺﾞﾘｰﾏｯﾌﾟ保存(&M)..." writes after the classification has been
// opened and its map painted: the first band's header, then the codes.
// Raises QuelvoError where the discriminant fails.
std::string CategoryMapOf(const classfile::OpenedClassification& opened);

}  // namespace quelvo::classify
