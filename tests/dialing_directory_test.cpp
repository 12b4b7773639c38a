// The dialing directory: boards.ini read with its faults reported, edited
// and written back with everything else as it was; a SyncTERM directory
// file of our own making taken into it.
#include "call/dialing_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/call_servers.h"

namespace vellox {
namespace {

using call::Board;
using call::DialingDirectory;
using call::DirectoryProblem;

// Joins line number and message into one string per problem, so that a single vector comparison
// checks the count, the order, the line and the wording, and a mismatch prints readably.
std::vector<std::string> problemTexts(const std::vector<DirectoryProblem>& problems) {
    std::vector<std::string> texts;
    texts.reserve(problems.size());
    for (const DirectoryProblem& problem : problems)
        texts.push_back(std::to_string(problem.line) + ": " + problem.text);
    return texts;
}

// The layout varies on purpose: CRLF line ends, a capitalised key with no spaces round its =, a
// line with blanks at both ends, a comment inside a board. Tests that compare text() with this
// must expect plain \n line ends.
constexpr std::string_view kBoards =
    "; my boards\r\n"
    "\r\n"
    "[Test Board]\r\n"
    "url = telnet://127.0.0.1:2323\r\n"
    "User=sysop\r\n"
    "  baud = 2400  \r\n"
    "# the icons I keep\r\n"
    "icon-folder = /home/me/icons\r\n"
    "\r\n"
    "[Second]\r\n"
    "url = ssh://bbs.example.org\r\n"
    "terminal = ANSI-BBS\r\n"
    "download-folder = /home/me/in\r\n";

TEST(DialingDirectory, ReadsEachBoardAndItsOptions) {
    const DialingDirectory directory = DialingDirectory::parse(kBoards);
    EXPECT_EQ(problemTexts(directory.problems()), std::vector<std::string>{});
    const std::vector<Board> expected = {{.name = "Test Board",
                                          .url = "telnet://127.0.0.1:2323",
                                          .user = "sysop",
                                          .iconFolder = "/home/me/icons",
                                          .baud = 2400},
                                         {.name = "Second",
                                          .url = "ssh://bbs.example.org",
                                          .downloadFolder = "/home/me/in",
                                          .terminalType = "ANSI-BBS"}};
    // The comparison covers whole boards, so a key the text leaves out must read as the field's
    // default: Second has no baud line and must equal a Board whose baud was never set.
    EXPECT_EQ(directory.boards(), expected);
    // The lookup ignores case, and a name not in the directory gives an empty result.
    EXPECT_EQ(directory.find("test board"), expected[0]);
    EXPECT_FALSE(directory.find("Third"));
}

TEST(DialingDirectory, ReportsFaultsByLineAndSkipsThem) {
    const DialingDirectory directory = DialingDirectory::parse(
        "url = telnet://early\n"
        "[Good]\n"
        "url = raw://127.0.0.1:5000\n"
        "this is no setting\n"
        "baud = fast\n"
        "colour = blue\n"
        "[good]\n"
        "url = telnet://other\n"
        "[No url]\n"
        "user = me\n"
        "[]\n"
        "[Broken\n");
    // The parentheses round the vector keep the commas in its braces from splitting the macro's
    // arguments.
    EXPECT_EQ(
        problemTexts(directory.problems()),
        (std::vector<std::string>{
            "1: url before any [board]", "4: neither a comment, a [board] nor KEY = VALUE",
            "5: baud is not a rate: fast", "6: unknown key colour", "7: a second board named good",
            "9: the board No url has no url", "11: a board without a name",
            "12: neither a comment, a [board] nor KEY = VALUE"}));
    ASSERT_EQ(directory.boards().size(), 1U);
    EXPECT_EQ(directory.boards()[0].url, "raw://127.0.0.1:5000");
}

TEST(DialingDirectory, AnEditChangesOnlyWhatWasEdited) {
    DialingDirectory directory = DialingDirectory::parse(kBoards);
    // A copy: changing it leaves the directory alone until edit() is called with it.
    Board test = *directory.find("Test Board");
    test.baud = 0;                // its line goes
    test.user = "guest";          // its line changes where it is
    test.terminalType = "VT100";  // a new line at the board's end
    EXPECT_TRUE(directory.edit("TEST BOARD", test));
    // The edited copy is still named Test Board, so giving it to Second would make two boards of
    // one name.
    EXPECT_FALSE(directory.edit("Second", test)) << "a name taken by another board";
    EXPECT_TRUE(directory.add({.name = "New", .url = "raw://10.0.0.1:4000"}));
    EXPECT_FALSE(directory.add({.name = "new", .url = "telnet://x"}))
        << "names are unique without case";
    // A ] would close the heading early when the file is read back.
    EXPECT_FALSE(directory.add({.name = "Odd]", .url = "telnet://x"}));
    EXPECT_FALSE(directory.add({.name = "No url", .url = ""}));
    EXPECT_TRUE(directory.remove("second"));
    EXPECT_FALSE(directory.remove("second"));
    // The refused calls leave no trace. The new terminal line goes before the blank line that
    // parts the boards, and the comment stays between the same neighbours.
    EXPECT_EQ(directory.text(),
              "; my boards\n"
              "\n"
              "[Test Board]\n"
              "url = telnet://127.0.0.1:2323\n"
              "user = guest\n"
              "# the icons I keep\n"
              "icon-folder = /home/me/icons\n"
              "terminal = VT100\n"
              "\n"
              "[New]\n"
              "url = raw://10.0.0.1:4000\n");
    // What is written reads back as the same boards.
    EXPECT_EQ(DialingDirectory::parse(directory.text()).boards(), directory.boards());
}

TEST(DialingDirectory, IsWrittenUnderTheConfigurationFolder) {
    const test::ScratchDir dir;
    const auto path = DialingDirectory::defaultPath(dir / "config");
    EXPECT_EQ(path, dir / "config/vellox/boards.ini");
    // A missing file reads as an empty directory, so a first start needs no special case.
    EXPECT_TRUE(DialingDirectory::read(path).boards().empty()) << "no file yet: no boards";
    DialingDirectory directory = DialingDirectory::parse(kBoards);
    // Nothing in the test creates the config/vellox folders, so write() has to succeed without
    // them.
    ASSERT_TRUE(directory.write(path));
    EXPECT_EQ(test::readFile(path), directory.text());
    EXPECT_EQ(DialingDirectory::read(path).boards(), directory.boards());
}

TEST(DialingDirectory, TakesInASynctermDirectory) {
    // This board is here to collide with the file's "old FRIEND", which differs only in case.
    DialingDirectory directory = DialingDirectory::parse("[Old friend]\nurl = telnet://friend\n");
    // A directory file of our own making, in the peer's documented form.
    const std::vector<DirectoryProblem> problems = call::importSyncterm(
        directory,
        test::readFile(std::string(VELLOX_SOURCE_DIR) + "/tests/directories/syncterm.lst"));
    // The numbers are lines of the SyncTERM file. A board left out does not stop the import: those
    // after it are still taken.
    EXPECT_EQ(problemTexts(problems),
              (std::vector<std::string>{
                  "19: Modem board left out: a Modem connection, which Vellox does not make",
                  "22: Raw without port left out: no port to call (Port=)",
                  "25: old FRIEND left out: a board of that name exists"}));
    // Boards already there come first, then the imported ones. A port is written only where
    // needed, and an IPv6 address is bracketed so that its colons stay apart from the port's:
    // [::1]:2222.
    const std::vector<Board> expected = {
        {.name = "Old friend", .url = "telnet://friend"},
        {.name = "Plain Telnet", .url = "telnet://bbs.example.org"},
        {.name = "Odd Port", .url = "telnet://10.1.2.3:2323"},
        {.name = "Secure", .url = "ssh://[::1]:2222", .user = "caller"},
        {.name = "Doors", .url = "raw://doors.example.org:5000"}};
    EXPECT_EQ(directory.boards(), expected);
    // The imported boards must also survive being written out and parsed again.
    EXPECT_EQ(DialingDirectory::parse(directory.text()).boards(), expected);
}

}  // namespace
}  // namespace vellox
