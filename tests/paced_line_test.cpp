// A call's line at a modem's pace, over a real socket pair: the board's
// bytes held to the clock (also after the line was quiet), the caller's
// keys out at once, the hang-up only after every byte. The call through
// the terminal at a baud rate is in desktop_commands_test.
#include "call/paced_line.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "platform/net/descriptor_line.h"

namespace vellox {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kBaud = 9600;  // 960 bytes a second

class PacedLine : public ::testing::Test {
  protected:
    PacedLine() {
        std::array<int, 2> fds{};
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds.data()), 0);
        board_ = net::UniqueFd(fds[0]);
        line_ = std::make_unique<call::PacedLine>(
            std::make_unique<net::DescriptorLine>(net::UniqueFd(fds[1]), "pair", true), kBaud);
    }

    void boardWrites(std::size_t count) {
        const std::string bytes(count, 'x');
        ASSERT_EQ(::write(board_.get(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    // Receives as the terminal does, polling the line a slice at a time,
    // until `count` bytes have come; the seconds that took.
    double receive(std::size_t count) {
        const auto start = Clock::now();
        std::array<std::uint8_t, 4096> into{};
        std::size_t received = 0;
        while (received < count && Clock::now() - start < 20s) {
            received += line_->receive(into);
            pollfd entry{line_->descriptor(), line_->pollEvents(), 0};
            ::poll(&entry, 1, 10);
        }
        EXPECT_EQ(received, count);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    net::UniqueFd board_;
    std::unique_ptr<Line> line_;
};

// A quiet line saves up no time: what the board sends after it comes at
// the line's pace again, not at once.
TEST_F(PacedLine, BytesAfterAQuietSpellComeAtThePaceAgain) {
    boardWrites(10);
    receive(10);
    std::this_thread::sleep_for(500ms);
    boardWrites(960);
    EXPECT_GE(receive(960), 0.9);
}

TEST_F(PacedLine, KeysGoOutAtOnceWhileTheBoardsBytesAreHeld) {
    boardWrites(960);
    std::array<std::uint8_t, 4096> into{};
    const std::size_t before = line_->receive(into);
    const std::string key = "hello";
    line_->send(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
    pollfd entry{board_.get(), POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 1000), 1);
    std::array<char, 16> got{};
    EXPECT_EQ(std::string(got.data(),
                          static_cast<std::size_t>(::read(board_.get(), got.data(), got.size()))),
              key);
    EXPECT_LT(before + line_->receive(into), 100u) << "the board's bytes were not held";
}

// The board hangs up right after writing: its bytes still come at the
// line's pace, then the end.
TEST_F(PacedLine, TheHangUpComesAfterEveryByteTheBoardSent) {
    boardWrites(96);
    board_ = net::UniqueFd();
    const auto start = Clock::now();
    std::array<std::uint8_t, 4096> into{};
    std::size_t received = 0;
    EXPECT_THROW(
        for (;;) {
            received += line_->receive(into);
            ASSERT_LT(Clock::now() - start, 10s);
            std::this_thread::sleep_for(10ms);
        },
        LineError);
    EXPECT_EQ(received, 96u);
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), 0.09);
}

// A file transfer takes the line at its own speed: what was held, then the
// rest, at once; after it the pace starts afresh.
TEST_F(PacedLine, AFileTransferIsNotPaced) {
    auto& paced = static_cast<call::PacedLine&>(*line_);
    boardWrites(960);
    std::array<std::uint8_t, 4096> into{};
    const std::size_t first = line_->receive(into);
    paced.setPaced(false);
    boardWrites(2000);
    EXPECT_LT(receive(960 + 2000 - first), 0.5);
    paced.setPaced(true);
    boardWrites(960);
    EXPECT_GE(receive(960), 0.9);
}

}  // namespace
}  // namespace vellox
