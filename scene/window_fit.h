// Dialogs that fit the screen they open on: sized to what they hold where
// there is room, never larger than the screen, and a picture that may not fit
// shown 1:1 in a scroll area.
#pragma once

#include <QScrollArea>

class QWidget;

namespace quelvo {

// A scroll area around a picture (or a panel of fixed size) that asks for
// the picture's whole size and scrolls where it gets less.
class PictureScrollArea : public QScrollArea {
 public:
  PictureScrollArea(QWidget* content, QWidget* parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
};

// Resizes a resizable top-level window to its size hint, kept within the
// available area of its screen (with room for the window's frame) and at
// least its minimum size, and centres it there.
void FitOnScreen(QWidget* window);

// The room a window's frame takes around its client area, at most: a title
// bar and borders.
constexpr int kFrameAllowanceWidth = 16;
constexpr int kFrameAllowanceHeight = 40;

}  // namespace quelvo
