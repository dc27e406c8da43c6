// The readout under the mouse on the two-band window's pictures, as a tooltip
// and in the magnifier.
#pragma once

#include <utility>
#include <vector>

#include "scene/hover_readout.h"

namespace quelvo {

class MagnifierWindow;
class PictureWidget;
class TwoBandMainForm;

// The readout's text of each picture of the window: the composite, the
// overlay, the category map, the two scatter diagrams and the category
// picture.
std::vector<std::pair<PictureWidget*, HoverReadout::TextOf>> ReadoutTexts(TwoBandMainForm& form);

// Attaches the readout to those pictures.
HoverReadout* InstallReadout(TwoBandMainForm& form);

// A magnifier of the window (hidden) that follows the mouse over those
// pictures with their readout; over the composite and the overlay its second
// pane shows the category map painted since the last Open.
MagnifierWindow* MakeMagnifier(TwoBandMainForm& form);

}  // namespace quelvo
