// The readout under the mouse on Ulvin's scene picture.
#pragma once

namespace quelvo {

class HoverReadout;
class MagnifierWindow;
class TMainForm;

// Attaches the readout to imgGrayImage: the view it tells is the one whose
// item carries the check mark, through the current display range.
HoverReadout* InstallReadout(TMainForm& form);

// A magnifier of the window (hidden) that follows the mouse over imgGrayImage
// with the same readout: the values shown, through the current range.
MagnifierWindow* MakeMagnifier(TMainForm& form);

}  // namespace quelvo
