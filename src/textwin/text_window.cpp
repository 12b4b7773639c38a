#include "textwin/text_window.h"

#include <algorithm>
#include <string_view>

#include "platform/dos/dos_constants.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "scene/trace_sink.h"
#include "session/session.h"

namespace vellox {

namespace {

constexpr std::uint8_t kLineFeed = 10;

bool windowIsEmpty(const TextWindow& w) {
    return w.left > w.right || w.top > w.bottom;
}

std::int16_t toInt16(int value) {
    return static_cast<std::int16_t>(value);
}

// The stroked sizes draw font 8 centred over the cell, scaled down to fit
// its 14 pixel rows.
void selectStrokedCellStyle(bgi::Graphics& g, int multX, int divX) {
    g.settextstyle(bgi::COMPLEX_FONT, bgi::HORIZ_DIR, bgi::USER_CHAR_SIZE);
    g.settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
    g.setusercharsize(multX, divX, 1, 2);
}

bool isStrokedSize(int sizeIndex) {
    return sizeIndex == 2 || sizeIndex == 3;
}

// The cell of each font size; an unknown size gets the 8 x 8 cell.
CellSize cellGeometry(int sizeIndex) {
    switch (sizeIndex) {
        case 1:
            return {7, 8};
        case 2:
            return {8, 14};
        case 3:
            return {7, 14};
        case 4:
            return {16, 14};
        default:
            return {8, 8};
    }
}

// Where outtextxy puts the glyph of the cell whose top-left pixel is (px, py).
struct Anchor {
    int x;
    int y;
};

Anchor glyphAnchor(int sizeIndex, int px, int py) {
    if (isStrokedSize(sizeIndex)) return {px + 3, py - 7};
    return {px, py};
}

// Clears the cells of columns a..b, rows c..d (absolute, inclusive) with the
// colour-0 fill that ScreenDrawing selected. An area with no cells clears
// nothing.
void clearCellArea(bgi::Graphics& g, CellSize cell, int a, int b, int c, int d) {
    if (a > b || c > d) return;
    g.bar(a * cell.width, c * cell.height, (b + 1) * cell.width - 1, (d + 1) * cell.height - 1);
}

// The line controls of putTextChar, applied before anything is drawn: CR
// returns to column 0; a pending wrap or a line feed moves to the next row,
// scrolling on the last one.
void applyLineControl(Session& s, std::uint8_t c) {
    TextWindow& w = s.textWindow;
    if (c == dos::kCarriageReturn) {
        w.column = 0;
        return;
    }
    const bool wrapPending = w.left + w.column > w.right;
    if (!wrapPending && c != kLineFeed) return;
    if (c != kLineFeed) w.column = 0;
    const int lastRow = w.bottom - w.top;
    if (w.row < lastRow) {
        w.row = toInt16(w.row + 1);
    } else {
        w.row = toInt16(lastRow);
        scrollTextWindow(s);
    }
}

// A printable character that finds its row full goes to the next one.
bool wrapsBefore(const TextWindow& w, std::uint8_t c) {
    return !isLineEnd(c) && w.left + w.column > w.right;
}

// Tells the trace what the window draws, where: its texts are what the
// reader saw.
void reportDrawn(Session& s, std::uint8_t c, bool wrapped) {
    const TextWindow& w = s.textWindow;
    if (s.trace && !isLineEnd(c)) s.trace->textDrawn(c, w.row, w.column, wrapped);
}

// For putTextChar, once the line controls are applied: the cell where the
// next character will appear, where the cursor block goes.
void placeCursorCell(TextWindow& w, std::uint8_t c) {
    int x = w.left + w.column + (isLineEnd(c) ? 0 : 1);
    int y = w.top + w.row;
    if (x > w.right) {
        x = w.left;
        ++y;
    }
    if (y > w.bottom) y = w.bottom;
    w.cursorCellX = toInt16(x);
    w.cursorCellY = toInt16(y);
}

// putTextChar's drawing of a printable character: the background cell, then
// the glyph over it; the column then moves on by one.
void drawCharacterCell(Session& s, std::uint8_t c, CellSize cell) {
    TextWindow& w = s.textWindow;
    bgi::Graphics& g = s.gfx;
    const int px = (w.left + w.column) * cell.width;
    const int py = (w.top + w.row) * cell.height;
    g.setfillstyle(bgi::SOLID_FILL, w.background);
    g.bar(px, py, px + cell.width - 1, py + cell.height - 1);
    g.setcolor(w.foreground);
    const char glyph = static_cast<char>(c);
    const Anchor anchor = glyphAnchor(w.fontSize, px, py);
    g.outtextxy(anchor.x, anchor.y, std::string_view(&glyph, 1));
    w.column = toInt16(w.column + 1);
}

// The cursor block is the cell's own image put back inverted. That is the
// complement of every pixel, so it is done in place; the edge rules of
// putting an image still decide what is drawn: nothing for a cell that
// reaches past the right edge or starts off the screen, and a cell cut at
// the bottom edge.
void invertCursorCell(Session& s) {
    const TextWindow& w = s.textWindow;
    const CellSize cell = cellGeometry(w.fontSize);
    const int x = w.cursorCellX * cell.width;
    const int y = w.cursorCellY * cell.height;
    const int right = x + cell.width - 1;
    if (x < 0 || y < 0 || right > bgi::kMaxX || y > bgi::kMaxY) return;
    s.gfx.invertScreenRect(x, y, right, std::min(y + cell.height - 1, bgi::kMaxY));
}

// The clamp of the w command: a right or bottom bound past the screen edge
// becomes the last whole cell on the screen.
void clampWindowToScreen(TextWindow& w) {
    const CellSize cell = cellGeometry(w.fontSize);
    if ((w.right + 1) * cell.width - 1 > bgi::kMaxX) {
        w.right = toInt16(bgi::kScreenWidth / cell.width - 1);
    }
    if ((w.bottom + 1) * cell.height - 1 > bgi::kMaxY) {
        w.bottom = toInt16(bgi::kScreenHeight / cell.height - 1);
    }
}

}  // namespace

CellSize textCellSize(bgi::Graphics& g, int sizeIndex, bool applyStyle) {
    if (applyStyle) {
        switch (sizeIndex) {
            case 0:
            case 1:
                g.settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
                break;
            case 2:
                selectStrokedCellStyle(g, 1, 3);
                break;
            case 3:
                selectStrokedCellStyle(g, 3, 11);
                break;
            case 4:
                g.settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 2);
                break;
            default:
                break;  // the scene's own text style stays
        }
    }
    return cellGeometry(sizeIndex);
}

ScreenDrawing::ScreenDrawing(Session& s)
    : saved_(s.gfx), active_(s.textWindowStorage.screenDrawing), wasActive_(active_) {
    s.gfx.setfillstyle(bgi::SOLID_FILL, 0);
    s.gfx.setviewport(0, 0, bgi::kMaxX, bgi::kMaxY, true);
    active_ = true;
}

// The saved fill and viewport go back as the member ends, after this.
ScreenDrawing::~ScreenDrawing() {
    active_ = wasActive_;
}

// Runs under the full-screen viewport of ScreenDrawing: the band is cleared
// with a bar in screen coordinates.
void scrollScreenRect(bgi::Graphics& g, int dy, int x0, int y0, int x1, int y1) {
    if (y1 >= y0) g.moveScreenRows(dy, x0, y0, x1, y1);
    g.setfillstyle(bgi::SOLID_FILL, 0);
    g.bar(x0, y1 + dy + 1, x1, y1);
}

void scrollTextWindow(Session& s) {
    const TextWindow& w = s.textWindow;
    const CellSize cell = cellGeometry(w.fontSize);
    if (s.textWindowStorage.scrollWatcher)
        s.textWindowStorage.scrollWatcher(s.gfx, w.top * cell.height,
                                          (w.top + 1) * cell.height - 1);
    scrollScreenRect(s.gfx, -cell.height, w.left * cell.width, (w.top + 1) * cell.height,
                     (w.right + 1) * cell.width - 1, (w.bottom + 1) * cell.height - 1);
}

// The block is inverted in screen coordinates. Inside screen drawing the
// full-screen viewport is already selected; anywhere else the scene's
// viewport is set aside for the two calls, so that every hide undoes its
// show at the same screen cell.
void toggleTextCursor(Session& s) {
    if (s.textWindowStorage.screenDrawing) {
        invertCursorCell(s);
    } else {
        const bgi::SettingsSaver<bgi::Restore::Viewport> saved(s.gfx);
        s.gfx.setviewport(0, 0, bgi::kMaxX, bgi::kMaxY, true);
        invertCursorCell(s);
    }
    s.textCursorState ^= TextCursorState::kShown;
}

// The block of a cell erased while the block is on the screen would come back
// as a stray inverted cell at the next toggle; it is taken off first and put
// back with the next character or at the end of the scene.
void takeCursorBlockOff(Session& s) {
    if (s.textCursorState == TextCursorState::kEnabledShown) toggleTextCursor(s);
}

namespace {

// True when applyLineControl will scroll the window for `c`.
bool lineControlScrolls(const TextWindow& w, std::uint8_t c) {
    if (c == dos::kCarriageReturn) return false;
    const bool wrapPending = w.left + w.column > w.right;
    return (wrapPending || c == kLineFeed) && w.row >= w.bottom - w.top;
}

// The 8x8 sizes while the scene's text style is the bitmap font at size 1,
// as text scenes leave it: the style putTextChar selects is the one in
// effect, so selecting and restoring it changes nothing, and the cell can be
// drawn straight into the framebuffer with the same pixels.
bool drawsCellDirectly(const Session& s) {
    const TextWindow& w = s.textWindow;
    if ((w.fontSize != 0 && w.fontSize != 1) || s.textWindowStorage.screenDrawing) return false;
    const bgi::TextSettings text = s.gfx.gettextsettings();
    return text.font == bgi::DEFAULT_FONT && text.direction == bgi::HORIZ_DIR && text.charSize == 1;
}

// toggleTextCursor without selecting the full-screen viewport around it: the
// block is inverted in screen coordinates either way.
void toggleCursorDirectly(Session& s) {
    invertCursorCell(s);
    s.textCursorState ^= TextCursorState::kShown;
}

// putTextChar for drawsCellDirectly: the same steps, with screen drawing
// (the full-screen viewport and the colour-0 fill) set up only for a scroll.
void putTextCharDirectly(Session& s, std::uint8_t c) {
    TextWindow& w = s.textWindow;
    bgi::Graphics& g = s.gfx;
    const bool scrolls = lineControlScrolls(w, c);
    if (s.textCursorState == TextCursorState::kEnabledShown) {
        // The block on the very cell the character replaces whole needs no
        // taking off: the cell's every pixel is drawn anew.
        const bool coveredByNextCell = !scrolls && !isLineEnd(c) && w.left + w.column <= w.right &&
                                       w.cursorCellX == w.left + w.column &&
                                       w.cursorCellY == w.top + w.row;
        if (coveredByNextCell)
            s.textCursorState ^= TextCursorState::kShown;
        else
            toggleCursorDirectly(s);
    }
    const bool wraps = wrapsBefore(w, c);
    if (scrolls) {
        const ScreenDrawing screen(s);
        applyLineControl(s, c);
    } else {
        applyLineControl(s, c);
    }
    placeCursorCell(w, c);
    reportDrawn(s, c, wraps);
    if (!isLineEnd(c)) {
        const CellSize cell = cellGeometry(w.fontSize);
        g.drawTextCell((w.left + w.column) * cell.width, (w.top + w.row) * cell.height, cell.width,
                       cell.height, c, w.foreground, w.background);
        w.column = toInt16(w.column + 1);
    }
    if (s.textCursorState == TextCursorState::kEnabled) toggleCursorDirectly(s);
    // Selecting the viewports of screen drawing leaves the current position
    // at the viewport's origin; so does this path.
    g.moveto(0, 0);
}

}  // namespace

void putTextChar(Session& s, std::uint8_t c) {
    TextWindow& w = s.textWindow;
    if (windowIsEmpty(w)) return;
    if (drawsCellDirectly(s)) {
        putTextCharDirectly(s, c);
        return;
    }
    bgi::Graphics& g = s.gfx;

    // Declared first, so the text settings and colour go back after the
    // screen drawing's fill and viewport.
    const bgi::SettingsSaver<bgi::Restore::Text | bgi::Restore::Colour> saved(g);
    const ScreenDrawing screen(s);
    g.settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    const CellSize cell = textCellSize(g, w.fontSize, true);

    takeCursorBlockOff(s);
    const bool wraps = wrapsBefore(w, c);
    applyLineControl(s, c);
    placeCursorCell(w, c);
    reportDrawn(s, c, wraps);
    if (!isLineEnd(c)) drawCharacterCell(s, c, cell);
    if (s.textCursorState == TextCursorState::kEnabled) toggleTextCursor(s);
}

void putTextString(Session& s, std::string_view text) {
    for (char c : text)
        putTextChar(s, static_cast<std::uint8_t>(c));
}

void eraseTextWindow(Session& s) {
    takeCursorBlockOff(s);
    const ScreenDrawing screen(s);
    TextWindow& w = s.textWindow;
    clearCellArea(s.gfx, cellGeometry(w.fontSize), w.left, w.right, w.top, w.bottom);
    w.column = 0;
    w.row = 0;
}

void eraseFromCursor(Session& s, bool toEnd, bool lineOnly) {
    takeCursorBlockOff(s);
    const ScreenDrawing screen(s);
    bgi::Graphics& g = s.gfx;
    const TextWindow& w = s.textWindow;
    const CellSize cell = cellGeometry(w.fontSize);
    const int x = w.left + w.column;
    const int y = w.top + w.row;
    if (toEnd) {
        clearCellArea(g, cell, x, w.right, y, y);
        if (!lineOnly) clearCellArea(g, cell, w.left, w.right, y + 1, w.bottom);
    } else {
        clearCellArea(g, cell, w.left, x, y, y);
        if (!lineOnly) clearCellArea(g, cell, w.left, w.right, w.top, y - 1);
    }
}

// Every viewport the system selects clips, so a screen-sized bar in viewport
// coordinates fills exactly the current viewport.
void eraseGraphicsView(Session& s) {
    bgi::Graphics& g = s.gfx;
    const bgi::SettingsSaver<bgi::Restore::Fill> saved(g);
    g.setfillstyle(bgi::SOLID_FILL, s.textWindow.background);
    g.bar(0, 0, bgi::kMaxX, bgi::kMaxY);
}

void saveTextWindow(Session& s) {
    s.savedTextWindow = static_cast<const SavedTextWindow&>(s.textWindow);
}

// The cursor cell is not part of a saved window and stays as it is.
void restoreTextWindow(Session& s) {
    static_cast<SavedTextWindow&>(s.textWindow) = s.savedTextWindow;
}

// All six fields are read before anything changes, so a malformed field
// leaves the window as it was. The bounds are compared as read: a clamped
// right or bottom therefore homes the cursor every time.
void defineTextWindow(Session& s) {
    const std::int16_t left = readNumber(s, 2);
    const std::int16_t top = readNumber(s, 2);
    const std::int16_t right = readNumber(s, 2);
    const std::int16_t bottom = readNumber(s, 2);
    const std::int16_t wrap = readNumber(s, 1);
    const std::int16_t size = readNumber(s, 1);

    TextWindow& w = s.textWindow;
    const bool boundsChange = left != w.left || right != w.right || top != w.top ||
                              bottom != w.bottom || size != w.fontSize;
    if (boundsChange) {
        w.column = 0;
        w.row = 0;
    }
    // Taken off with the old cell size and cell, before they change.
    if (s.textCursorState & TextCursorState::kShown) toggleTextCursor(s);
    s.textCursorState &= TextCursorState::kEnabled;

    w.left = left;
    w.top = top;
    w.right = right;
    w.bottom = bottom;
    w.wrap = wrap;
    w.fontSize = size;
    clampWindowToScreen(w);
    w.cursorCellX = toInt16(w.left + w.column);
    w.cursorCellY = toInt16(w.top + w.row);
}

// The column is stored before the row is read: a malformed row leaves the
// new column in place.
void gotoTextPosition(Session& s) {
    s.textWindow.column = readNumber(s, 2);
    s.textWindow.row = readNumber(s, 2);
}

void homeTextCursor(Session& s) {
    s.textWindow.column = 0;
    s.textWindow.row = 0;
}

}  // namespace vellox
