// The rubber-band outline of a drag, drawn with the inverting pen so that
// drawing the same outline again restores the picture.
#pragma once

#include "scene/bitmap.h"

namespace quelvo {

// Inverts the outline of the rectangle from start to corner: lines from start
// to (corner.x, start.y) and on to corner, then from start to (start.x,
// corner.y) and on to corner, each covering its start point and not its end.
// The start pixel is covered twice and keeps its colour, the corner is not
// covered, and an outline of zero width or height inverts nothing. Clipped to
// the picture; the points may lie anywhere.
void RubberBand(Bitmap& picture, Point start, Point corner);

// The end point of a drag on the scene (the overlay keeps the mouse while the
// button is held, so it may come up beyond the picture), limited only beyond
// the far edges: x > 511 becomes 511, y > 399 becomes 399. A point left of or
// above the scene stays where it is, so a drag released there from the first
// column or line stays reversed, as from anywhere else.
Point LimitToScene(Point dragEnd);

// The overlay's outlines carried over to a composite painted anew: the
// overlay is a copy of oldComposite with the outlines of drags inverted on
// it, so each of its pixels becomes newComposite's, inverted where it was
// the complement of oldComposite's (a pixel inverted twice counts as not
// inverted, as the picture shows it). An overlay of another size than the
// composites, or a pixel that is neither, takes newComposite's as it is.
void CarryOutlines(const Bitmap& oldComposite, const Bitmap& newComposite, Bitmap& overlay);

}  // namespace quelvo
