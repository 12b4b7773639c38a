// File transfers in a call, end to end through the terminal: the test board
// runs Debian's sz or rz behind inetutils-telnetd, the scripted call on the
// headless host runs the other end, and the user's folders are scratch
// folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "call/dial.h"
#include "call/screen_prompter.h"
#include "call/script.h"
#include "call/transfers.h"
#include "interp/dispatcher.h"
#include "platform/net/board_folders.h"
#include "shell/startup.h"
#include "shell/status_line.h"
#include "support/call_servers.h"
#include "support/harness_session.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test::steps;
using test::Via;

constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kScanAltU = 22;

std::string hexOf(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4U];
        hex += kDigits[byte & 15U];
    }
    return hex;
}

using test::filesIn;
using test::NoticeRecorder;
using test::randomBytes;

// What the board writes once its transfer is over: the call goes on when
// this has been drawn.
const std::string kAfter = "\r\nTHE-CALL-GOES-ON\r\n";

class CallTransfer : public ::testing::Test {
  protected:
    CallTransfer() {
        options_.connect.timeout = 5s;
        fs::create_directories(boardFiles());
        harness_.session().trace = &trace_;
    }
    ~CallTransfer() override { harness_.session().trace = nullptr; }

    fs::path boardFiles() const { return dir_ / "board/deep/er"; }

    // Calls the board run with `boardArgs`, after --then: the steps of
    // script_ are taken.
    call::CallOutcome callBoard(const std::string& then, const std::string& boardArgs) {
        url_ = test::serveBoard(dir_, Via::Telnet, "--then " + hexOf(then) + " " + boardArgs,
                                servers_, options_);
        return call::runScriptedCall(harness_.session(), url_, options_, prompter_, script_);
    }
    // A download: the board sends `names` from boardFiles() and then kAfter.
    call::CallOutcome download(const std::string& names, const std::string& mode = "--zmodem-send",
                               const std::string& then = kAfter) {
        script_.steps.insert(script_.steps.begin(), {waitFor("READY"), send("x")});
        if (script_.steps.size() == 2) script_.steps.push_back(waitFor("THE-CALL-GOES-ON"));
        return callBoard(then, mode + " " + boardFiles().string() + " " + names);
    }

    fs::path downloads() const {
        return net::boardDownloadFolder(net::UserDirectories::fromEnvironment(), url_);
    }
    fs::path icons() const {
        return net::boardIconFolder(net::UserDirectories::fromEnvironment(), url_);
    }

    test::ScratchDir dir_;
    test::ScopedEnvironment downloadDir_{"XDG_DOWNLOAD_DIR", (dir_ / "Downloads").string()};
    test::ScopedEnvironment cacheDir_{"XDG_CACHE_HOME", (dir_ / "cache").string()};
    ScratchDirectory scratch_{"vellox-transfer-files"};
    HarnessSession harness_{VELLOX_DATA_HOME_DIR, scratch_.path(), HarnessMouse::Started};
    NoticeRecorder trace_;
    test::BoardServers servers_;
    net::CallOptions options_;
    test::ScriptedPrompter prompter_;
    call::CallScript script_;
    std::string url_;
};

// A scene drawn from a file in a session whose icon directory is `icons`.
std::vector<std::uint8_t> drawnFromAFile(const fs::path& folder, const fs::path& icons,
                                         const std::string& scene) {
    std::ofstream(folder / "SCENE.RIP", std::ios::binary) << scene;
    HarnessSession file(VELLOX_DATA_HOME_DIR, folder, HarnessMouse::Started);
    file.session().shell.iconDirectory = givenIconDirectory(icons.string());
    file.session().source.scenePath = (folder / "SCENE.RIP").string();
    runScene(file.session());
    const auto pixels = file.session().gfx.pixels();
    return {pixels.begin(), pixels.end()};
}

TEST_F(CallTransfer, AnIconTheBoardSendsIsDrawnByTheSceneAfterIt) {
    // The icon: a box the clipboard took, written by a scene.
    const fs::path made = dir_ / "made";
    fs::create_directories(made);
    drawnFromAFile(made, made, "!|S010E|B00001010|1C000010100|1W0BOX.ICN\r\n");
    ASSERT_TRUE(fs::exists(made / "BOX.ICN"));
    fs::copy_file(made / "BOX.ICN", boardFiles() / "BOX.ICN");
    // A clipboard a scene restores goes beside the icons; the rest is a
    // download.
    std::ofstream(boardFiles() / "RIPCLIP.BRD") << "clipboard";
    std::ofstream(boardFiles() / "notes.txt") << "notes";

    const std::string scene = "\r\n!|1I2S2S00000BOX.ICN\r\nDRAWN";
    script_.steps = {waitFor("DRAWN"), idle(200)};
    const call::CallOutcome outcome =
        download("BOX.ICN RIPCLIP.BRD notes.txt", "--zmodem-send", scene);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.message;
    EXPECT_EQ(filesIn(icons()), (std::vector<std::string>{"BOX.ICN", "RIPCLIP.BRD"}));
    EXPECT_EQ(filesIn(downloads()), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(trace_.noticed("received " + (icons() / "BOX.ICN").string()));

    // The icon at (100, 100) as a file draws it; the bottom row, where the
    // progress stood, is as it was: black.
    const std::vector<std::uint8_t> expected = drawnFromAFile(made, made, scene);
    const bgi::Graphics& screen = harness_.session().gfx;
    int iconPixels = 0;
    for (int y = 90; y < 140; ++y) {
        for (int x = 90; x < 140; ++x) {
            const std::uint8_t want = expected[static_cast<std::size_t>(y) * 640 + x];
            ASSERT_EQ(screen.pixelAt(x, y), want) << "at " << x << "," << y;
            iconPixels += want == 14;
        }
    }
    EXPECT_GT(iconPixels, 100) << "no icon in the picture";
    for (int y = kStatusLineTop; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(screen.pixelAt(x, y), 0)
                << "the bottom row was not restored at " << x << "," << y;
}

TEST_F(CallTransfer, HostileNamesLandConfinedOrAreRefused) {
    std::ofstream(dir_ / "board/x") << "outside";
    std::ofstream(boardFiles() / "CON") << "device";
    const std::string passwd = test::passwdWithoutTemporaryUsers();
    for (const std::string name : {"../../x", "/etc/passwd", "CON"}) {
        SCOPED_TRACE(name);
        trace_.notices.clear();
        script_.steps.clear();
        const call::CallOutcome outcome = download(name);
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.message;
        EXPECT_EQ(filesIn(downloads()), std::vector<std::string>{});
        EXPECT_TRUE(trace_.noticed("refused") || trace_.noticed("failed"));
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "Downloads"))
        EXPECT_TRUE(entry.is_directory()) << entry.path() << " landed";
    EXPECT_EQ(test::readFile(dir_ / "board/x"), "outside");
    EXPECT_EQ(test::passwdWithoutTemporaryUsers(), passwd);
}

// The sender dies mid-file; Esc gives up on the rest.
TEST_F(CallTransfer, ADownloadCutOffLeavesNoPartialFileAndTheCallGoesOn) {
    std::ofstream(boardFiles() / "small.txt") << "complete";
    std::ofstream(boardFiles() / "BIG.BIN") << randomBytes(400000);
    script_.steps = {idle(1500), key(kEsc), waitFor("THE-CALL-GOES-ON")};
    const call::CallOutcome outcome = download("small.txt BIG.BIN", "--zmodem-cut 150000");
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.message;
    EXPECT_EQ(filesIn(downloads()), std::vector<std::string>{"small.txt"});
    EXPECT_TRUE(trace_.noticed("failed"));
}

TEST_F(CallTransfer, EscCancelsADownloadAndTheCallGoesOn) {
    std::ofstream(boardFiles() / "BIG.BIN") << randomBytes(40'000'000);
    script_.steps = {idle(100), key(kEsc), waitFor("THE-CALL-GOES-ON")};
    const call::CallOutcome outcome = download("BIG.BIN");
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.message;
    EXPECT_EQ(filesIn(downloads()), std::vector<std::string>{});
    EXPECT_TRUE(trace_.noticed("cancelled"));
}

TEST_F(CallTransfer, PastTheTransferLimitNothingIsKept) {
    std::ofstream(boardFiles() / "BIG.BIN") << randomBytes(50000);
    script_.transferLimit = 10000;
    const call::CallOutcome outcome = download("BIG.BIN");
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.message;
    EXPECT_EQ(filesIn(downloads()), std::vector<std::string>{});
    EXPECT_TRUE(trace_.noticed("size limit"));
}

// Alt+U opens the prompt on the bottom row; a name that is no file is asked
// again, then the file typed goes to the board's rz.
TEST_F(CallTransfer, AnUploadTypedAtAltUReachesTheBoard) {
    const fs::path mine = dir_ / "mine/UPLOAD.BIN";
    fs::create_directories(mine.parent_path());
    const std::string file = randomBytes(120000);
    std::ofstream(mine, std::ios::binary) << file;
    script_.steps = {waitFor("READY"), send("x"), key(0), key(kScanAltU)};
    auto type = [this](const std::string& text) {
        for (const char c : text)
            script_.steps.push_back(key(static_cast<unsigned char>(c)));
        script_.steps.push_back(key(kEnter));
    };
    type((dir_ / "mine/NONE.BIN").string());
    type(mine.string());
    script_.steps.push_back(waitFor("THE-CALL-GOES-ON"));
    const call::CallOutcome outcome =
        callBoard(kAfter, "--zmodem-receive " + boardFiles().string());
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.message;
    EXPECT_TRUE(test::readFile(boardFiles() / "UPLOAD.BIN") == file) << "the file changed";
    EXPECT_TRUE(trace_.noticed("sent " + mine.string()));
    EXPECT_FALSE(trace_.noticed("NONE.BIN")) << "a name that is no file was sent";
}

TEST_F(CallTransfer, AScriptsUploadStepReachesTheBoard) {
    std::ofstream(dir_ / "readme.txt") << "hello board";
    script_.steps = {waitFor("READY"),
                     send("x"),
                     {call::CallStep::Kind::Upload, (dir_ / "readme.txt").string()},
                     waitFor("THE-CALL-GOES-ON")};
    const call::CallOutcome outcome =
        callBoard(kAfter, "--zmodem-receive " + boardFiles().string());
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.message;
    EXPECT_EQ(test::readFile(boardFiles() / "readme.txt"), "hello board");
    EXPECT_TRUE(trace_.noticed("sent " + (dir_ / "readme.txt").string()));
}

// A board of the dialing directory keeps its files and icons in the folders
// its entry names, else in folders named after it; a call by address in
// folders named after the address.
TEST(BoardTransferSettings, TheEntrysFoldersElseTheBoardsOwn) {
    const test::ScratchDir dir;
    const test::ScopedEnvironment downloads{"XDG_DOWNLOAD_DIR", (dir / "Downloads").string()};
    const test::ScopedEnvironment cache{"XDG_CACHE_HOME", (dir / "cache").string()};
    const net::UserDirectories user = net::UserDirectories::fromEnvironment();
    const call::Board named{.name = "Test Board", .url = "telnet://127.0.0.1:2323"};
    call::Board own = named;
    own.iconFolder = (dir / "icons").string();
    own.downloadFolder = (dir / "files").string();
    const struct {
        call::Board board;
        fs::path downloads, icons;
    } cases[] = {
        {named, net::boardDownloadFolder(user, "Test Board"),
         net::boardIconFolder(user, "Test Board")},
        {own, dir / "files", dir / "icons"},
        {call::boardOfUrl("telnet://127.0.0.1:2323"),
         net::boardDownloadFolder(user, "telnet://127.0.0.1:2323"),
         net::boardIconFolder(user, "telnet://127.0.0.1:2323")},
    };
    for (const auto& c : cases) {
        const call::TransferSettings settings = call::boardTransferSettings(c.board, 1000);
        EXPECT_EQ(settings.downloadFolder, c.downloads) << c.board.name;
        EXPECT_EQ(settings.iconFolder, c.icons) << c.board.name;
        EXPECT_EQ(settings.sizeLimit, 1000U);
    }
    EXPECT_NE(net::boardIconFolder(user, "Test Board"),
              net::boardIconFolder(user, "telnet://127.0.0.1:2323"));
}

}  // namespace
}  // namespace vellox
