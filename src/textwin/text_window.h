// The character-cell text window in which all text of a scene is shown:
// cursor, five cell sizes, wrap, scroll, the cursor block, and the RIPscrip
// commands w, g, H, e, E and >.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/bgi/graphics.h"
#include "textwin/text_window_state.h"

namespace vellox {

struct Session;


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
