// The character-cell text window in which all text of a scene is shown:
// cursor, five cell sizes, wrap, scroll, the cursor block, and the RIPscrip
// commands w, g, H, e, E and >.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/bgi/graphics.h"

namespace vellox {

struct Session;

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

struct CellSize {
    int width;
    int height;
};

CellSize textCellSize(Session& s, int sizeIndex, bool applyStyle);
void beginScreenDrawing(Session& s);
void endScreenDrawing(Session& s);
// Puts back fill settings saved earlier, a user-defined pattern by its bytes.
void restoreFillSettings(bgi::Graphics& g, const bgi::FillSettings& fill,
                         const bgi::FillPattern& userPattern);
void scrollScreenRect(Session& s, int dy, int x0, int y0, int x1, int y1);
void scrollTextWindow(Session& s);
void toggleTextCursor(Session& s);
// Takes the cursor block off the screen when it is shown and enabled.
void takeCursorBlockOff(Session& s);
void putTextChar(Session& s, std::uint8_t c);
void putTextString(Session& s, std::string_view text);
void eraseTextWindow(Session& s);
void eraseFromCursor(Session& s, bool toEnd, bool lineOnly);
void eraseGraphicsView(Session& s);
void saveTextWindow(Session& s);
void restoreTextWindow(Session& s);

// Command handlers (the dispatcher calls them after their letter).
void defineTextWindow(Session& s);  // w
void gotoTextPosition(Session& s);  // g
void homeTextCursor(Session& s);    // H

}  // namespace vellox
