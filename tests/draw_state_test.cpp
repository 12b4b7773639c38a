#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "interact/reset_windows.h"
#include "support/test_session.h"

namespace vellox {
namespace {

// Every drawing setting the graphics device reports, compared as a whole so
// that a command which changes one thing is seen to leave the rest alone.
struct DrawingState {
    int colour;
    bgi::LineSettings line;
    bgi::FillSettings fill;
    bgi::FillPattern userPattern;
    bgi::Palette palette;
    bgi::ViewportSettings view;
    bgi::TextSettings text;
    int x, y;
    bool operator==(const DrawingState&) const = default;
};

DrawingState stateOf(const bgi::Graphics& g) {
    return {g.getcolor(),   g.getlinesettings(), g.getfillsettings(), g.getfillpattern(),
            g.getpalette(), g.getviewsettings(), g.gettextsettings(), g.getx(),
            g.gety()};
}

void PrintTo(const DrawingState& d, std::ostream* os) {
    *os << "colour " << d.colour << ", line " << d.line.style << "/" << d.line.pattern << "/"
        << d.line.thickness << ", fill " << d.fill.pattern << "/" << d.fill.colour << ", pattern";
    for (int row : d.userPattern)
        *os << " " << row;
    *os << ", palette";
    for (const auto entry : d.palette.colours)
        *os << " " << static_cast<int>(entry);
    *os << ", view " << d.view.left << "," << d.view.top << "," << d.view.right << ","
        << d.view.bottom << (d.view.clip ? " clip" : "") << ", text " << d.text.font << "/"
        << d.text.direction << "/" << d.text.charSize << "/" << d.text.horiz << "/" << d.text.vert
        << ", position " << d.x << "," << d.y;
}

// Scenes end with a line end, which is not delivered.
//
// A state unlike the start state in every setting the commands change:
// user pattern 1..8 in colour 14, then fill 9 in colour 4, dashed thick
// lines, palette entry 3 := 5, viewport (10, 10)-(220, 220), pen at (5, 5).
constexpr std::string_view kSetUp =
    "!|s01020304050607080E|S0904|=03000003|a0305|v0A0A6464|m0505\r\n";

class DrawStateTest : public ::testing::Test {
  protected:
    DrawStateTest() {
        t.reset();
        t.run(kSetUp);
        setUp = stateOf(t.gfx());
    }

    // What a scene showed as text.
    std::string run(std::string_view scene) {
        shown.clear();
        t.session().dispatcher.textOutput = [this](Session&, std::uint8_t b) {
            shown.push_back(static_cast<char>(b));
        };
        t.run(scene);
        return shown;
    }

    test::TestSession t;
    DrawingState setUp{};
    std::string shown;
};

// Each command sets what its fields say and nothing else. Values are base
// 36: 1BLC is 0xF0F0, ZZZZ keeps its low 16 bits 0xA0FF, 73 is 255, 74 is
// 256, 1R is 63, HR and 9P are 639 and 349.
TEST_F(DrawStateTest, CommandsSetWhatTheirFieldsSay) {
    struct Case {
        std::string_view scene;
        std::function<void(DrawingState&)> change;
    };
    const Case cases[] = {
        {"!|=041BLC03\r\n",
         [](DrawingState& d) {
             d.line = {bgi::USERBIT_LINE, 0xF0F0, 3};
         }},
        {"!|=04ZZZZ01\r\n",
         [](DrawingState& d) {
             d.line = {bgi::USERBIT_LINE, 0xA0FF, 1};
         }},
        {"!|S0B0E\r\n",
         [](DrawingState& d) {
             d.fill = {bgi::CLOSE_DOT_FILL, 14};
         }},
        {"!|s7374000102030405"
         "0F\r\n",
         [](DrawingState& d) {
             d.userPattern = {255, 0, 0, 1, 2, 3, 4, 5};
             d.fill = {bgi::USER_FILL, 15};
         }},
        {"!|a0F1R\r\n", [](DrawingState& d) { d.palette.colours[15] = 63; }},
        {"!|v0000HR9P\r\n",
         [](DrawingState& d) {
             d.view = {0, 0, 639, 349, true};
             d.x = d.y = 0;
         }},
        // Entry 1 is 255, negative as a signed byte: that entry stays.
        {"!|Q1R737401010101010101010101010101\r\n",
         [](DrawingState& d) {
             d.palette.colours[0] = 63;
             d.palette.colours[2] = 0;
             for (int i = 3; i < 16; ++i)
                 d.palette.colours[static_cast<std::size_t>(i)] = 1;
         }},
        // Line ends inside the fields are skipped.
        {"!|S0\r\nB0\r\nE\r\n",
         [](DrawingState& d) {
             d.fill = {bgi::CLOSE_DOT_FILL, 14};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene));
        t.reset();
        t.run(kSetUp);
        DrawingState expected = setUp;
        c.change(expected);
        t.run(c.scene);
        EXPECT_EQ(stateOf(t.gfx()), expected);
    }
}

TEST_F(DrawStateTest, RefusedOrMalformedSettingsLeaveTheOldOnes) {
    const std::string_view cases[] = {
        "!|v0000HS9P\r\n",            // right edge 640
        "!|v0000HR9Q\r\n",            // bottom edge 350
        "!|v14140A0A\r\n",            // corners the wrong way round
        "!|S0C0F\r\n",                // the user pattern is chosen by s only
        "!|=05000001\r\n",            // style 5
        "!|=00000004\r\n",            // thickness 4
        "!|s00000000000000000G\r\n",  // colour 16: neither pattern nor colour
        "!|a0G05\r\n",                // index 16
        "!|S09 \r\n",                 // a blank in a field
        "!|Q0102|\r\n",               // cut short: no entry is set
        "!|v0000HR9",                 // the end of the file inside a field
    };
    for (std::string_view scene : cases) {
        SCOPED_TRACE(std::string(scene));
        t.reset();
        t.run(kSetUp);
        t.run(scene);
        EXPECT_EQ(stateOf(t.gfx()), setUp);
    }
}

// c and W read their value without the letter-or-digit test: a single digit
// followed by '|' is a value, and the byte after the field is handed back
// to the dispatcher.
TEST_F(DrawStateTest, ColourAndWriteModeHandBackTheByteAfterTheirValue) {
    struct Case {
        std::string_view scene;
        int colour;
        int pixelAt10;  // the screen at (10, 10)
        std::string shown;
    };
    const Case cases[] = {
        {"!|c5|L0A0A1414\r\n", 5, 5, ""},
        {"!|c0F|L0A0A1414\r\n", 15, 15, ""},
        {"!|c7\r\n|L0A0A1414\r\n", 7, 7, ""},        // the line end is skipped in the field
        {"!|c0FL0A0A1414\r\n", 15, 0, "L0A0A1414"},  // the byte after is not '|'
        {"!|cZZ|L0A0A1414\r\n", 15, 15, ""},         // 1295 keeps its low 8 bits
        {"!|c5\r\n", 5, 0, ""},                      // the end after a one-digit value
        {"!|c0F|L0A0A1414|W1|L0A0A1414\r\n", 15, 0, ""},
        {"!|c0F|L0A0A1414|W01|L0A0A1414\r\n", 15, 0, ""},
        {"!|c0F|W1|W0|L0A0A1414|L0A0A1414\r\n", 15, 15, ""},
        {"!|c0F|W1|W2|L0A0A1414|L0A0A1414\r\n", 15, 0, ""},  // mode 2 is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene));
        t.reset();
        EXPECT_EQ(run(c.scene), c.shown);
        EXPECT_EQ(t.gfx().getcolor(), c.colour);
        EXPECT_EQ(t.pixel(10, 10), c.pixelAt10);
    }
}

// The reset returns every setting to a scene's start, keeps the drawing
// colour, the user fill pattern and the text justification, and clears the
// whole screen whatever the viewport.
TEST_F(DrawStateTest, ResetCommandRestoresTheStartKeepingTheColour) {
    Session& s = t.session();
    t.gfx().bar(0, 0, 639, 349);  // a screen full of colour 15
    t.run("!|c05|W1|Y00010300|v0A0A6464|m0505\r\n");
    t.gfx().settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
    s.mouseFields.fieldCount = 3;
    s.textWindow = TextWindow{{5, 60, 3, 20, 2, 1, 4, 6, 14, 3}, 9, 9};
    s.textCursorState = TextCursorState::kEnabledShown;

    t.run("!|*\r\n");

    const DrawingState expected{
        5,
        bgi::LineSettings{},
        bgi::FillSettings{bgi::SOLID_FILL, 15},
        {1, 2, 3, 4, 5, 6, 7, 8},
        bgi::Graphics::getdefaultpalette(),
        bgi::ViewportSettings{},
        {bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1, bgi::CENTER_TEXT, bgi::BOTTOM_TEXT},
        0,
        0};
    EXPECT_EQ(stateOf(t.gfx()), expected);
    // Cleared, and the cursor block, which the clear took off the screen, is
    // drawn afresh at the end of the scene.
    EXPECT_EQ(t.countColour(0, 8, 0, 639, 349), 632 * 350);
    EXPECT_EQ(t.countColour(0, 0, 8, 7, 349), 8 * 342);
    EXPECT_EQ(t.countColour(0, 0, 0, 7, 7), 0);
    EXPECT_EQ(s.mouseFields.fieldCount, 0);
    const TextWindow& w = s.textWindow;
    EXPECT_EQ((std::array{w.left, w.top, w.right, w.bottom, w.fontSize, w.wrap, w.column, w.row,
                          w.foreground, w.background, w.cursorCellX, w.cursorCellY}),
              (std::array<std::int16_t, 12>{0, 0, 79, 42, 0, 0, 0, 0, 7, 3, 0, 0}));
    EXPECT_EQ(s.textCursorState, TextCursorState::kEnabledShown);

    // Back in copy mode: a line drawn twice stays.
    t.run("!|L0A0A1414|L0A0A1414\r\n");
    EXPECT_EQ(t.pixel(10, 10), 5);
}

TEST_F(DrawStateTest, ResetWithoutClearingFieldsKeepsThem) {
    Session& s = t.session();
    s.mouseFields.fieldCount = 2;
    resetWindows(s, false);
    EXPECT_EQ(s.mouseFields.fieldCount, 2);
    EXPECT_EQ(t.gfx().getviewsettings(), bgi::ViewportSettings{});
}

}  // namespace
}  // namespace vellox
