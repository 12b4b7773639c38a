// Working storage of the text window that lives in the Session but is no
// part of the window's record: the one save slot of beginScreenDrawing /
// endScreenDrawing and the image buffer of the cursor block.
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

// One cell of the largest size (16 x 14 pixels) in the planar image layout:
// two header words, per row four plane rows of two bytes, two spare bytes.
constexpr int kLargestCellWidth = 16;
constexpr int kLargestCellHeight = 14;
constexpr std::size_t kCursorImageBytes =
    4 + kLargestCellHeight * 4 * ((kLargestCellWidth + 7) / 8) + 2;

struct TextWindowStorage {
    ScreenDrawingSlot screenDrawing;
    std::array<std::uint8_t, kCursorImageBytes> cursorImage{};
};

}  // namespace vellox
