// A one-pixel rectangular frame with a light and a dark side: the bevels,
// recesses and wells of buttons and pick lists are rings of it.
#pragma once

#include "platform/bgi/graphics.h"

namespace vellox {

// Draws the top and left edges in `topLeftColour`, the bottom and right edges
// in `bottomRightColour` (with the current line style), then the four
// corner pixels in `cornerColour` unless it is negative. Leaves the drawing
// colour changed; callers put it back.
void drawFrame(bgi::Graphics& g, int left, int top, int right, int bottom, int topLeftColour,
               int bottomRightColour, int cornerColour);

}  // namespace vellox
