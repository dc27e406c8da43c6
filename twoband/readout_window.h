// The readout under the mouse on the two-band window's pictures.
#pragma once

namespace quelvo {

class HoverReadout;
class TwoBandMainForm;

// Attaches the readout to the composite, the overlay, the category map, the
// two scatter diagrams and the category picture of the window.
HoverReadout* InstallReadout(TwoBandMainForm& form);

}  // namespace quelvo
