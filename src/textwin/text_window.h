// The character-cell text window in which all text of a scene is shown:
// cursor, five cell sizes, wrap, scroll, the cursor block, and the RIPscrip
// commands w, g, H, e, E and >.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/bgi/graphics.h"
#include "platform/bgi/settings_saver.h"
#include "textwin/text_window_state.h"

namespace vellox {

struct Session;

struct CellSize {
    int width;
    int height;
};

CellSize textCellSize(bgi::Graphics& g, int sizeIndex, bool applyStyle);

// Text output draws in screen coordinates: while a ScreenDrawing lives, the
// full-screen viewport and a solid colour-0 fill are selected, and the
// session records that they are; at its end the scene's viewport (which
// moves the current position to its origin) and fill are put back.
class ScreenDrawing {
  public:
    explicit ScreenDrawing(Session& s);
    ~ScreenDrawing();
    ScreenDrawing(const ScreenDrawing&) = delete;
    ScreenDrawing& operator=(const ScreenDrawing&) = delete;

  private:
    bgi::SettingsSaver<bgi::Restore::Fill | bgi::Restore::Viewport> saved_;
    bool& active_;
    bool wasActive_;
};

void scrollScreenRect(bgi::Graphics& g, int dy, int x0, int y0, int x1, int y1);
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
