// The teletype: ANSI sequences, WWIV colour codes, information codes, the
// pause and form feed, checked by the cursor, colours and screen they leave.
#include "textwin/teletype.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interact/reset_windows.h"
#include "platform/dos/dos_constants.h"
#include "session/session.h"
#include "support/test_session.h"
#include "textwin/text_window.h"

namespace vellox {
namespace {

using test::TestSession;

void feed(Session& s, std::string_view bytes) {
    for (char c : bytes)
        teletypeByte(s, static_cast<std::uint8_t>(c));
}

std::vector<std::uint8_t> snapshot(const bgi::Graphics& g) {
    return {g.pixels().begin(), g.pixels().end()};
}

TEST(Teletype, AnsiSequencesMoveTheCursorAndSetColours) {
    struct Case {
        std::string input;
        int column, row, foreground, background;
        bool ripCommandsOff = false;
    };
    // The window is the whole screen, 80 x 43; colours start as 7 on 0.
    const Case cases[] = {
        {"\x1b[10;20H", 19, 9, 7, 0},
        {"\x1b[5H", 0, 4, 7, 0},
        {"abc\x1b[0;0H", 0, 0, 7, 0},
        {"abc\x1b[H", 0, 0, 7, 0},
        {"abc\x1b[f", 0, 0, 7, 0},
        {"\x1b[99;99H", 79, 42, 7, 0},  // clamped to the window
        {"\x1b[123C", 79, 0, 7, 0},     // read whole: as far as the window allows
        {"\x1b[1;10H\x1b[255D", 0, 0, 7, 0},
        {"\x1b[99999999999C", 79, 0, 7, 0},  // saturates
        {"\x1b[C", 1, 0, 7, 0},
        {"\x1b[0C", 1, 0, 7, 0},
        {"\x1b[1C", 1, 0, 7, 0},
        {"\x1b[2C", 2, 0, 7, 0},
        {"\x1b[1;78H\x1b[5C", 79, 0, 7, 0},
        {"\x1b[6;10H\x1b[3A", 9, 2, 7, 0},
        {"\x1b[6;10H\x1b[9A", 9, 0, 7, 0},
        {"\x1b[40B", 0, 40, 7, 0},
        {"\x1b[50B", 0, 42, 7, 0},
        {"\x1b[1;10H\x1b[4D", 5, 0, 7, 0},
        {"\x1b[1;10H\x1b[99D", 0, 0, 7, 0},
        {"\x1b[3;4Hab\x1b[s\x1b[H\x1b[u", 5, 2, 7, 0},
        {"\x1b[0;1;33;44m", 0, 0, 14, 1},
        {"\x1b[31m", 0, 0, 4, 0},
        {"\x1b[1;31m", 0, 0, 12, 0},  // a colour keeps the bright bit
        {"\x1b[44;5m", 0, 0, 7, 9},
        {"\x1b[7m", 0, 0, 0, 7},
        {"\x1b[5;m", 0, 0, 7, 0},  // an empty parameter is 0: 5, then a reset
        {"\x1b[7;m", 0, 0, 7, 0},
        {"\x1b[36;8m", 0, 0, 0, 0},  // 8: the foreground takes the background
        {"\x03"
         "4\x1b[m",
         0, 0, 7, 0},                      // an empty parameter resets
        {"\x1b[1;2;3;4;31m", 0, 0, 7, 0},  // a fifth parameter: consumed, not acted on
        {"abc\x1b\x1b[2J", 0, 0, 7, 0},
        // Sequences nothing acts on are consumed whole and draw nothing.
        {"\x1b[?7h", 0, 0, 7, 0},
        {"\x1b[?33h\x1b[=5h\x1b[>1;2c\x1b[<0q", 0, 0, 7, 0},
        {"\x1b[1 q\x1b[5:2m\x1b[0!\x1b[1;2!", 0, 0, 7, 0},
        {"\x1b[5[", 0, 0, 7, 0},
        {"\x1b[5\xDBx", 2, 0, 7, 0},    // a byte no sequence holds ends it and is text
        {"\x1b[5\x1b[3C", 3, 0, 7, 0},  // ESC starts a new one
        {"\x1bX", 2, 0, 7, 0},          // the ESC glyph and X
        {"\x1b[5;6X", 0, 0, 7, 0},      // an unknown final byte after two parameters
        {"\x1b[5;6;7H", 0, 0, 7, 0},
        {"\x1b[1!", 0, 0, 7, 0, true},
        {"\x1b[1!\x1b[2!", 0, 0, 7, 0, false},
        {"\x1b[!", 0, 0, 7, 0, false},
        {"\x1b[3!", 0, 0, 7, 0, false},
        {"\x03"
         "4",
         0, 0, 15, 1},
        {"\x03"
         "1",
         0, 0, 11, 0},
        {"\x03"
         "9",
         0, 0, 3, 0},
        {"\x03"
         "0",
         2, 0, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        TestSession ts;
        Session& s = ts.session();
        feed(s, c.input);
        EXPECT_EQ(s.textWindow.column, c.column);
        EXPECT_EQ(s.textWindow.row, c.row);
        EXPECT_EQ(s.textWindow.foreground, c.foreground);
        EXPECT_EQ(s.textWindow.background, c.background);
        EXPECT_EQ(s.ansi.ripCommandsOff, c.ripCommandsOff);
        EXPECT_EQ(s.ansi.state, AnsiState::Normal);
    }
}

// Codes that end up as plain output must draw exactly what putTextChar draws
// for the bytes that stand for them.
TEST(Teletype, CodesThatPrintDrawWhatTheirTextDraws) {
    struct Case {
        std::string input;
        std::string drawn;
    };
    const Case cases[] = {
        {"\x03"
         "0",
         "\x03"
         "0"},
        {"\x03\x1b[5C", "\x03\x1b[5C"},  // Ctrl-C then ESC: both drawn, no sequence
        {"\x0f"
         "A",
         ""},  // a single Ctrl-O swallows the next byte
        {"\x0f\x0f"
         "N",
         "User Name"},
        {"\x0f\x0f"
         "t",
         "##:##:##"},
        {"\x0f\x0f"
         "f",
         "##/##/##"},
        {"\x0f\x0f"
         "P",
         "###-###-####"},
        {"\x0f\x0f"
         "s",
         "Street Address"},
        {"\x0f\x0f"
         "Z",
         "~"},
        {"\x1b"
         "X",
         "\x1b"
         "X"},
        {"\x1b[?7h", ""},
        {"\x1b[5\xDBx\x1b[\r\n", "\xDBx\r\n"},
        {"\x1b[1;2;3;4;31m", ""},
        {"\x07\x08\x09", "\x07\x08\x09"},  // bell, backspace and tab are glyphs
        {"ab\r\ncd", "ab\r\ncd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        TestSession viaTeletype;
        feed(viaTeletype.session(), c.input);
        TestSession direct;
        putTextString(direct.session(), c.drawn);

        EXPECT_EQ(snapshot(viaTeletype.gfx()), snapshot(direct.gfx()));
        EXPECT_EQ(viaTeletype.session().textWindow.column, direct.session().textWindow.column);
        EXPECT_EQ(viaTeletype.session().textWindow.row, direct.session().textWindow.row);
    }
}

TEST(Teletype, EraseSequencesClearTheirCells) {
    // The cursor stands at column 3 of row 1; rows 0..2 are painted.
    struct Case {
        std::string sequence;
        std::function<bool(int, int)> cleared;  // cell column, row
        bool homes;
    };
    const Case cases[] = {
        {"\x1b[K", [](int x, int y) { return y == 1 && x >= 3; }, false},
        {"\x1b[0K", [](int x, int y) { return y == 1 && x >= 3; }, false},
        {"\x1b[1K", [](int x, int y) { return y == 1 && x <= 3; }, false},
        {"\x1b[2K", [](int, int y) { return y == 1; }, false},
        {"\x1b[J", [](int x, int y) { return (y == 1 && x >= 3) || y > 1; }, false},
        {"\x1b[1J", [](int x, int y) { return (y == 1 && x <= 3) || y < 1; }, false},
        {"\x1b[2J", [](int, int) { return true; }, true},
        {"\x0c", [](int, int) { return true; }, true},  // form feed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.sequence));
        TestSession ts;
        Session& s = ts.session();
        s.textCursorState = TextCursorState::kOff;
        ts.gfx().setfillstyle(bgi::SOLID_FILL, 9);
        ts.gfx().bar(0, 0, bgi::kMaxX, 23);
        feed(s, "\x1b[2;4H");
        feed(s, c.sequence);

        for (int y = 0; y < 3; ++y)
            for (int x : {0, 2, 3, 4, 79}) {
                const int colour = c.cleared(x, y) ? 0 : 9;
                EXPECT_EQ(ts.countColour(colour, x * 8, y * 8, x * 8 + 7, y * 8 + 7), 64)
                    << "cell (" << x << ", " << y << ")";
            }
        EXPECT_EQ(s.textWindow.column, c.homes ? 0 : 3);
        EXPECT_EQ(s.textWindow.row, c.homes ? 0 : 1);
    }
}

// The parser is no part of a scene's state: a sequence left open at the end
// of one file goes on in the next, and the saved cursor survives the reset.
TEST(Teletype, ParserStateSurvivesTheResetBetweenFiles) {
    TestSession ts;
    Session& s = ts.session();
    feed(s, "\x1b[3;4H\x1b[s\x1b[");
    ts.reset();
    feed(s, "5C");
    EXPECT_EQ(s.textWindow.column, 5);
    feed(s, "\x1b[u");
    EXPECT_EQ(s.textWindow.column, 3);
    EXPECT_EQ(s.textWindow.row, 2);
}

// A host whose key wait records what the screen showed while it waited.
class RecordingHost : public HeadlessHost {
  public:
    int readKey(const bgi::Graphics& screen) override {
        screenAtKey.assign(screen.pixels().begin(), screen.pixels().end());
        return HeadlessHost::readKey(screen);
    }
    std::vector<std::uint8_t> screenAtKey;
};

struct RecordingSession {
    RecordingSession()
        : dir(std::filesystem::temp_directory_path()),
          session(host, dos::FileSystem(VELLOX_DATA_HOME_DIR, dir)) {
        session.gfx.initgraph([](std::string_view) { return std::nullopt; });
        session.gfx.setcolor(0);
        resetWindows(session, true);
    }
    std::filesystem::path dir;
    RecordingHost host;
    Session session;
};

TEST(Teletype, PauseShowsPromptWaitsForAKeyAndBlanksIt) {
    RecordingSession rec;
    Session& s = rec.session;
    s.textCursorState = TextCursorState::kOff;
    rec.host.queueKey('x');
    feed(s, "ab");
    const auto beforePause = snapshot(s.gfx);

    feed(s, "\x0f\x0f!");

    TestSession prompt;  // what "[PAUSE]" after "ab" looks like
    prompt.session().textCursorState = TextCursorState::kOff;
    putTextString(prompt.session(), "ab[PAUSE]");
    EXPECT_EQ(rec.host.screenAtKey, snapshot(prompt.gfx()));
    EXPECT_EQ(rec.host.keysRead(), 1);
    EXPECT_EQ(s.gfx.pixels().size(), beforePause.size());
    EXPECT_EQ(snapshot(s.gfx), beforePause) << "the seven cells are blank again";
    EXPECT_EQ(s.textWindow.column, 2);
    EXPECT_EQ(s.textWindow.row, 0);
    EXPECT_EQ(rec.host.readKey(s.gfx), dos::kCarriageReturn) << "the scripted key was used";
}

}  // namespace
}  // namespace vellox
