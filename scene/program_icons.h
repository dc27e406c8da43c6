// The 32 x 32 pictures the programs show in their version dialogs.
#pragma once

#include "scene/bitmap.h"

namespace quelvo {

constexpr int kProgramIconSize = 32;

// A scatter diagram with three coloured boxes (level slicing).
Bitmap ScatterBoxesIcon();
// Three classes as coloured ellipses in the feature space (maximum likelihood).
Bitmap ClassEllipsesIcon();
// A grey-scale picture beside its legend (one band).
Bitmap GreyPictureIcon();

}  // namespace quelvo
