// The pointer moved over a window's picture with no button held, for the
// tests of the readout under the mouse.
#pragma once

#include <QPoint>
#include <QString>

namespace quelvo {
class PictureWidget;
}

namespace quelvo::testing {

// Moves the mouse, no button held, to picture coordinates of picture on its
// client area: the move goes to whatever control lies topmost there, enabled
// or not (as on the screen). Returns the text the window's readout shows
// then ("" for none); the tooltip itself is left out.
QString Hover(PictureWidget* picture, QPoint at);

// A mouse move with the left button held, as during a drag, sent to the
// picture itself; returns the readout's text afterwards.
QString MoveHeld(PictureWidget* picture, QPoint at);

}  // namespace quelvo::testing
