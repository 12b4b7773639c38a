// What the desktop viewer does with its dialing directory from the command
// line: a call by name to the test board (tests/support/call_servers) with
// the board's own settings, at a modem's pace; an unknown name; a SyncTERM
// directory file of our own making taken in. On the headless host.
#include "call/desktop_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "support/call_servers.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using test::Via;

// A caller who types nothing while the board talks: the headless host's
// endless Enter would reach a board that never reads, and its hanging up
// with them unread resets the connection.
class NobodyTyping : public HeadlessHost {
  public:
    bool keyWaiting() override { return false; }
};

class DesktopCommands : public ::testing::Test {
  protected:
    DesktopCommands() {
        settings_.iconDirectory = dir_.path().string();
        settings_.fontDirectory = (fs::path(VELLOX_DATA_HOME_DIR) / "fonts").string();
        settings_.capture = (dir_ / "capture.bin").string();
    }

    void writeBoards(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

    int run(const std::vector<std::string>& operands = {}) {
        out_.str("");
        err_.str("");
        const std::optional<int> status = call::runDesktopCommand(
            host_, dos::FileSystem(VELLOX_DATA_HOME_DIR), operands, settings_, path_, out_, err_);
        EXPECT_TRUE(status) << "nothing was run";
        return status.value_or(-1);
    }

    test::ScratchDir dir_;
    fs::path path_ = dir_ / "vellox" / "boards.ini";
    NobodyTyping host_;
    ViewerSettings settings_;
    std::ostringstream out_;
    std::ostringstream err_;
};

// The board's bytes come at 960 a second, whether the board's entry or
// --baud on the command line asks for 9600 baud: 2000 bytes take more than
// 1.8 s, and the terminal sleeps while the line holds them back.
TEST_F(DesktopCommands, ACallByNameReachesTheBoardAtItsBaud) {
    const std::string bytes(2000, 'x');
    test::BoardServers servers;
    net::CallOptions options;
    const std::string url = test::serveBoard(dir_, Via::Raw, "--say " + bytes, servers, options);
    fs::create_directories(path_.parent_path());
    writeBoards("[Test Board]\nurl = " + url + "\nbaud = 9600\n");
    for (const bool byName : {true, false}) {
        settings_.callName.reset();
        settings_.baud = 0;
        if (byName)
            settings_.callName = "TEST board";  // without regard to case
        else
            settings_.baud = 9600;
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        EXPECT_EQ(run(byName ? std::vector<std::string>{} : std::vector<std::string>{url}), 0)
            << err_.str();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        EXPECT_EQ(test::readFile(dir_ / "capture.bin"), bytes) << byName;
        EXPECT_GE(seconds, 1.8) << byName;
        EXPECT_LT(seconds, 20.0) << byName;
        EXPECT_LT(cpuSeconds, seconds / 2) << "the terminal spun while the bytes were held";
    }
}

// The entry's terminal type is what the program on the other end is told.
TEST_F(DesktopCommands, ACallByNameTellsTheBoardItsTerminalType) {
    fs::create_directories(path_.parent_path());
    writeBoards("[Local]\nurl = exec:echo TERM=$TERM\nterminal = vt100\n");
    settings_.callName = "local";
    EXPECT_EQ(run(), 0) << err_.str();
    EXPECT_NE(test::readFile(dir_ / "capture.bin").find("TERM=vt100"), std::string::npos);
}

// An unknown name is a call that cannot be made; the directory's faults are
// warnings, by line.
TEST_F(DesktopCommands, AnUnknownNameNamesTheDirectoryAndEndsWithStatus1) {
    fs::create_directories(path_.parent_path());
    writeBoards("[Doors]\nurl = raw://doors.example.org:5000\nspeed = 9600\n");
    settings_.callName = "Games";
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(err_.str(), "vellox: " + path_.string() + ":3: unknown key speed\n" +
                              "vellox: no board named Games in " + path_.string() + "\n");

    EXPECT_EQ(run({"FILE.RIP"}), 255) << "--call takes no files";
}

// The Telnet, Raw and SSH boards are taken, the others named with why not,
// and boards.ini written (its folder made) beside the boards it had.
TEST_F(DesktopCommands, ASynctermDirectoryIsTakenIntoBoardsIni) {
    settings_.importSyncterm = std::string(VELLOX_SOURCE_DIR) + "/tests/directories/syncterm.lst";
    EXPECT_EQ(run(), 0) << err_.str();
    const std::string report = out_.str();
    for (const char* taken :
         {"taken: Plain Telnet (telnet://bbs.example.org)\n", "taken: Secure (ssh://[::1]:2222)\n",
          "taken: Doors (raw://doors.example.org:5000)\n"})
        EXPECT_NE(report.find(taken), std::string::npos) << report;
    EXPECT_NE(report.find("syncterm.lst:19: Modem board left out: a Modem connection, which "
                          "Vellox does not make\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("5 taken, 2 left out\n"), std::string::npos) << report;
    const std::string written = test::readFile(path_);
    EXPECT_NE(written.find("[Secure]\nurl = ssh://[::1]:2222\nuser = caller\n"), std::string::npos)
        << written;

    // Again: the boards are there already, and boards.ini keeps them once.
    EXPECT_EQ(run(), 0);
    EXPECT_NE(out_.str().find("0 taken, 7 left out\n"), std::string::npos) << out_.str();
    EXPECT_EQ(test::readFile(path_), written);

    settings_.importSyncterm = (dir_ / "missing.lst").string();
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(err_.str(), "vellox: " + (dir_ / "missing.lst").string() + ": cannot be read\n");
}

}  // namespace
}  // namespace vellox
