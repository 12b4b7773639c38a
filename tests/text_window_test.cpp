// The character-cell text window: cell sizes, line control, scrolling, the
// cursor block, erasing, the graphics state around text output, and the
// w, g and H commands.
#include "textwin/text_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bgi_helpers.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "session/session.h"
#include "support/test_session.h"

namespace vellox {
namespace {

using bgi::test::setScreenPixel;

using test::TestSession;

void setWindow(Session& s, int left, int top, int right, int bottom, int size) {
    TextWindow& w = s.textWindow;
    w.left = static_cast<std::int16_t>(left);
    w.top = static_cast<std::int16_t>(top);
    w.right = static_cast<std::int16_t>(right);
    w.bottom = static_cast<std::int16_t>(bottom);
    w.fontSize = static_cast<std::int16_t>(size);
    w.column = 0;
    w.row = 0;
    w.cursorCellX = w.left;
    w.cursorCellY = w.top;
}

// A screen where nearly every pixel differs from its neighbours, so that any
// pixel moved or cleared by mistake shows.
void paintScreen(bgi::Graphics& g) {
    for (int y = 0; y < bgi::kScreenHeight; ++y)
        for (int x = 0; x < bgi::kScreenWidth; ++x)
            setScreenPixel(g, x, y, static_cast<std::uint8_t>((x * 7 + y * 3) % 16));
}

std::vector<std::uint8_t> snapshot(const bgi::Graphics& g) {
    return {g.pixels().begin(), g.pixels().end()};
}

// Compares the whole screen with what `expected` says each pixel should be,
// reporting the first difference only.
void expectScreen(const bgi::Graphics& g, const std::function<int(int, int)>& expected) {
    for (int y = 0; y < bgi::kScreenHeight; ++y)
        for (int x = 0; x < bgi::kScreenWidth; ++x)
            if (g.pixelAt(x, y) != expected(x, y)) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(g.pixelAt(x, y))
                              << ", expected " << expected(x, y);
                return;
            }
}

// Runs a command handler on the given parameter bytes, as the dispatcher
// would after the command letter.
void runHandler(TestSession& ts, std::string_view params, void (*handler)(Session&)) {
    ts.writeFile("PARAMS.RIP", std::string(params) + "|\r\n");
    Session& s = ts.session();
    s.source.scenePath = "PARAMS.RIP";
    ASSERT_TRUE(openScene(s));
    try {
        handler(s);
    } catch (...) {
        closeScene(s);
        throw;
    }
    closeScene(s);
}

bool cellIs(TestSession& ts, int cx, int cy, CellSize cell, int colour) {
    const int pixels = cell.width * cell.height;
    return ts.countColour(colour, cx * cell.width, cy * cell.height, (cx + 1) * cell.width - 1,
                          (cy + 1) * cell.height - 1) == pixels;
}

TEST(TextCellSize, GivesTheCellAndSelectsTheStyleOfEachSize) {
    struct Case {
        int size;
        CellSize cell;
        bool selectsStyle;
        int font;      // checked for the bitmap sizes
        int charSize;  // checked for the bitmap sizes
        int horiz;
    };
    const Case cases[] = {
        {0, {8, 8}, true, bgi::DEFAULT_FONT, 1, bgi::RIGHT_TEXT},
        {1, {7, 8}, true, bgi::DEFAULT_FONT, 1, bgi::RIGHT_TEXT},
        {2, {8, 14}, true, -1, -1, bgi::CENTER_TEXT},
        {3, {7, 14}, true, -1, -1, bgi::CENTER_TEXT},
        {4, {16, 14}, true, bgi::DEFAULT_FONT, 2, bgi::RIGHT_TEXT},
        {9, {8, 8}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        TestSession ts;
        bgi::Graphics& g = ts.gfx();
        g.settextstyle(bgi::DEFAULT_FONT, bgi::VERT_DIR, 3);
        g.settextjustify(bgi::RIGHT_TEXT, bgi::BOTTOM_TEXT);
        const bgi::TextSettings before = g.gettextsettings();

        const CellSize probe = textCellSize(g, c.size, false);
        EXPECT_EQ(g.gettextsettings(), before) << "without applyStyle nothing is selected";
        EXPECT_EQ(probe.width, c.cell.width);
        EXPECT_EQ(probe.height, c.cell.height);

        const CellSize cell = textCellSize(g, c.size, true);
        EXPECT_EQ(cell.width, c.cell.width);
        EXPECT_EQ(cell.height, c.cell.height);
        const bgi::TextSettings after = g.gettextsettings();
        if (!c.selectsStyle) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(after.direction, bgi::HORIZ_DIR);
        EXPECT_EQ(after.horiz, c.horiz);
        if (c.font >= 0) {
            EXPECT_EQ(after.font, c.font);
            EXPECT_EQ(after.charSize, c.charSize);
        }
    }
}

TEST(PutTextChar, LineControlWrapsReturnsAndFeeds) {
    // A window of 10 columns (2..11) and 3 rows (1..3).
    struct Case {
        std::string input;
        int column, row, cellX, cellY;
    };
    const Case cases[] = {
        {"0123456789", 10, 0, 2, 2},     // wrap pending, the block already on the next row
        {"0123456789\r\n", 0, 1, 2, 2},  // the CR cancels the pending wrap
        {"0123456789A", 1, 1, 3, 2},     // the wrap happens with the next character
        {"abc\n", 3, 1, 5, 2},           // a line feed keeps the column
        {"abc\r", 0, 0, 2, 1},           // a CR alone stays on the row
        {"abc\r\ndef", 3, 1, 5, 2},
        {"\n\n\n\n\n", 0, 2, 2, 3},       // line feeds stop on the last row
        {"\n\n0123456789X", 1, 2, 3, 3},  // past the last cell: scroll, then column 0
        {"\n\n012345678", 9, 2, 11, 3},   // the block on the last cell
        {"\n\n0123456789", 10, 2, 2, 3},  // the block cannot leave the last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TestSession ts;
        Session& s = ts.session();
        setWindow(s, 2, 1, 11, 3, 0);
        putTextString(s, c.input);
        EXPECT_EQ(s.textWindow.column, c.column);
        EXPECT_EQ(s.textWindow.row, c.row);
        EXPECT_EQ(s.textWindow.cursorCellX, c.cellX);
        EXPECT_EQ(s.textWindow.cursorCellY, c.cellY);
    }
}

TEST(PutTextChar, DrawsTheGlyphOnItsBackgroundAndMovesTheBlock) {
    TestSession ts;
    Session& s = ts.session();
    s.textWindow.foreground = 14;
    s.textWindow.background = 1;
    const CellSize cell{8, 8};

    putTextChar(s, 'A');
    const int glyph = ts.countColour(14, 0, 0, 7, 7);
    EXPECT_GT(glyph, 0);
    EXPECT_EQ(glyph + ts.countColour(1, 0, 0, 7, 7), 64);
    EXPECT_TRUE(cellIs(ts, 1, 0, cell, 15)) << "the block inverts the black cell after the A";
    EXPECT_EQ(s.textCursorState, TextCursorState::kEnabledShown);

    putTextChar(s, 'B');
    EXPECT_EQ(ts.countColour(14, 8, 0, 15, 7) + ts.countColour(1, 8, 0, 15, 7), 64);
    EXPECT_TRUE(cellIs(ts, 2, 0, cell, 15));
    EXPECT_EQ(ts.countColour(14, 0, 0, 7, 7), glyph) << "the A is untouched";
}

TEST(PutTextChar, ControlCharactersAreDrawnAsGlyphs) {
    TestSession ts;
    Session& s = ts.session();
    s.textCursorState = TextCursorState::kOff;
    putTextString(s, "\x03\x07\x08\x09");
    EXPECT_EQ(s.textWindow.column, 4);
    EXPECT_GT(ts.countColour(7, 0, 0, 7, 7), 0) << "the heart glyph of 03h";
}

TEST(PutTextChar, AnEmptyWindowTakesNoText) {
    TestSession ts;
    Session& s = ts.session();
    paintScreen(ts.gfx());
    const auto before = snapshot(ts.gfx());
    setWindow(s, 5, 0, 4, 10, 0);
    putTextString(s, "abc\r\n");
    EXPECT_EQ(snapshot(ts.gfx()), before);
    EXPECT_EQ(s.textWindow.column, 0);
    EXPECT_EQ(s.textWindow.row, 0);
    EXPECT_EQ(s.textCursorState, TextCursorState::kEnabled);
}

// A line feed on the last row scrolls: rows top+1..bottom move up one text
// row, the last row turns black, and no other pixel changes, also where the
// window's edges cut through a video byte.
TEST(ScrollTextWindow, MovesOnlyTheWindowAndClearsItsLastRow) {
    struct Case {
        int size, left, top, right, bottom;
    };
    const Case cases[] = {
        {1, 3, 2, 10, 5},   // 7-pixel cells: x 21..76, neither edge on a byte boundary
        {3, 5, 1, 20, 4},   // 7 x 14 cells
        {4, 1, 3, 10, 8},   // 16 x 14 cells
        {0, 0, 0, 79, 42},  // the whole screen
        {1, 3, 4, 10, 4},   // one row: nothing moves, the row is cleared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " left " + std::to_string(c.left) +
                     " bottom " + std::to_string(c.bottom));
        TestSession ts;
        Session& s = ts.session();
        paintScreen(ts.gfx());
        const auto before = snapshot(ts.gfx());
        s.textCursorState = TextCursorState::kOff;
        setWindow(s, c.left, c.top, c.right, c.bottom, c.size);
        s.textWindow.row = static_cast<std::int16_t>(c.bottom - c.top);
        s.textWindow.background = 9;

        putTextChar(s, '\n');

        const CellSize cell = textCellSize(s.gfx, c.size, false);
        const int x0 = c.left * cell.width, x1 = (c.right + 1) * cell.width - 1;
        const int y0 = c.top * cell.height, yLast = c.bottom * cell.height;
        const int y1 = (c.bottom + 1) * cell.height - 1;
        expectScreen(ts.gfx(), [&](int x, int y) -> int {
            const auto old = [&](int ox, int oy) { return before[oy * bgi::kScreenWidth + ox]; };
            if (x < x0 || x > x1 || y < y0 || y > y1) return old(x, y);
            if (y >= yLast) return 0;
            return old(x, y + cell.height);
        });
        EXPECT_EQ(s.textWindow.row, c.bottom - c.top);
    }
}

TEST(ScrollTextWindow, FreedRowIsBlackAndLaterCellsGetTheBackground) {
    TestSession ts;
    Session& s = ts.session();
    s.textCursorState = TextCursorState::kOff;
    setWindow(s, 0, 0, 9, 1, 0);
    const CellSize cell{8, 8};
    s.textWindow.background = 2;
    putTextString(s, "  \r\n");
    s.textWindow.background = 5;
    putTextString(s, "  ");
    s.textWindow.background = 3;
    putTextString(s, "\n\r ");

    EXPECT_TRUE(cellIs(ts, 0, 0, cell, 5)) << "the last row moved up";
    EXPECT_TRUE(cellIs(ts, 1, 0, cell, 5));
    EXPECT_TRUE(cellIs(ts, 0, 1, cell, 3)) << "a new cell has the background behind it";
    EXPECT_TRUE(cellIs(ts, 1, 1, cell, 0)) << "the freed row is black, not the background";
}

TEST(ToggleTextCursor, InvertsTheCellInScreenCoordinatesAndRestoresIt) {
    for (int size : {0, 1, 4}) {
        SCOPED_TRACE("size " + std::to_string(size));
        TestSession ts;
        Session& s = ts.session();
        bgi::Graphics& g = ts.gfx();
        paintScreen(g);
        const auto before = snapshot(g);
        setWindow(s, 0, 0, 10, 10, size);
        s.textWindow.cursorCellX = 3;
        s.textWindow.cursorCellY = 2;
        g.setviewport(100, 50, 300, 200, true);
        const bgi::ViewportSettings view = g.getviewsettings();
        const CellSize cell = textCellSize(s.gfx, size, false);
        const int cx = 3 * cell.width, cy = 2 * cell.height;

        toggleTextCursor(s);
        EXPECT_EQ(s.textCursorState, TextCursorState::kEnabledShown);
        EXPECT_EQ(g.getviewsettings(), view);
        expectScreen(g, [&](int x, int y) {
            const int old = before[y * bgi::kScreenWidth + x];
            const bool inCell = x >= cx && x < cx + cell.width && y >= cy && y < cy + cell.height;
            return inCell ? 15 - old : old;
        });

        toggleTextCursor(s);
        EXPECT_EQ(s.textCursorState, TextCursorState::kEnabled);
        EXPECT_EQ(snapshot(g), before);
        EXPECT_EQ(g.getviewsettings(), view);
    }
}

// Everything text output changes for its own drawing is put back, a user
// fill pattern with its bytes and colour included.
TEST(TextOutput, LeavesTheGraphicsSettingsAsTheSceneHadThem) {
    struct Case {
        const char* name;
        std::function<void(Session&)> run;
    };
    const auto textInSize = [](int size) {
        return [size](Session& s) {
            s.textWindow.fontSize = static_cast<std::int16_t>(size);
            putTextString(s, "Hi\r\n");
        };
    };
    const Case cases[] = {
        {"size 0", textInSize(0)},
        {"size 1", textInSize(1)},
        {"size 2", textInSize(2)},
        {"size 3", textInSize(3)},
        {"size 4", textInSize(4)},
        {"scroll",
         [](Session& s) {
             s.textWindow.row = 42;
             putTextString(s, "\n");
         }},
        {"erase window", [](Session& s) { eraseTextWindow(s); }},
        {"erase from cursor", [](Session& s) { eraseFromCursor(s, true, false); }},
        {"erase view", [](Session& s) { eraseGraphicsView(s); }},
        {"cursor block", [](Session& s) { toggleTextCursor(s); }},
    };
    const bgi::FillPattern pattern{0xAA, 0x55, 0x0F, 0xF0, 0x81, 0x42, 0x24, 0x18};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession ts;
        bgi::Graphics& g = ts.gfx();
        g.setviewport(10, 20, 300, 200, true);
        g.setfillpattern(pattern, 5);
        g.settextstyle(bgi::DEFAULT_FONT, bgi::VERT_DIR, 3);
        g.settextjustify(bgi::RIGHT_TEXT, bgi::BOTTOM_TEXT);
        g.setcolor(12);
        const bgi::ViewportSettings view = g.getviewsettings();
        const bgi::FillSettings fill = g.getfillsettings();
        const bgi::TextSettings text = g.gettextsettings();

        c.run(ts.session());

        EXPECT_EQ(g.getviewsettings(), view);
        EXPECT_EQ(g.getfillsettings(), fill);
        EXPECT_EQ(g.getfillpattern(), pattern);
        EXPECT_EQ(g.gettextsettings(), text);
        EXPECT_EQ(g.getcolor(), 12);
    }
}

// The session knows while text output draws in screen coordinates (the cursor
// block is then inverted without selecting the screen again); a scope inside
// another leaves it knowing until the outer one ends.
TEST(ScreenDrawing, SelectsTheScreenUntilTheOutermostScopeEnds) {
    TestSession ts;
    Session& s = ts.session();
    bgi::Graphics& g = s.gfx;
    g.setviewport(10, 20, 300, 200, true);
    g.setfillstyle(bgi::HATCH_FILL, 3);
    {
        const ScreenDrawing outer(s);
        EXPECT_TRUE(s.textWindowStorage.screenDrawing);
        EXPECT_EQ(g.getviewsettings(), bgi::ViewportSettings{});
        EXPECT_EQ(g.getfillsettings(), (bgi::FillSettings{bgi::SOLID_FILL, 0}));
        { const ScreenDrawing inner(s); }
        EXPECT_TRUE(s.textWindowStorage.screenDrawing);
        EXPECT_EQ(g.getviewsettings(), bgi::ViewportSettings{});
    }
    EXPECT_FALSE(s.textWindowStorage.screenDrawing);
    EXPECT_EQ(g.getviewsettings(), (bgi::ViewportSettings{10, 20, 300, 200, true}));
    EXPECT_EQ(g.getfillsettings(), (bgi::FillSettings{bgi::HATCH_FILL, 3}));
}

TEST(TextOutput, PutsBackAPredefinedFillStyle) {
    TestSession ts;
    bgi::Graphics& g = ts.gfx();
    g.setfillstyle(bgi::HATCH_FILL, 3);
    putTextString(ts.session(), "x");
    eraseGraphicsView(ts.session());
    EXPECT_EQ(g.getfillsettings(), (bgi::FillSettings{bgi::HATCH_FILL, 3}));
}

TEST(EraseFromCursor, ClearsTheFourAreas) {
    // Window columns 2..7, rows 1..4 of 8 x 8 cells; the cursor at absolute
    // cell (4, 2) unless the case moves it.
    struct Case {
        const char* name;
        int column, row;
        bool toEnd, lineOnly;
        std::function<bool(int, int)> cleared;  // absolute cell
    };
    const Case cases[] = {
        {"to end of line", 2, 1, true, true,
         [](int x, int y) { return y == 2 && x >= 4 && x <= 7; }},
        {"start of line", 2, 1, false, true,
         [](int x, int y) { return y == 2 && x >= 2 && x <= 4; }},
        {"to end of window", 2, 1, true, false,
         [](int x, int y) {
             return x <= 7 && ((y == 2 && x >= 4) || (y >= 3 && y <= 4 && x >= 2));
         }},
        {"start of window", 2, 1, false, false,
         [](int x, int y) { return x >= 2 && ((y == 2 && x <= 4) || (y == 1 && x <= 7)); }},
        {"pending wrap, to end", 6, 1, true, true, [](int, int) { return false; }},
        {"below the window", 2, 5, true, true,
         [](int x, int y) { return y == 6 && x >= 4 && x <= 7; }},
    };
    const CellSize cell{8, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession ts;
        Session& s = ts.session();
        ts.gfx().setfillstyle(bgi::SOLID_FILL, 9);
        ts.gfx().bar(0, 0, bgi::kMaxX, bgi::kMaxY);
        setWindow(s, 2, 1, 7, 4, 0);
        s.textWindow.column = static_cast<std::int16_t>(c.column);
        s.textWindow.row = static_cast<std::int16_t>(c.row);

        eraseFromCursor(s, c.toEnd, c.lineOnly);

        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                EXPECT_TRUE(cellIs(ts, x, y, cell, c.cleared(x, y) ? 0 : 9))
                    << "cell (" << x << ", " << y << ")";
        EXPECT_EQ(s.textWindow.column, c.column) << "the cursor does not move";
    }
}

TEST(EraseTextWindow, ClearsExactlyTheWindowAndHomes) {
    TestSession ts;
    Session& s = ts.session();
    paintScreen(ts.gfx());
    const auto before = snapshot(ts.gfx());
    setWindow(s, 2, 1, 7, 4, 1);  // x 14..55, y 8..39
    s.textWindow.column = 3;
    s.textWindow.row = 2;
    eraseTextWindow(s);
    expectScreen(ts.gfx(), [&](int x, int y) {
        const bool inside = x >= 14 && x <= 55 && y >= 8 && y <= 39;
        return inside ? 0 : before[y * bgi::kScreenWidth + x];
    });
    EXPECT_EQ(s.textWindow.column, 0);
    EXPECT_EQ(s.textWindow.row, 0);
}

// While the block is on the screen (text reaching the teletype with command
// processing off), an erase must not leave it to be inverted back later as
// a stray white cell.
TEST(EraseTextWindow, LeavesNoStrayCursorBlock) {
    for (bool wholeWindow : {true, false}) {
        SCOPED_TRACE(wholeWindow ? "window" : "from cursor");
        TestSession ts;
        Session& s = ts.session();
        putTextString(s, "abc");  // the block now stands at cell (3, 0)
        ASSERT_EQ(s.textCursorState, TextCursorState::kEnabledShown);
        if (wholeWindow) {
            eraseTextWindow(s);
        } else {
            s.textWindow.column = 0;
            eraseFromCursor(s, true, true);
        }
        putTextChar(s, ' ');
        EXPECT_EQ(ts.countColour(0, 24, 0, 31, 7), 64) << "cell (3, 0) stays black";
        EXPECT_TRUE(cellIs(ts, 1, 0, {8, 8}, 15)) << "the block follows the new text";
    }
}

TEST(EraseGraphicsView, FillsTheViewportInTheTextBackground) {
    TestSession ts;
    Session& s = ts.session();
    ts.gfx().setviewport(50, 60, 100, 90, true);
    s.textWindow.background = 4;
    s.textWindow.column = 5;
    eraseGraphicsView(s);
    EXPECT_EQ(ts.countColour(4, 50, 60, 100, 90), 51 * 31);
    EXPECT_EQ(ts.countColour(4, 0, 0, bgi::kMaxX, bgi::kMaxY), 51 * 31);
    EXPECT_EQ(s.textWindow.column, 5);
}

TEST(SaveTextWindow, RestoresTheTenFieldsOnly) {
    TestSession ts;
    Session& s = ts.session();
    s.textWindow.foreground = 9;
    s.textWindow.cursorCellX = 7;
    restoreTextWindow(s);  // before any save: the single top-left cell, all zeros
    EXPECT_EQ(s.textWindow.right, 0);
    EXPECT_EQ(s.textWindow.bottom, 0);
    EXPECT_EQ(s.textWindow.foreground, 0);
    EXPECT_EQ(s.textWindow.cursorCellX, 7);

    setWindow(s, 1, 2, 30, 20, 4);
    s.textWindow.wrap = 1;
    s.textWindow.column = 5;
    s.textWindow.row = 6;
    s.textWindow.foreground = 14;
    s.textWindow.background = 3;
    saveTextWindow(s);
    const TextWindow saved = s.textWindow;
    setWindow(s, 0, 0, 79, 42, 0);
    s.textWindow.foreground = 7;
    s.textWindow.cursorCellX = 11;
    s.textCursorState = TextCursorState::kOff;
    restoreTextWindow(s);

    const TextWindow& w = s.textWindow;
    EXPECT_EQ(w.left, saved.left);
    EXPECT_EQ(w.right, saved.right);
    EXPECT_EQ(w.top, saved.top);
    EXPECT_EQ(w.bottom, saved.bottom);
    EXPECT_EQ(w.fontSize, saved.fontSize);
    EXPECT_EQ(w.wrap, saved.wrap);
    EXPECT_EQ(w.column, saved.column);
    EXPECT_EQ(w.row, saved.row);
    EXPECT_EQ(w.foreground, saved.foreground);
    EXPECT_EQ(w.background, saved.background);
    EXPECT_EQ(w.cursorCellX, 11);
    EXPECT_EQ(s.textCursorState, TextCursorState::kOff);
}

TEST(DefineTextWindow, ClampsRightAndBottomToTheScreen) {
    struct Case {
        char size;
        int right, bottom;
    };
    // Right and bottom 99 ("2R") in every size.
    const Case cases[] = {
        {'0', 79, 42}, {'1', 90, 42}, {'2', 79, 24}, {'3', 90, 24}, {'4', 39, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("size ") + c.size);
        TestSession ts;
        runHandler(ts, std::string("05062R2R0") + c.size, defineTextWindow);
        const TextWindow& w = ts.session().textWindow;
        EXPECT_EQ(w.left, 5);
        EXPECT_EQ(w.top, 6);
        EXPECT_EQ(w.right, c.right);
        EXPECT_EQ(w.bottom, c.bottom);
        EXPECT_EQ(w.fontSize, c.size - '0');
    }
    TestSession ts;
    runHandler(ts, "0000101000", defineTextWindow);  // 36 x 36 fits in size 0
    EXPECT_EQ(ts.session().textWindow.right, 36);
    EXPECT_EQ(ts.session().textWindow.bottom, 36);
}

TEST(DefineTextWindow, HomesTheCursorWhenBoundsOrSizeChangeAsRead) {
    struct Step {
        const char* params;
        bool homes;
    };
    // Each step starts with the cursor at column 3, row 2.
    const Step steps[] = {
        {"0000101000", true},   // new bounds
        {"0000101000", false},  // the same window
        {"0000101010", false},  // only the wrap flag
        {"0000101011", true},   // another size
        {"00002R1010", true},   // right 99, stored as 79
        {"00002R1010", true},   // read 99 again: differs from the stored 79
    };
    TestSession ts;
    Session& s = ts.session();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.params);
        s.textWindow.column = 3;
        s.textWindow.row = 2;
        runHandler(ts, step.params, defineTextWindow);
        const int column = step.homes ? 0 : 3, row = step.homes ? 0 : 2;
        EXPECT_EQ(s.textWindow.column, column);
        EXPECT_EQ(s.textWindow.row, row);
        EXPECT_EQ(s.textWindow.cursorCellX, s.textWindow.left + column);
        EXPECT_EQ(s.textWindow.cursorCellY, s.textWindow.top + row);
    }
    EXPECT_EQ(s.textWindow.wrap, 1);
}

TEST(DefineTextWindow, AMalformedFieldChangesNothing) {
    TestSession ts;
    Session& s = ts.session();
    s.textWindow.column = 3;
    EXPECT_THROW(runHandler(ts, "000010100 ", defineTextWindow), CommandAborted);
    EXPECT_EQ(s.textWindow.right, 79);
    EXPECT_EQ(s.textWindow.column, 3);
}

TEST(DefineTextWindow, TakesTheShownBlockOffWithTheOldCell) {
    TestSession ts;
    Session& s = ts.session();
    paintScreen(ts.gfx());
    const auto before = snapshot(ts.gfx());
    s.textWindow.cursorCellX = 2;
    s.textWindow.cursorCellY = 1;
    toggleTextCursor(s);
    ASSERT_NE(snapshot(ts.gfx()), before);

    runHandler(ts, "0000101004", defineTextWindow);  // size 4: a 16 x 14 cell
    EXPECT_EQ(snapshot(ts.gfx()), before);
    EXPECT_EQ(s.textCursorState, TextCursorState::kEnabled);

    s.textCursorState = TextCursorState::kOff;
    runHandler(ts, "0000101000", defineTextWindow);
    EXPECT_EQ(s.textCursorState, TextCursorState::kOff) << "a block not shown stays as it is";
}

TEST(GotoTextPosition, StoresTheColumnBeforeReadingTheRow) {
    TestSession ts;
    Session& s = ts.session();
    runHandler(ts, "0A0B", gotoTextPosition);
    EXPECT_EQ(s.textWindow.column, 10);
    EXPECT_EQ(s.textWindow.row, 11);
    EXPECT_EQ(s.textWindow.cursorCellX, 0) << "moving the cursor leaves the block's cell";

    EXPECT_THROW(runHandler(ts, "05#", gotoTextPosition), CommandAborted);
    EXPECT_EQ(s.textWindow.column, 5);
    EXPECT_EQ(s.textWindow.row, 11);

    homeTextCursor(s);
    EXPECT_EQ(s.textWindow.column, 0);
    EXPECT_EQ(s.textWindow.row, 0);
}

// A character on a row below the window (left there by g) is drawn there;
// the next line feed scrolls the window and lands on its last row.
TEST(GotoTextPosition, TextBelowTheWindowIsDrawnThere) {
    TestSession ts;
    Session& s = ts.session();
    s.textCursorState = TextCursorState::kOff;
    setWindow(s, 0, 0, 9, 2, 0);
    s.textWindow.background = 6;
    s.textWindow.row = 5;
    putTextChar(s, ' ');
    EXPECT_TRUE(cellIs(ts, 0, 5, {8, 8}, 6));
    putTextChar(s, '\n');
    EXPECT_EQ(s.textWindow.row, 2);
}

}  // namespace
}  // namespace vellox

namespace vellox {
namespace {

// Text in the bitmap font at size 1 is drawn straight into the framebuffer
// while the scene's own text style is that font; any other style takes the
// general path (here: size 2). Both give the same pixels, cursor block, wraps and scrolls
// included, and leave the current position in the same place.
TEST(TextWindowDirectCells, DrawTheSamePixelsAsTheGeneralPath) {
    std::string scene = "\x1b[1;33;44mcoloured \x1b[0;31mred\r\n";
    for (int line = 0; line < 60; ++line)
        scene += "line " + std::to_string(line) +
                 std::string(static_cast<std::size_t>(line % 90), '#') +
                 (line % 7 == 0 ? "\x1b[2;5H\xdb\xb1" : "") + "\r\n";
    scene += "no line end at the last row";
    for (int fontSize : {0, 1}) {
        TestSession direct;
        TestSession general;
        direct.session().textWindow.fontSize = static_cast<std::int16_t>(fontSize);
        general.session().textWindow.fontSize = static_cast<std::int16_t>(fontSize);
        general.gfx().settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 2);
        direct.gfx().moveto(100, 100);
        general.gfx().moveto(100, 100);
        direct.run(scene);
        general.run(scene);
        const auto a = direct.gfx().pixels();
        const auto b = general.gfx().pixels();
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << "font size " << fontSize;
        EXPECT_EQ(direct.gfx().getx(), general.gfx().getx());
        EXPECT_EQ(direct.gfx().gety(), general.gfx().gety());
        EXPECT_EQ(direct.session().textCursorState, general.session().textCursorState);
    }
}

}  // namespace
}  // namespace vellox
