// The programs of the suite and the 32 x 32 picture each shows in its version
// dialog.
#pragma once

#include "scene/bitmap.h"

namespace quelvo {

enum class Program { Tavisk, Pelundra, Ulvin };

constexpr int kProgramIconSize = 32;

// Tavisk: a scatter diagram with three coloured boxes; Pelundra: three
// classes as coloured ellipses in the feature space; Ulvin: a grey-scale
// picture beside its legend.
Bitmap DrawProgramIcon(Program program);

}  // namespace quelvo
