// Where a small tool window goes (the magnifier): beside the main window
// where the screen has room for it, otherwise over the part of the main
// window where it hides the least. Plain geometry in screen pixels, so that
// the place on any screen can be worked out in a test.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/bitmap.h"

namespace quelvo {

struct Box {
  int left = 0, top = 0, width = 0, height = 0;
  int right() const { return left + width; }  // one past the last column
  int bottom() const { return top + height; }
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const Box&, const Box&) = default;
};

// The pixels two boxes share.
std::int64_t OverlapArea(const Box& a, const Box& b);

// Something of the main window the tool window should not cover: a picture
// (covered as little as may be, weight 1 a pixel), a label (weight 64: an
// axis label is covered only to spare far more of the pictures), or a
// control the student types in or chooses (a name field, a button, the menu
// bar), which is covered only where nothing else is possible.
struct Obstacle {
  Box box;
  bool never = false;
  std::int64_t weight = 1;
};

// The top-left corner of a w x h window (its frame) on screen (the available
// area): to the right of mainFrame where it fits whole, else to its left,
// below or above (gap pixels apart), each at the main window's top or left;
// where none fits, the place inside the screen whose weighted overlap with
// the obstacles is least (a "never" pixel outweighs all others), the one
// nearest the right of the screen at the main window's top among equals.
Point PlaceToolWindow(const Box& screen, const Box& mainFrame,
                      const std::vector<Obstacle>& obstacles, int w, int h, int gap);

}  // namespace quelvo
