// File transfers on a call: the start header spotted in received bytes, the
// names a board's files may land under, and whole transfers with Debian's
// lrzsz at both ends: the test board runs sz or rz behind inetutils-telnetd,
// our side runs the other over the telnet line.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/address.h"
#include "platform/net/board_folders.h"
#include "platform/net/connect.h"
#include "platform/net/zmodem_transfer.h"
#include "platform/safe_file_name.h"
#include "platform/zmodem_start.h"
#include "support/call_servers.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using net::TransferEnd;
using net::TransferOptions;
using net::TransferProgress;
using net::ZmodemTransfer;

// The span only points into `text`. In the tests below it often views a temporary that dies at the
// end of the statement, so a detector must copy what it needs for its next call.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// ---- the start header ---------------------------------------------------------

TEST(ZmodemStart, IsFoundWhereverTheReadsSplitIt) {
    // The literals are split after \x18 because a hex escape takes in every hex digit that follows
    // it, and the B and the zeros are hex digits. The third star comes before the header, so the
    // search must settle on the last two.
    const std::string stream =
        "Sending...rz\r***\x18"
        "B00000000000000\r\x8a\x11";
    // The text before the stars is 13 bytes long, so the stars sit at 13 to 15, `begin` is 14, and
    // `end`, just past "B00", is 20.
    const std::size_t begin = stream.find("**\x18");
    const std::size_t end = begin + 6;
    // Both extremes are included: at 0 the first read is empty, at stream.size() the second would
    // be.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        ZmodemStartDetector detector;
        const auto first = detector.feed(bytesOf(stream.substr(0, cut)));
        const auto second = first ? first : detector.feed(bytesOf(stream.substr(cut)));
        ASSERT_TRUE(second) << "cut at " << cut;
        // Offsets count from the start of the read that completed the header. With the cut at 10
        // the second read reports 4 and 10. With the cut at 16 the stars came in the first read,
        // so begin is held at 0 and end is 4.
        if (first) {
            EXPECT_EQ(first->begin, begin);
            EXPECT_EQ(first->end, end);
        } else {
            EXPECT_EQ(second->begin, cut <= begin ? begin - cut : 0) << "cut at " << cut;
            EXPECT_EQ(second->end, end - cut) << "cut at " << cut;
        }
    }
}

TEST(ZmodemStart, IgnoresWhatIsNotTheHeader) {
    // Each text misses the header by one detail: a space for \x18, another type digit, a single
    // star, a small b, a missing last digit, a byte between the stars. A new detector for each
    // text keeps the tail of one from joining the next.
    for (const std::string text : {"** B00",
                                   "**\x18"
                                   "B01",
                                   "*\x18"
                                   "B00",
                                   "**\x18"
                                   "b00",
                                   "**\x18"
                                   "B0",
                                   "*x*\x18"
                                   "B00"}) {
        ZmodemStartDetector detector;
        EXPECT_FALSE(detector.feed(bytesOf(text))) << text;
    }
}

// ---- names and folders ---------------------------------------------------------

TEST(BoardFolders, ASentNameKeepsItsLastSafeComponent) {
    // nullopt means the name is refused. The device names are refused in either case and with
    // extensions, yet only as whole stems: "console" and "COM0" pass. "dir/" is refused because
    // nothing follows its last slash.
    const std::map<std::string, std::optional<std::string>> cases = {
        {"ICON.ICN", "ICON.ICN"},     {"../../x", "x"},
        {"/etc/passwd", "passwd"},    {"C:\\DOS\\A.TXT", "A.TXT"},
        {"sub/..", std::nullopt},     {"dir/", std::nullopt},
        {"CON", std::nullopt},        {"con.txt", std::nullopt},
        {"a/Lpt9.doc", std::nullopt}, {"COM0", "COM0"},
        {"console", "console"},       {".profile", std::nullopt},
        {"", std::nullopt},           {"NUL.", std::nullopt},
        {"aux.tar.gz", std::nullopt}};
    for (const auto& [sent, safe] : cases)
        EXPECT_EQ(safeFileName(sent), safe) << sent;
}

TEST(BoardFolders, AnExistingNameIsNumberedNeverReplaced) {
    const test::ScratchDir dir;
    // With the plain name and (1) both taken, the next free number is 2, and it goes before the
    // extension.
    std::ofstream(dir / "notes.txt") << "mine";
    std::ofstream(dir / "notes (1).txt") << "mine too";
    EXPECT_EQ(net::freeNameIn(dir.path(), "notes.txt"), dir / "notes (2).txt");
    EXPECT_EQ(net::freeNameIn(dir.path(), "README"), dir / "README");
    // The same name is free again here because freeNameIn only picks a name and creates nothing.
    // Had it left a file behind, the move would end at (3).
    std::ofstream(dir / "arrived") << "new";
    const auto moved = net::moveToFreeName(dir / "arrived", dir.path(), "notes.txt");
    EXPECT_EQ(moved, dir / "notes (2).txt");
    EXPECT_EQ(test::readFile(dir / "notes.txt"), "mine");
    EXPECT_EQ(test::readFile(dir / "notes (2).txt"), "new");
}

using test::ScopedEnvironment;

TEST(BoardFolders, FollowTheUserDirectories) {
    const test::ScratchDir dir;
    const ScopedEnvironment home("HOME", dir.path().string());
    const ScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnvironment cache("XDG_CACHE_HOME", (dir / "cache").string());
    // Held in an optional so that the value can be swapped halfway: emplace destroys the old guard
    // before it builds the new one.
    std::optional<ScopedEnvironment> download;
    download.emplace("XDG_DOWNLOAD_DIR", std::nullopt);

    net::UserDirectories dirs = net::UserDirectories::fromEnvironment();
    EXPECT_EQ(dirs.download, dir / "Downloads");
    EXPECT_EQ(dirs.config, dir / ".config");
    // The colon becomes an underscore, and so does the slash in "../up" below, which keeps the
    // result a single path component. A bare ".." has nothing to replace and gets a leading
    // underscore, or it would name the parent folder.
    EXPECT_EQ(net::boardIconFolder(dirs, "bbs.example.org:23"),
              dir / "cache/vellox/boards/bbs.example.org_23");
    EXPECT_EQ(net::boardDownloadFolder(dirs, "../up"), dir / "Downloads/vellox/.._up");
    EXPECT_EQ(net::boardFolderName(".."), "_..");

    fs::create_directories(dir / ".config");
    // The download folder is looked up in three places. The environment variable wins over
    // user-dirs.dirs, which wins over HOME/Downloads. Each fromEnvironment() call reads them
    // afresh, so the three expectations can follow one another.
    std::ofstream(dir / ".config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n";
    EXPECT_EQ(net::UserDirectories::fromEnvironment().download, dir / "Fetched");
    download.emplace("XDG_DOWNLOAD_DIR", "/srv/incoming");
    EXPECT_EQ(net::UserDirectories::fromEnvironment().download, fs::path("/srv/incoming"));
}

// ---- transfers with lrzsz -------------------------------------------------------

using test::filesIn;
using test::randomBytes;

// A test writes the board's files, runs call(), then download() or upload(). The callbacks from
// transferOptions() fill progress_ and end_ while drive() pumps, and the test reads them
// afterwards.
class TransferTest : public ::testing::Test {
  protected:
    TransferTest() {
        options_.connect.timeout = 5s;
        fs::create_directories(boardFiles());
        fs::create_directories(downloads());
    }

    // Two levels below "board" so that "../../x" sent from here resolves to board/x, which is
    // still inside the scratch directory.
    fs::path boardFiles() const { return dir_ / "board/deep/er"; }
    fs::path downloads() const { return dir_ / "home/Downloads/vellox/test"; }

    // Calls the test board, run with `args`, through telnetd, and starts it.
    void call(const std::string& args) {
        const fs::path board = test::writeBoardScript(dir_, args);
        server_.emplace(test::startTelnetd(dir_, board));
        line_ =
            net::openLine(net::parseAddress("telnet://127.0.0.1:" + std::to_string(server_->port)),
                          options_, prompter_);
        // The board's script waits for the G, so the byte goes out only once awaitReady has
        // returned.
        test::awaitReady(*line_);
        test::sendAll(*line_, "G");
    }

    // The callbacks capture `this`, so the options must not outlive the fixture. transfer_ and
    // line_ must be set by the time progress is reported.
    TransferOptions transferOptions() {
        TransferOptions options;
        options.onProgress = [this](const TransferProgress& progress) {
            progress_.push_back(progress);
            // cancelAt_ stays set, so later reports past the mark call cancel again.
            if (cancelAt_ && progress.bytes >= *cancelAt_) transfer_->cancel(*line_);
        };
        options.onEnd = [this](const TransferEnd& end) { end_ = end; };
        return options;
    }

    // Waits for the board's start header, then receives until the end.
    void download(const TransferOptions& options) {
        // One detector serves all reads, since the header may be split between two of them.
        ZmodemStartDetector detector;
        std::array<std::uint8_t, 4096> buffer{};
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!transfer_ && std::chrono::steady_clock::now() < until) {
            const std::size_t got = line_->receive(buffer);
            const auto found = detector.feed({buffer.data(), got});
            if (found) {
                transfer_ = ZmodemTransfer::download(downloads(), options);
                // The read that completes the header may already hold transfer data. If 32 bytes
                // came and the header ends at 20, the last 12 go to the transfer, for they will
                // not be received again.
                transfer_->deliver({buffer.data() + found->end, got - found->end});
            } else if (got == 0) {
                // Sleeps up to 50 ms only when nothing came. After a read without a header the
                // loop reads on at once.
                pollfd entry{line_->descriptor(), POLLIN, 0};
                ::poll(&entry, 1, 50);
            }
        }
        // A failed ASSERT leaves only this helper, not the test, which is why the tests check end_
        // themselves before they use it.
        ASSERT_TRUE(transfer_) << "no start header";
        lineEnd_ = drive();
    }

    void upload(const std::vector<fs::path>& files) {
        transfer_ = ZmodemTransfer::upload(files, transferOptions());
        drive();
    }

    // Pumps until the transfer ends; the line's end, if it came.
    std::optional<std::string> drive() {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (!transfer_->ended() && std::chrono::steady_clock::now() < until) {
            // Asked for anew in each round, because the descriptors and the events to wait for can
            // change as the transfer moves on. The 100 ms limit lets pump() run even when nothing
            // is ready.
            std::vector<pollfd> fds = transfer_->pollDescriptors();
            fds.push_back({line_->descriptor(), line_->pollEvents(), 0});
            ::poll(fds.data(), fds.size(), 100);
            // A line that ends is a result here, not a failure: its text is returned and the
            // checks after the loop are skipped.
            try {
                transfer_->pump(*line_);
            } catch (const LineError& error) {
                return error.what();
            }
        }
        EXPECT_TRUE(transfer_->ended()) << "the transfer did not end";
        EXPECT_TRUE(end_) << "no end was reported";
        return std::nullopt;
    }

    // Once its sz or rz has ended, the board answers a byte with AFTER: the
    // call went on. The byte is sent again until then, since an sz that
    // ends flushes what the terminal holds for it.
    void expectTheCallGoesOn() {
        // Bytes that followed the transfer in the same read belong to the call and may already
        // hold AFTER, so they are searched first.
        const std::vector<std::uint8_t> leftover = transfer_->takeLeftover();
        std::string after(leftover.begin(), leftover.end());
        // Twenty rounds of 500 ms give the board about 10 seconds. The text is gathered over the
        // rounds, so an AFTER split between two of them is still found.
        for (int attempt = 0; attempt < 20 && after.find("AFTER") == std::string::npos; ++attempt) {
            test::sendAll(*line_, "N");
            after += test::receiveUntil(*line_, "AFTER", 500ms).bytes;
        }
        EXPECT_NE(after.find("AFTER"), std::string::npos) << after.size() << " bytes came";
    }

    // Members are destroyed in reverse order: the transfer and the line go before the server, and
    // the scratch directory goes last, after what uses its files.
    test::ScratchDir dir_;
    net::CallOptions options_;
    test::ScriptedPrompter prompter_;
    std::optional<test::Server> server_;
    std::unique_ptr<Line> line_;
    std::unique_ptr<ZmodemTransfer> transfer_;
    std::vector<TransferProgress> progress_;
    std::optional<TransferEnd> end_;
    // Byte count at which onProgress cancels; empty means the transfer is left to run.
    std::optional<std::uint64_t> cancelAt_;
    // The text of the LineError that stopped a download; empty when the transfer ended with the
    // line still up.
    std::optional<std::string> lineEnd_;
};

TEST_F(TransferTest, AFileAndIconsLandInTheirFolders) {
    const std::string file = randomBytes(200000);  // every byte value, IAC among them
    std::ofstream(boardFiles() / "FILES.ZIP") << file;
    std::ofstream(boardFiles() / "BUTTON.ICN") << "icon";
    std::ofstream(boardFiles() / "MENU.MSE") << "fields";
    // The user's own file of the same name forces the arriving one to be numbered.
    std::ofstream(downloads() / "FILES.ZIP") << "mine";
    call("--zmodem-send " + boardFiles().string() + " FILES.ZIP BUTTON.ICN MENU.MSE");
    TransferOptions options = transferOptions();
    options.iconFolder = dir_ / "cache/vellox/boards/test";
    // Written in small letters while the board sends MENU.MSE, so the match must ignore case.
    // BUTTON.ICN is not listed and still has to reach the icon folder.
    options.sceneFiles = {"menu.mse"};
    download(options);
    ASSERT_TRUE(end_);
    EXPECT_TRUE(end_->ok) << end_->message;
    EXPECT_EQ(filesIn(downloads()), (std::vector<std::string>{"FILES (1).ZIP", "FILES.ZIP"}));
    EXPECT_EQ(filesIn(*options.iconFolder), (std::vector<std::string>{"BUTTON.ICN", "MENU.MSE"}));
    // Compared inside EXPECT_TRUE so that a mismatch does not print 200000 random bytes.
    EXPECT_TRUE(test::readFile(downloads() / "FILES (1).ZIP") == file) << "the file changed";
    EXPECT_EQ(test::readFile(downloads() / "FILES.ZIP"), "mine");
    EXPECT_EQ(test::readFile(*options.iconFolder / "BUTTON.ICN"), "icon");
    EXPECT_EQ(end_->files.size(), 3U);
    ASSERT_FALSE(progress_.empty());
    EXPECT_EQ(progress_.front().file, "FILES.ZIP");
    EXPECT_EQ(progress_.back().file, "MENU.MSE");
    // "fields" is 6 bytes long, so the last report must show the last file complete.
    EXPECT_EQ(progress_.back().bytes, 6U);
    expectTheCallGoesOn();
}

TEST_F(TransferTest, HostileNamesLandConfinedOrAreRefused) {
    struct Case {
        std::string sent;
        std::vector<std::string> landed;
    };
    const std::vector<Case> cases = {
        {"../../x", {}}, {"/etc/passwd", {}}, {"CON", {}}, {"con.txt", {}}};
    // Gives "../../x" a real file to send; without it the case would pass merely because the board
    // had nothing to offer.
    std::ofstream(dir_ / "board/x") << "outside";
    for (const std::string name : {"CON", "con.txt"})
        std::ofstream(boardFiles() / name) << name;
    const std::string passwd = test::passwdWithoutTemporaryUsers();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.sent);
        // download() looks for a start header only while transfer_ is empty, so the previous
        // case's transfer must go first. A stale end_ would satisfy the check below.
        end_.reset();
        transfer_.reset();
        call("--zmodem-send " + boardFiles().string() + " " + each.sent);
        download(transferOptions());
        ASSERT_TRUE(end_);
        EXPECT_EQ(filesIn(downloads()), each.landed);
        // Either the transfer fails or it lists the name as refused; a plain success with no
        // refusal is the one outcome ruled out.
        EXPECT_FALSE(end_->ok && end_->refused.empty()) << "the name was taken as it was";
        // Closes the line while its server still runs; the next call() replaces the server.
        line_.reset();
    }
    // Lists the whole home tree, folders included, so a file dropped beside the download folder
    // would show up too.
    EXPECT_EQ(filesIn(dir_ / "home"),
              (std::vector<std::string>{"Downloads", "Downloads/vellox", "Downloads/vellox/test"}));
    EXPECT_EQ(test::passwdWithoutTemporaryUsers(), passwd);
}

TEST_F(TransferTest, ADownloadCutOffLeavesNoPartialFile) {
    std::ofstream(boardFiles() / "small.txt") << "complete";
    std::ofstream(boardFiles() / "BIG.BIN") << randomBytes(400000);
    // The cut at 150000 falls inside BIG.BIN, well after the 8 bytes of small.txt.
    call("--zmodem-cut 150000 " + boardFiles().string() + " small.txt BIG.BIN");
    download(transferOptions());
    ASSERT_TRUE(end_);
    EXPECT_FALSE(end_->ok);
    EXPECT_FALSE(end_->message.empty());
    EXPECT_TRUE(lineEnd_) << "the line did not end";
    // The file finished before the cut is kept; the cut one is not.
    EXPECT_EQ(filesIn(downloads()), (std::vector<std::string>{"small.txt"}));
}

TEST_F(TransferTest, PastTheSizeLimitNothingIsKept) {
    std::ofstream(boardFiles() / "small.txt") << "complete";
    std::ofstream(boardFiles() / "BIG.BIN") << randomBytes(300000);
    call("--zmodem-send " + boardFiles().string() + " small.txt BIG.BIN");
    TransferOptions options = transferOptions();
    // small.txt fits the limit and arrives whole, yet it must go as well: passing the limit drops
    // the whole transfer, unlike a cut line, which keeps finished files.
    options.sizeLimit = 100000;
    download(options);
    ASSERT_TRUE(end_);
    EXPECT_FALSE(end_->ok);
    EXPECT_NE(end_->message.find("size limit"), std::string::npos) << end_->message;
    EXPECT_EQ(filesIn(downloads()), std::vector<std::string>{});
    expectTheCallGoesOn();
}

TEST_F(TransferTest, ACancelledDownloadEndsAndTheCallGoesOn) {
    // Large enough that most of it is still unsent when the first report with a byte in it
    // triggers the cancel.
    std::ofstream(boardFiles() / "BIG.BIN") << randomBytes(20'000'000);
    call("--zmodem-send " + boardFiles().string() + " BIG.BIN");
    cancelAt_ = 1;
    download(transferOptions());
    ASSERT_TRUE(end_);
    EXPECT_FALSE(end_->ok);
    EXPECT_NE(end_->message.find("cancelled"), std::string::npos) << end_->message;
    EXPECT_EQ(filesIn(downloads()), std::vector<std::string>{});
    expectTheCallGoesOn();
}

TEST_F(TransferTest, AnUploadReachesTheBoard) {
    const std::string file = randomBytes(150000);
    fs::create_directories(dir_ / "mine");
    std::ofstream(dir_ / "mine/UPLOAD.ZIP") << file;
    std::ofstream(dir_ / "mine/readme.txt") << "hello board";
    call("--zmodem-receive " + boardFiles().string());
    // No start header is awaited on this side: upload() starts the transfer at once, and the files
    // go in the order given, which the first progress report confirms.
    upload({dir_ / "mine/UPLOAD.ZIP", dir_ / "mine/readme.txt"});
    ASSERT_TRUE(end_);
    EXPECT_TRUE(end_->ok) << end_->message;
    EXPECT_TRUE(test::readFile(boardFiles() / "UPLOAD.ZIP") == file) << "the file changed";
    EXPECT_EQ(test::readFile(boardFiles() / "readme.txt"), "hello board");
    ASSERT_FALSE(progress_.empty());
    EXPECT_EQ(progress_.front().file, "UPLOAD.ZIP");
    EXPECT_GT(progress_.front().bytesPerSecond, 0U);
    expectTheCallGoesOn();
}

}  // namespace
}  // namespace vellox
