// The line that takes downloads with our own receiver (the web page's),
// against Debian's sz run by the test board behind telnetd.
#include "platform/zmodem_line.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/net/address.h"
#include "platform/net/connect.h"
#include "support/call_servers.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// No board sends it: a receive that runs its full time.
const std::string kNever = "\x01\x02 never sent";

std::string randomBytes(std::size_t count) {
    std::mt19937 engine(7);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(engine() & 0xFF);
    return bytes;
}

class ZmodemLineTest : public ::testing::Test {
  protected:
    // Calls the board run with `args` and waits for its READY, then starts
    // its transfer.
    void call(const std::string& args) {
        server_.emplace(test::startTelnetd(dir_, test::writeBoardScript(dir_, args)));
        std::unique_ptr<Line> telnet =
            net::openLine(net::parseAddress("telnet://127.0.0.1:" + std::to_string(server_->port)),
                          options_, prompter_);
        test::awaitReady(*telnet);
        ZmodemLine::Handlers handlers;
        handlers.onStart = [this] { ++starts_; };
        handlers.onFile = [this](zmodem::ReceivedFile file) { files_.push_back(std::move(file)); };
        handlers.onEnd = [this](bool ok, const std::string& message) {
            ended_ = ok ? "" : message;
        };
        line_.emplace(std::move(telnet), std::move(handlers));
        test::sendAll(*line_, "G");
    }

    // Receives as the terminal does until the download has ended.
    void receiveDownload() {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (!ended_ && std::chrono::steady_clock::now() < until) {
            const test::Received got = test::receiveUntil(*line_, kNever, 50ms);
            ASSERT_FALSE(got.ended) << *got.ended;
        }
    }

    fs::path boardFiles() {
        fs::create_directories(dir_ / "board");
        return dir_ / "board";
    }

    test::ScratchDir dir_;
    net::CallOptions options_;
    test::ScriptedPrompter prompter_;
    std::optional<test::Server> server_;
    std::optional<ZmodemLine> line_;
    int starts_ = 0;
    std::vector<zmodem::ReceivedFile> files_;
    std::optional<std::string> ended_;  // "" when it ended well
};

TEST_F(ZmodemLineTest, TakesTheBoardsFilesAndPassesWhatFollows) {
    const std::string icon = randomBytes(3000);  // every byte value, IAC among them
    const std::string notes = randomBytes(100000);
    std::ofstream(boardFiles() / "BUTTON.ICN", std::ios::binary) << icon;
    std::ofstream(boardFiles() / "NOTES.TXT", std::ios::binary) << notes;
    call("--zmodem-send " + boardFiles().string() + " BUTTON.ICN NOTES.TXT");
    receiveDownload();
    ASSERT_TRUE(ended_) << "the download did not end";
    EXPECT_EQ(*ended_, "");
    EXPECT_EQ(starts_, 1);
    ASSERT_EQ(files_.size(), 2U);
    EXPECT_EQ(files_[0].name, "BUTTON.ICN");
    EXPECT_TRUE(std::string(files_[0].bytes.begin(), files_[0].bytes.end()) == icon);
    EXPECT_EQ(files_[1].name, "NOTES.TXT");
    EXPECT_TRUE(std::string(files_[1].bytes.begin(), files_[1].bytes.end()) == notes);
    EXPECT_FALSE(line_->downloading());
    // The board goes on, and what it says reaches the terminal.
    std::string after;
    for (int attempt = 0; attempt < 20 && after.find("AFTER 0") == std::string::npos; ++attempt) {
        test::sendAll(*line_, "N");
        after += test::receiveUntil(*line_, "AFTER 0", 500ms).bytes;
    }
    EXPECT_NE(after.find("AFTER 0"), std::string::npos) << after;
}

// A board that hangs up in the middle of a file: the download ends with
// why, the line's end reaches the terminal, and nothing half-done is given.
TEST_F(ZmodemLineTest, ABoardThatHangsUpMidwayEndsTheDownload) {
    std::ofstream(boardFiles() / "BIG.BIN", std::ios::binary) << randomBytes(300000);
    call("--zmodem-cut 50000 " + boardFiles().string() + " BIG.BIN");
    test::Received got;
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!got.ended && std::chrono::steady_clock::now() < until)
        got = test::receiveUntil(*line_, kNever, 100ms);
    EXPECT_TRUE(got.ended) << "the line did not end";
    ASSERT_TRUE(ended_) << "the download did not end";
    EXPECT_NE(*ended_, "");
    EXPECT_TRUE(files_.empty());
}

// Esc during a download cancels it (the board's sender is told) and keeps
// nothing of it; the board's bytes after it reach the terminal.
TEST_F(ZmodemLineTest, EscCancelsTheDownloadAndTheCallGoesOn) {
    std::ofstream(boardFiles() / "BIG.BIN", std::ios::binary) << randomBytes(40'000'000);
    call("--zmodem-send " + boardFiles().string() + " BIG.BIN");
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!line_->downloading() && std::chrono::steady_clock::now() < until)
        test::receiveUntil(*line_, kNever, 20ms);
    ASSERT_TRUE(line_->downloading());
    test::sendAll(*line_, "\x1b");
    while (!ended_ && std::chrono::steady_clock::now() < until)
        ASSERT_FALSE(test::receiveUntil(*line_, kNever, 50ms).ended);
    ASSERT_TRUE(ended_) << "the download did not end";
    EXPECT_NE(*ended_, "");
    EXPECT_TRUE(files_.empty());
    std::string after;
    for (int attempt = 0; attempt < 20 && after.find("AFTER") == std::string::npos; ++attempt) {
        test::sendAll(*line_, "N");
        after += test::receiveUntil(*line_, "AFTER", 500ms).bytes;
    }
    EXPECT_NE(after.find("AFTER"), std::string::npos) << after;
}

}  // namespace
}  // namespace vellox
