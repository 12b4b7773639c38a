#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "interact/mouse_fields.h"
#include "interact/text_variables.h"
#include "support/test_session.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

// A command line with the text-variable command and its text, then a pixel
// command that shows whether the dispatcher went on after the text.
std::string textVariableLine(std::string_view text) {
    return std::string("!|1\x1b") + std::string(text) + "|X0A0A\r\n";
}

int beepsIn(const std::vector<SpeakerEvent>& log) {
    int beeps = 0;
    for (std::size_t i = 0; i + 1 < log.size(); ++i)
        if (log[i].frequencyHz == 1000 && log[i].milliseconds == 75 &&
            log[i + 1].frequencyHz == 0 && log[i + 1].milliseconds == 75)
            ++beeps;
    return beeps;
}

class TextVariables : public ::testing::Test {
  protected:
    void run(std::string_view text) {
        t.gfx().setcolor(15);
        t.run(textVariableLine(text));
    }
    bool pixelCommandRan() { return t.pixel(10, 10) == 15; }

    test::TestSession t;
    Session& s = t.session();
};

TEST_F(TextVariables, TheWalkFindsNamesCaseSensitivelyAndEndsCleanly) {
    struct Case {
        const char* text;
        int beeps;
    };
    const Case cases[] = {
        {"$BEEP$$BEEP$", 2},
        {"$beep$", 0},  // names are case-sensitive
        {"abc$", 0},    // a lone '$' at the end names nothing
        {"", 0},
        {"say $BEEP$ twice $BEEP$ now", 2},
        {"$BEEP$more text", 1},  // what follows the closing '$' does not matter
        {"$BEEP", 0},            // the closing '$' is part of the name
        {"$BEEPS$", 0},
        {"$$BEEP$", 0},            // the second '$' closes an empty name
        {"$BE\\EP$", 1},           // a backslash stores the character after it
        {"$BEEP$\\|$BEEP$", 2},    // ... a '|' too, which then does not end the text
        {"$BEEP$\\\\|$BEEP$", 1},  // two give one backslash, and the '|' ends the text
    };
    for (const Case& c : cases) {
        test::TestSession fresh;
        fresh.gfx().setcolor(15);
        fresh.run(textVariableLine(c.text));
        EXPECT_EQ(beepsIn(fresh.host().speakerLog()), c.beeps) << c.text;
        EXPECT_EQ(fresh.pixel(10, 10), 15) << "the command after " << c.text << " did not run";
    }
}

// The text is cut at 399 characters but read to its end, so a variable past
// the cut is not carried out and the next command is still found.
TEST_F(TextVariables, ALongTextIsCutShort) {
    const std::string cutInsideTheName = std::string(kTextVariableTextMax - 3, 'x') + "$BEEP$";
    run(cutInsideTheName);
    EXPECT_EQ(beepsIn(t.host().speakerLog()), 0);
    EXPECT_TRUE(pixelCommandRan());

    test::TestSession fits;
    fits.run(textVariableLine(std::string(kTextVariableTextMax - 6, 'x') + "$BEEP$"));
    EXPECT_EQ(beepsIn(fits.host().speakerLog()), 1);
}

TEST_F(TextVariables, SoundRecipes) {
    struct Case {
        const char* name;
        std::size_t tones;
        int firstHz;
        int lastHz;
        int totalMs;
    };
    const Case cases[] = {
        {"$MUSIC$", 36, 1300, 950, 360},  {"$ALARM$", 6, 320, 160, 1875},
        {"$PHASER$", 123, 2500, 60, 246}, {"$REVPHASER$", 123, 50, 2490, 246},
        {"$BEEP$", 2, 1000, 0, 150},  // the tone, then a pause in silence
    };
    for (const Case& c : cases) {
        test::TestSession fresh;
        fresh.run(textVariableLine(c.name));
        const std::vector<SpeakerEvent>& log = fresh.host().speakerLog();
        ASSERT_EQ(log.size(), c.tones) << c.name;
        EXPECT_EQ(log.front().frequencyHz, c.firstHz) << c.name;
        EXPECT_EQ(log.back().frequencyHz, c.lastHz) << c.name;
        int total = 0;
        for (const SpeakerEvent& e : log)
            total += e.milliseconds;
        EXPECT_EQ(total, c.totalMs) << c.name;
    }
}

TEST_F(TextVariables, MusicPlaysItsNotesBackToBack) {
    run("$MUSIC$");
    const std::vector<int> round{1300, 1200, 1100, 1000, 900, 800, 700, 850, 950};
    const std::vector<SpeakerEvent>& log = t.host().speakerLog();
    ASSERT_EQ(log.size(), 4 * round.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].frequencyHz, round[i % round.size()]) << "note " << i;
        EXPECT_EQ(log[i].milliseconds, 10);
    }
}

TEST_F(TextVariables, NumberedScreenFiles) {
    s.gfx.setfillstyle(1, 9);
    s.gfx.bar(20, 20, 40, 40);
    run("$SAVE3$$SAVE$$SAVEX$$SAVE12$");
    EXPECT_EQ(fs::file_size(t.dir() / "DURAVOV3.SAV"), 112332u);
    EXPECT_TRUE(fs::exists(t.dir() / "DURAVOV.SAV"));
    EXPECT_FALSE(fs::exists(t.dir() / "DURAVOVX.SAV"));
    EXPECT_FALSE(fs::exists(t.dir() / "DURAVOV1.SAV"));

    t.reset();
    EXPECT_EQ(t.pixel(30, 30), 0);
    run("$RESTORE3$");
    EXPECT_EQ(t.pixel(30, 30), 9);
}

TEST_F(TextVariables, SaveAllAndRestoreAll) {
    addMouseField(s.mouseFields, 1, 2, 3, 4, 0, 0, "kept");
    s.gfx.setfillstyle(1, 12);
    s.gfx.bar(100, 100, 110, 110);
    s.textWindow.foreground = 11;
    run("$SAVEALL$");
    EXPECT_TRUE(fs::exists(t.dir() / "ROZEDIDI.SAV"));
    EXPECT_TRUE(fs::exists(t.dir() / "DURAVOV.SAV"));
    EXPECT_EQ(s.savedTextWindow.foreground, 11);

    t.reset();  // clears the screen, the fields and the window
    run("$RESTOREALL$");
    EXPECT_EQ(t.pixel(105, 105), 12);
    EXPECT_EQ(s.textWindow.foreground, 11);
    ASSERT_GE(s.mouseFields.fieldCount, 1);
    EXPECT_EQ(hostTextOf(s.mouseFields, 0), "kept");
}

TEST_F(TextVariables, MouseFieldsSaveAndRestore) {
    addMouseField(s.mouseFields, 5, 6, 7, 8, 0, 0, "one");
    run("$SMF$");
    t.run("!|1K\r\n");
    EXPECT_EQ(s.mouseFields.fieldCount, 0);
    run("$RMF$");
    ASSERT_EQ(s.mouseFields.fieldCount, 1);
    EXPECT_EQ(hostTextOf(s.mouseFields, 0), "one");
}

// The line end that ends a file is never read, so each scene ends with one
// after the line end that moves the cursor to row 1.
TEST_F(TextVariables, CursorSwitches) {
    struct Case {
        const char* scene;
        std::uint8_t stateAfter;
        bool blockShown;  // in the cell after "AB" and its line end
    };
    const Case cases[] = {
        {"AB\r\n\r\n", TextCursorState::kEnabledShown, true},
        {"AB\r\n!|1\x1b$COFF$\r\n", TextCursorState::kOff, false},
        // CON$ draws nothing itself; the end of the file shows the block.
        {"AB\r\n!|1\x1b$COFF$\r\n!|1\x1b$CON$\r\n", TextCursorState::kEnabledShown, true},
    };
    for (const Case& c : cases) {
        test::TestSession fresh;
        fresh.run(c.scene);
        EXPECT_EQ(fresh.session().textCursorState, c.stateAfter) << c.scene;
        EXPECT_EQ(fresh.countColour(15, 0, 8, 639, 349), c.blockShown ? 64 : 0) << c.scene;
    }

    // Called while the block is on the screen, COFF$ takes it off first.
    t.run("AB\r\n\r\n");
    ASSERT_EQ(s.textCursorState, TextCursorState::kEnabledShown);
    walkTextVariables(s, "$COFF$");
    EXPECT_EQ(s.textCursorState, TextCursorState::kOff);
    EXPECT_EQ(t.countColour(15, 0, 8, 639, 349), 0);
}

TEST_F(TextVariables, ResetClearsTheScreenAndTheFields) {
    addMouseField(s.mouseFields, 0, 0, 9, 9, 0, 0, "x");
    s.gfx.setfillstyle(1, 4);
    s.gfx.bar(0, 0, 639, 349);
    t.run(std::string("!|1\x1b$RESET$\r\n"));
    EXPECT_EQ(s.mouseFields.fieldCount, 0);
    EXPECT_EQ(t.countColour(4, 0, 0, 639, 349), 0);
}

}  // namespace
}  // namespace vellox
