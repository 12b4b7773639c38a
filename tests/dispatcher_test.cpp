#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "interp/command_table.h"
#include "interp/dispatcher.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "support/test_session.h"

namespace vellox {
namespace {

using namespace std::string_view_literals;

// The fake handlers write what they did into the same transcript as the
// bytes the scene shows, so one string pins both and their order.
void note(Session& s, const std::string& text) {
    for (char c : text)
        s.dispatcher.textOutput(s, static_cast<std::uint8_t>(c));
}

// Like the line command: four two-digit fields.
void fakeLine(Session& s) {
    std::string text = "[L";
    for (int i = 0; i < 4; ++i)
        text += " " + std::to_string(readNumber(s, 2));
    note(s, text + "]");
}

// Like the colour command: a two-digit field, and hands back the byte after it.
std::int16_t fakeColour(Session& s) {
    note(s, "[c " + std::to_string(readNumber(s, 2)) + "]");
    return nextSceneByte(s);
}

// Like the read-scene command: a name up to a terminator, then what a nested
// scene leaves behind (commandLine cleared), and the terminator handed back.
AfterNestedScene fakeNestedScene(Session& s) {
    std::string name;
    std::int16_t b = nextSceneByte(s);
    for (; terminatorClass(static_cast<std::uint8_t>(b & 0xFF)) == 0; b = nextSceneByte(s))
        name += static_cast<char>(b);
    s.dispatcher.commandLine = false;
    note(s, "[R " + name + "]");
    return {b};
}

// The same, handing the terminator back as a plain byte.
std::int16_t fakeNestedSceneAsByte(Session& s) {
    return fakeNestedScene(s).terminator;
}

using enum Then;

// clang-format off
constexpr CommandEntry kFakeLevelZero[] = {
    {'#', noHandler,            Done,     ""},
    {'1', noHandler,            LevelOne, ""},
    {'9', noHandler,            SkipRest, "..."},
    {'L', handler<fakeLine>,    Done,     "x0:2 y0:2 x1:2 y1:2"},
    {'c', handler<fakeColour>,  Done,     "colour:2"},
};
constexpr CommandEntry kFakeLevelOne[] = {
    {'D', noHandler,                        SkipRest, "..."},
    {'R', handler<fakeNestedScene>,         Done,     "reserved:8 name:text"},
    {'X', handler<fakeNestedSceneAsByte>,   Done,     "name:text"},
};
// clang-format on

class DispatcherTest : public ::testing::Test {
  protected:
    DispatcherTest() {
        Session& s = t.session();
        s.dispatcher.commandTables = &tables_;
        s.dispatcher.textOutput = [this](Session&, std::uint8_t b) {
            shown_.push_back(static_cast<char>(b));
        };
        s.textCursorState = TextCursorState::kOff;
    }

    // What a scene showed, with the fake commands' notes among it.
    std::string run(std::string_view scene) {
        shown_.clear();
        t.run(scene);
        return shown_;
    }

    const CommandTables tables_{CommandTable(kFakeLevelZero), CommandTable(kFakeLevelOne)};
    test::TestSession t;
    std::string shown_;
};

const std::string kLine = "[L 0 0 36 36]";

// Each scene starts at the start of a line and ends with a text line "z": the
// file's last line end is never delivered, so the transcript ends in z.
TEST_F(DispatcherTest, CommandLinesAndTextAsTheLineFlagsSay) {
    struct Case {
        std::string_view scene;
        std::string shown;
    };
    const Case cases[] = {
        {"!|L00001010\r\nz\r\n", kLine + "z"},
        {"abc!|L00001010\r\nz\r\n", "abc!|L00001010\r\nz"},
        {"ab\x01|L00001010\r\nz\r\n", "ab" + kLine + "z"},
        {"ab\x02|L00001010\r\nz\r\n", "ab" + kLine + "z"},
        {"!|c0F|L00001010\r\nz\r\n", "[c 15]" + kLine + "z"},
        {"!|q\r\nz\r\n", "qz"},
        {"!|1Q\r\nz\r\n", "1Qz"},
        {"!|1\r\nz\r\n", "1z"},  // a line end after '1' ends the command line
        {"!|L0000|c0F\r\nz\r\n", "[c 15]z"},
        {"!|L00 001010\r\nz\r\n", "001010z"},
        {"!|L00001010|#|#\r\nz\r\n", kLine + "z"},
        {"!|9abc|L00001010\r\nz\r\n", kLine + "z"},
        {"!|1Dabc|L00001010\r\nz\r\n", kLine + "z"},
        {"!ab\r\nz\r\n", "b\r\nz"},
        {"a\x02"
         "bc\r\nz\r\n",
         "ac\r\nz"},
        {"a|b\r\nz\r\n", "a|b\r\nz"},
        {"!|L00001010\r\nab|cd\r\nz\r\n", kLine + "ab!|cd\r\nz"},
        {"!|\r\nL00001010\r\nz\r\n", kLine + "\r\nz"},
        {"!|L00001010xy\r\nz\r\n", kLine + "xyz"},
        {"a\n\rb\r\nz\r\n", "a\r\nb\r\nz"},  // a line end is shown as CR then LF
        {"!|1Rname|L00001010\r\nz\r\n", "[R name]" + kLine + "z"},
        {"!|1Xname|L00001010\r\nz\r\n", "[R name]!|" + kLine + "\r\nz"},
        // A byte 0xFF after a continuation is dropped; the chain goes on.
        {"!|c0F|L00001010\\\r\n\xFF|L10102020\r\n", "[c 15]" + kLine + "[L 36 36 72 72]"},
        {"!|c0Fx", "[c 15]x"},     // the file's last byte is delivered
        {"!|c0F", "[c 15]"},       // the end handed back ends the scene
        {"!|L0000", ""},           // the parameters run into the end
        {"!|L0000\r\nz\r\n", ""},  // the line end is skipped inside the field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.scene)));
        t.session().dispatcher.expectCommand = false;
        EXPECT_EQ(run(c.scene), c.shown);
    }
}

TEST_F(DispatcherTest, ExpectCommandCarriesIntoTheNextScene) {
    EXPECT_EQ(run("!|"), "");
    EXPECT_TRUE(t.session().dispatcher.expectCommand);
    // The command line was not introduced in this scene: its line end shows.
    EXPECT_EQ(run("L00001010\r\nz\r\n"), kLine + "\r\nz");
}

TEST_F(DispatcherTest, EveryByteIsTextWhileCommandsAreOff) {
    t.session().ansi.ripCommandsOff = true;
    EXPECT_EQ(run("!|L00001010\r\n\x01|#\n\rz\r\n"), "!|L00001010\r\x01|#\nz");
    EXPECT_TRUE(t.session().ansi.ripCommandsOff);
}

TEST_F(DispatcherTest, StartsEachSceneAfresh) {
    Session& s = t.session();
    s.pickListState = 1;
    s.dispatcher.commandLine = true;
    s.dispatcher.atLineStart = false;
    s.dispatcher.pendingByte = 'q';
    EXPECT_EQ(run("!|L00001010\r\nz\r\n"), kLine + "z");
    EXPECT_EQ(s.pickListState, 0);
}

TEST_F(DispatcherTest, MissingFileShowsNothing) {
    Session& s = t.session();
    s.pickListState = 1;
    s.textCursorState = TextCursorState::kEnabled;
    s.source.scenePath = "MISSING.RIP";
    runScene(s);
    EXPECT_EQ(shown_, "");
    EXPECT_EQ(s.textCursorState, TextCursorState::kEnabled);
    EXPECT_EQ(s.pickListState, 0);
}

TEST_F(DispatcherTest, PumpsTheHostDuringLongScenes) {
    const int before = t.host().pumpCount();
    run(std::string(10000, 'x'));
    EXPECT_GE(t.host().pumpCount() - before, 30);
}

// A second line for a letter would silently replace the first.
TEST(StandardCommandTables, HoldOneLinePerLetter) {
    const CommandTables& tables = standardCommandTables();
    const auto check = [](std::span<const CommandEntry> entries, const CommandTable& table) {
        for (const CommandEntry& entry : entries)
            EXPECT_EQ(table.find(entry.letter), &entry) << entry.letter;
    };
    check(standardLevelZeroCommands(), tables.levelZero);
    check(standardLevelOneCommands(), tables.levelOne);
    EXPECT_EQ(tables.levelZero.find('1')->then, Then::LevelOne);
}

// With the real text window: the cursor block is off the screen while bytes
// are handled and back on at a normal end only.
TEST(DispatcherCursor, BlockIsShownAtANormalEndOnly) {
    struct Case {
        std::string_view scene;
        std::uint8_t cursorState;
    };
    const Case cases[] = {
        {"ab.", TextCursorState::kEnabledShown},
        {"ab\r\n!|H\r\n", TextCursorState::kEnabledShown},
        {"ab\r\n!|g000", TextCursorState::kEnabled},  // parameters ran into the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.scene)));
        test::TestSession t;
        t.run(c.scene);
        EXPECT_EQ(t.session().textCursorState, c.cursorState);
    }
}

// The standard tables with the real text window and teletype.
TEST(DispatcherStandard, TextWindowCommandsAndTheCommandSwitch) {
    test::TestSession t;
    Session& s = t.session();
    t.run("abc\r\n!|g0A05|#\r\n");
    EXPECT_EQ(s.textWindow.column, 10);
    EXPECT_EQ(s.textWindow.row, 5);

    // ESC[1! turns commands off, also for the next file; ESC[2! turns them on.
    t.run("!|H\r\n\x1b[1!!|H");
    EXPECT_TRUE(s.ansi.ripCommandsOff);
    EXPECT_EQ(s.textWindow.column, 3);
    t.run("!|H\x1b[2!\r\n!|g0203\r\n");
    EXPECT_FALSE(s.ansi.ripCommandsOff);
    EXPECT_EQ(s.textWindow.column, 2);
    EXPECT_EQ(s.textWindow.row, 3);
}

// A file's last byte is shown; a line end that closes the file is not, so
// the cursor and the scroll stay where the last line left them.
TEST(DispatcherStandard, TheLastByteShowsAndAClosingLineEndChangesNothing) {
    const auto runOnTheLastRow = [](std::string_view ending) {
        auto t = std::make_unique<test::TestSession>();
        t->run("\x1b[99Bhello" + std::string(ending));
        return t;
    };
    const auto unended = runOnTheLastRow("");
    const TextWindow& w = unended->session().textWindow;
    EXPECT_EQ(w.row, w.bottom - w.top);
    EXPECT_EQ(w.column, 5);  // the 'o' too
    const std::vector<std::uint8_t> picture(unended->gfx().pixels().begin(),
                                            unended->gfx().pixels().end());
    for (std::string_view ending : {"\r\n", "\n\r", "\r", "\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(ending)));
        const auto ended = runOnTheLastRow(ending);
        EXPECT_EQ(ended->session().textWindow.row, w.row);
        EXPECT_EQ(ended->session().textWindow.column, w.column);
        EXPECT_TRUE(std::ranges::equal(ended->gfx().pixels(), picture));  // no scroll
    }
    // Only the closing one: a line end before it still scrolls.
    const auto scrolled = runOnTheLastRow("\r\n\r\n");
    EXPECT_EQ(scrolled->session().textWindow.column, 0);
    EXPECT_FALSE(std::ranges::equal(scrolled->gfx().pixels(), picture));
}

}  // namespace
}  // namespace vellox
