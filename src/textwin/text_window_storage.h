// Working storage of the text window that lives in the Session but is no
// part of the window's record: the one save slot of beginScreenDrawing /
// endScreenDrawing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/bgi/graphics.h"

namespace vellox {

// The graphics settings that text output changes for its own drawing and
// puts back. There is one slot: screen drawing never nests.
struct ScreenDrawingSlot {
    bgi::ViewportSettings viewport{};
    bgi::FillSettings fill{};
    bgi::FillPattern userPattern{};
    // True between beginScreenDrawing and endScreenDrawing, while the
    // full-screen viewport is selected.
    bool active = false;
};

struct TextWindowStorage {
    ScreenDrawingSlot screenDrawing;
};

}  // namespace vellox
