/*
 * Builds the frame from four lines and up to four pixels, where later strokes paint over earlier
 * ones.
 */
#include "interact/frame.h"

namespace vellox {

void drawFrame(bgi::Graphics& g, int left, int top, int right, int bottom, int topLeftColour,
               int bottomRightColour, int cornerColour) {
    g.setcolor(topLeftColour);
    g.line(left, top, right, top);
    g.line(left, top, left, bottom);
    // With a solid line, the bottom-left and top-right pixels shared by both sides end in this
    // colour.
    g.setcolor(bottomRightColour);
    g.line(left, bottom, right, bottom);
    g.line(right, top, right, bottom);
    if (cornerColour < 0) return;
    g.putpixel(left, bottom, cornerColour);
    g.putpixel(right, bottom, cornerColour);
    g.putpixel(left, top, cornerColour);
    g.putpixel(right, top, cornerColour);
}

}  // namespace vellox
