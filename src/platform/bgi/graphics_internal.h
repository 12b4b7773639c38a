// Private parts of Graphics shared by the platform's source files.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/bgi/graphics.h"
#include "platform/bgi/painter.h"
#include "platform/bgi/shapes.h"
#include "platform/bgi/stroked_font.h"

namespace vellox::bgi {

// One stroked font number: not looked at yet, loaded, or failed (the error
// is kept so a missing file is not searched for again).
struct Graphics::FontSlot {
    bool tried = false;
    std::shared_ptr<const StrokedFont> font;
    int error = grOk;
};

struct Graphics::Scratch {
    PixelMarks marks;            // exclusive-or outlines
    FillMarks fillMarks;         // flood fill: the pixels taken
    std::vector<FillSpan> work;  // flood fill: spans whose neighbours are still to look at
};

// The aspect ratio of the 640x350 screen's pixels (width : height), which
// are taller than wide: circles are drawn with a vertical radius scaled by it.
constexpr int kAspectX = 7750;
constexpr int kAspectY = 10000;

// The pixel operation of a write or put mode; an unknown mode copies.
PixelOp putOperation(int op);

// The predefined fill patterns 0..11, top row first, bit 7 leftmost.
const FillPattern& predefinedFillPattern(int style);

}  // namespace vellox::bgi
