#include "interact/reset_windows.h"

#include "session/session.h"

namespace vellox {

namespace {

// The text window a scene starts with: the whole 80x43 screen of 8x8 cells,
// grey text, cursor home. The background colour is kept on purpose: a colour
// chosen by one file stays in effect in the next.
void resetTextWindow(TextWindow& w) {
    w.left = 0;
    w.top = 0;
    w.right = 79;
    w.bottom = 42;
    w.fontSize = 0;
    w.wrap = 0;
    w.column = 0;
    w.row = 0;
    w.foreground = 7;
    w.cursorCellX = 0;
    w.cursorCellY = 0;
}

}  // namespace

void resetWindows(Session& s, bool clearMouseFields) {
    bgi::Graphics& g = s.gfx;
    // The drawing colour is left as it is.
    g.setwritemode(bgi::COPY_PUT);
    g.setfillstyle(bgi::SOLID_FILL, 0);
    resetTextWindow(s.textWindow);
    g.setviewport(0, 0, bgi::kMaxX, bgi::kMaxY, true);
    // Cleared under the full-screen viewport just selected, whatever viewport
    // the scene had left.
    g.bar(0, 0, bgi::kMaxX, bgi::kMaxY);

    g.setallpalette(bgi::Graphics::getdefaultpalette());
    g.setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
    g.settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    g.setfillstyle(bgi::SOLID_FILL, 15);

    if (clearMouseFields) s.mouseFields.fieldCount = 0;

    // The screen was cleared, so no cursor block is on it any more.
    s.textCursorState = TextCursorState::kEnabled;
}

}  // namespace vellox
