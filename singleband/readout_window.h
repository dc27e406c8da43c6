// The readout under the mouse on Ulvin's scene picture.
#pragma once

namespace quelvo {

class HoverReadout;
class TMainForm;

// Attaches the readout to imgGrayImage: the view it tells is the one whose
// item carries the check mark, through the current display range.
HoverReadout* InstallReadout(TMainForm& form);

}  // namespace quelvo
