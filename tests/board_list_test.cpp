// The dialing directory on the screen: the list drawn in the box of the
// scenes' pick lists, the keys that move its highlight, and the boards
// added, edited and deleted through the prompts, each change in boards.ini
// at once. On the headless host, with the keys a user would type.
#include "call/board_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "call/key_bytes.h"
#include "platform/dos/dos_constants.h"
#include "platform/image/png_image.h"
#include "platform/pc_keyboard.h"
#include "session/session.h"
#include "support/call_servers.h"
#include "support/harness_session.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(VELLOX_SOURCE_DIR) / "tests/golden/board_list.png";

constexpr std::string_view kThreeBoards =
    "; my boards\n"
    "[Vellox test board]\n"
    "url = telnet://127.0.0.1:2323\n"
    "user = sysop\n"
    "\n"
    "[Doors]\n"
    "url = raw://doors.example.org:5000\n"
    "[Secure]\n"
    "url = ssh://caller@[::1]:2222\n";

class BoardList : public ::testing::Test {
  protected:
    void write(std::string_view text) { std::ofstream(path_, std::ios::binary) << text; }

    // Each key: a character, or an extended key's scan code as {0, scan}.
    void type(std::string_view text) {
        for (const char c : text)
            harness_.host().queueKey(static_cast<unsigned char>(c));
    }
    void typeExtended(int scan) {
        harness_.host().queueKey(0);
        harness_.host().queueKey(scan);
    }

    // Runs the list until the keys queued, then Esc, have been taken; the
    // boards Enter called, by name. Each call leaves the screen scribbled
    // over, as a board's scenes would.
    std::vector<std::string> run() {
        harness_.host().queueKey(dos::kEscape);
        std::vector<std::string> called;
        call::runBoardList(harness_.session(), path_, call::DialingDirectory::read(path_),
                           [&](Session& s, const call::Board& board) {
                               called.push_back(board.name);
                               s.gfx.setfillstyle(bgi::SOLID_FILL, 4);
                               s.gfx.bar(0, 100, 639, 200);
                           });
        return called;
    }

    std::string boardsIni() const { return test::readFile(path_); }

    test::ScratchDir dir_;
    fs::path path_ = dir_ / "boards.ini";
    ScratchDirectory scratch_{"vellox-board-list"};
    HarnessSession harness_{VELLOX_DATA_HOME_DIR, scratch_.path(), HarnessMouse::Started};
};

// The list as it stands after Down: the pick list's box and title, a row a
// board, the second one highlighted, the keys on the status line; and so it
// comes back after the call Enter makes.
TEST_F(BoardList, IsDrawnInThePickListsBoxAndComesBackSoAfterACall) {
    write(kThreeBoards);
    typeExtended(pc::kScanDown);
    type("\r");
    EXPECT_EQ(run(), std::vector<std::string>{"Doors"});
    const bgi::Graphics& g = harness_.session().gfx;
    if (std::getenv("VELLOX_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(writeIndexedPng(kGolden, g));
        GTEST_SKIP() << "rewrote " << kGolden;
    }
    const auto golden = readIndexedPng(kGolden);
    ASSERT_TRUE(golden) << "cannot read " << kGolden << " (VELLOX_UPDATE_GOLDEN=1 writes it)";
    for (int y = 0; y < golden->height; ++y)
        for (int x = 0; x < golden->width; ++x)
            if (golden->at(x, y) != g.pixelAt(x, y))
                FAIL() << "first difference at (" << x << ", " << y << ")";
}

// Where the highlight is after each run of keys, seen by the board Enter
// calls.
TEST_F(BoardList, KeysMoveTheHighlightAndEnterCallsItsBoard) {
    std::string text;
    for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        for (int copy = 1; copy <= 2; ++copy)
            text += "[" + std::string(1, c) + "oard " + std::to_string(copy) +
                    "]\nurl = telnet://" + std::string(1, c) + ".example.org\n";
    struct Case {
        const char* what;
        std::vector<int> keys;  // negative: an extended key's scan code
        std::string called;
    };
    const int up = -pc::kScanUp, down = -pc::kScanDown, home = -pc::kScanHome, end = -pc::kScanEnd,
              pageUp = -pc::kScanPageUp, pageDown = -pc::kScanPageDown;
    const Case cases[] = {
        {"the first board at the start", {}, "Aoard 1"},
        {"Down twice", {down, down}, "Board 1"},
        {"Up at the top stays", {up}, "Aoard 1"},
        {"End", {end}, "Zoard 2"},
        {"Down at the end stays", {end, down}, "Zoard 2"},
        {"End, then Home", {end, home}, "Aoard 1"},
        {"PgDn moves a page", {pageDown}, "Joard 1"},
        {"PgDn twice, PgUp", {pageDown, pageDown, pageUp}, "Joard 1"},
        {"PgUp at the top stays", {pageUp}, "Aoard 1"},
        {"a letter finds the next board starting with it", {'q'}, "Qoard 1"},
        {"the same letter again, the board after it", {'q', 'q'}, "Qoard 2"},
        {"and round to the first", {'q', 'q', 'q'}, "Qoard 1"},
        {"Shift+D finds what d would delete", {'D'}, "Doard 1"},
        {"a letter no board starts with stays", {down, '7'}, "Aoard 2"},
    };
    for (const Case& c : cases) {
        write(text);
        for (const int key : c.keys)
            key < 0 ? typeExtended(-key) : type(std::string(1, static_cast<char>(key)));
        type("\r");
        EXPECT_EQ(run(), std::vector<std::string>{c.called}) << c.what;
    }
}

TEST_F(BoardList, AltXLeavesAndAnEmptyListCallsNothing) {
    write(kThreeBoards);
    typeExtended(call::kScanAltX);
    type("\r");  // after the list has gone: no call
    EXPECT_TRUE(run().empty());

    fs::remove(path_);
    type("\r");
    EXPECT_TRUE(run().empty());
    EXPECT_FALSE(fs::exists(path_)) << "nothing changed, nothing written";
}

// Each change is in boards.ini as soon as it is made, with every other
// line as it was.
TEST_F(BoardList, BoardsAreAddedEditedAndDeletedThroughThePrompts) {
    write(kThreeBoards);
    type("aNew board\rexec:./door\r\r");
    run();
    EXPECT_EQ(boardsIni(), std::string(kThreeBoards) + "\n[New board]\nurl = exec:./door\n");

    // Doors: its name and user changed, its URL kept with Enter.
    typeExtended(pc::kScanDown);
    type("eDoor games\r\rguest\r");
    run();
    EXPECT_NE(boardsIni().find("[Door games]\nurl = raw://doors.example.org:5000\nuser = guest\n"),
              std::string::npos)
        << boardsIni();
    EXPECT_EQ(boardsIni().find("[Doors]"), std::string::npos);
    EXPECT_NE(boardsIni().find("; my boards\n[Vellox test board]\n"), std::string::npos);

    // No at the question keeps it; yes deletes it.
    type("S");
    type("dno\r");
    type("dyes\r");
    run();
    EXPECT_EQ(boardsIni().find("[Secure]"), std::string::npos) << boardsIni();
    EXPECT_NE(boardsIni().find("[Door games]"), std::string::npos);
}

// A board the directory cannot take is refused with a line on the screen
// and the file left alone; Esc at a prompt gives the change up.
TEST_F(BoardList, ARefusedOrAbandonedChangeLeavesTheFileAsItWas) {
    write(kThreeBoards);
    type("aDOORS\rraw://x.example.org:1\r\r");  // a name taken, in another case
    type("aNo address\r\r\r");                  // no URL
    type("aHalf");
    type("\x1b");
    type("e\x1b");
    type("d\x1b");
    run();
    EXPECT_EQ(boardsIni(), kThreeBoards);
}

}  // namespace
}  // namespace vellox
