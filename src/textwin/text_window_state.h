// The text window's record, the copy STW$ and RTW$ keep, the cursor block's
// state, and the window's working storage.
#pragma once

#include <cstdint>
#include <functional>

namespace vellox {

// The ten fields of the text window that STW$ and RTW$ keep.
struct SavedTextWindow {
    std::int16_t left = 0;
    std::int16_t right = 0;
    std::int16_t top = 0;
    std::int16_t bottom = 0;
    std::int16_t fontSize = 0;
    std::int16_t wrap = 0;
    std::int16_t column = 0;
    std::int16_t row = 0;
    std::int16_t foreground = 0;
    std::int16_t background = 0;
};

// The window adds the cell the cursor block is drawn at, which a saved
// window does not keep.
struct TextWindow : SavedTextWindow {
    std::int16_t cursorCellX = 0;
    std::int16_t cursorCellY = 0;
};

// Bit 0: the cursor block is to be shown after output; bit 1: it is on the
// screen now. The values that occur are 0, 1 and 3.
namespace TextCursorState {
constexpr std::uint8_t kOff = 0;
constexpr std::uint8_t kEnabled = 1;
constexpr std::uint8_t kShown = 2;
constexpr std::uint8_t kEnabledShown = kEnabled | kShown;
}  // namespace TextCursorState

// Working storage of the text window that is no part of the window's record.
struct TextWindowStorage {
    // True while text output draws in screen coordinates (a ScreenDrawing
    // lives), with the full-screen viewport selected.
    bool screenDrawing = false;
    // Told, just before the window scrolls, the screen rows (first, last) of
    // the text row about to leave it; a renderer keeps them to make a picture
    // of all the text a file wrote.
    std::function<void(const bgi::Graphics&, int firstRow, int lastRow)> scrollWatcher;
};

}  // namespace vellox
