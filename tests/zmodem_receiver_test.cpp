// The ZMODEM receiver against Debian's sz (lrzsz) on a socket pair, the test
// pumping bytes both ways and keeping the clock; and against frames built
// here for what sz never sends (rubout escapes, overlong subpackets, a
// refused command).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/zmodem_receiver.h"
#include "support/call_servers.h"
#include "support/test_name.h"
#include "support/zmodem_frames.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using zmodem::ReceivedFile;
using zmodem::Receiver;

constexpr std::uint8_t kDle = 0x18;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes everyByteValue(int times) {
    Bytes bytes;
    for (int i = 0; i < times * 256; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
}

Bytes randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// The hex headers the receiver sent, as (type, value) in order.
std::vector<std::pair<int, std::uint32_t>> headersIn(const Bytes& sent) {
    std::vector<std::pair<int, std::uint32_t>> headers;
    const std::string text(sent.begin(), sent.end());
    const std::string start = "**\030B";
    for (auto at = text.find(start); at != std::string::npos && at + 14 <= text.size();
         at = text.find(start, at + 1)) {
        const std::uint64_t raw = std::stoull(text.substr(at + 4, 10), nullptr, 16);
        const auto byte = [raw](int i) {
            return static_cast<std::uint32_t>(raw >> (32 - 8 * i)) & 0xff;
        };
        headers.emplace_back(static_cast<int>(raw >> 32),
                             byte(1) | byte(2) << 8 | byte(3) << 16 | byte(4) << 24);
    }
    return headers;
}

// ---- sz as the real sender -------------------------------------------------

// A program on one end of a socket pair (its stdin and stdout), ended with
// the object.
class Sender {
  public:
    explicit Sender(const std::vector<std::string>& argv) {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(ends[1], 0);
            ::dup2(ends[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            test::execute(argv);
        }
        ::close(ends[1]);
        fd_ = ends[0];
    }
    ~Sender() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(fd_);
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    int fd() const { return fd_; }
    void signal(int number) { ::kill(pid_, number); }
    // The exit status, or -1 when the program has not ended within 5 s.
    int wait() {
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

struct Pumped {
    std::vector<ReceivedFile> files;
    Bytes sent;  // everything the receiver said
    Bytes leftover;
    std::optional<zmodem::ReceiverProgress> progress;  // the furthest seen
};

// Sees each chunk from the sender before the receiver does, with the count
// of bytes that came before it.
using Tap = std::function<void(std::uint64_t before, Bytes& chunk)>;

void sendAllTo(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;  // the sender is gone
        done += static_cast<std::size_t>(n);
    }
}

// Runs the session until the receiver ends it (or 30 s pass), then reads
// what the sender still says until it closes the line. A line quiet for
// 200 ms counts as the receiver's time-out.
Pumped pump(Sender& sender, Receiver& receiver, const Tap& tap = {}) {
    Pumped result;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    bool open = true;
    std::uint64_t count = 0;
    Bytes chunk(65536);
    const auto flush = [&] {
        const Bytes out = receiver.takeOutgoing();
        result.sent.insert(result.sent.end(), out.begin(), out.end());
        if (open) sendAllTo(sender.fd(), out);
    };
    while (std::chrono::steady_clock::now() < deadline) {
        flush();
        const bool ended = receiver.ended();
        pollfd poll{sender.fd(), POLLIN, 0};
        if (!open || ::poll(&poll, 1, 200) == 0) {
            if (ended) break;
            if (!open) std::this_thread::sleep_for(200ms);
            receiver.timedOut();
            continue;
        }
        const ssize_t n = ::read(sender.fd(), chunk.data(), chunk.size());
        if (n <= 0) {
            open = false;
            continue;
        }
        Bytes got(chunk.begin(), chunk.begin() + n);
        if (tap) tap(count, got);
        count += got.size();
        receiver.receive(got);
        for (auto& file : receiver.takeFinished())
            result.files.push_back(std::move(file));
        if (const auto now = receiver.progress();
            now && (!result.progress || now->bytes > result.progress->bytes))
            result.progress = now;
        const Bytes left = receiver.takeLeftover();
        result.leftover.insert(result.leftover.end(), left.begin(), left.end());
    }
    return result;
}

class ZmodemWithSz : public ::testing::Test {
  protected:
    // A file in the scratch folder; its path.
    std::string file(const std::string& name, const Bytes& bytes) {
        writeFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }
    test::ScratchDir dir_;
};

struct Mode {
    std::string name;
    std::vector<std::string> options;
    bool acknowledged = false;  // subpackets that want a ZACK (ZCRCQ)
};

class ZmodemModes : public ZmodemWithSz, public ::testing::WithParamInterface<Mode> {};

// Two files in one session, one of them every byte value over and over (the
// escapes), in each of sz's framings.
TEST_P(ZmodemModes, TwoFilesArriveWhole) {
    const Bytes all = everyByteValue(64);
    const Bytes noise = randomBytes(40'000, 7);
    std::vector<std::string> argv{"sz", "-q"};
    argv.insert(argv.end(), GetParam().options.begin(), GetParam().options.end());
    argv.push_back(file("ALL.BIN", all));
    argv.push_back(file("noise.dat", noise));
    Sender sender(argv);
    Receiver receiver;
    const Pumped pumped = pump(sender, receiver);
    ASSERT_TRUE(receiver.ended());
    EXPECT_TRUE(receiver.ok()) << receiver.message();
    EXPECT_EQ(receiver.message(), "");
    ASSERT_EQ(pumped.files.size(), 2u);
    EXPECT_EQ(pumped.files[0].name, "ALL.BIN");
    EXPECT_TRUE(pumped.files[0].bytes == all);
    EXPECT_EQ(pumped.files[1].name, "noise.dat");
    EXPECT_TRUE(pumped.files[1].bytes == noise);
    EXPECT_TRUE(pumped.leftover.empty());
    EXPECT_EQ(sender.wait(), 0);
    // Acknowledged subpackets were acknowledged, at their ends.
    const auto headers = headersIn(pumped.sent);
    const auto acks = std::count_if(headers.begin(), headers.end(), [](const auto& header) {
        return header.first == 3 && header.second > 0 && header.second % 1024 == 0;
    });
    EXPECT_EQ(acks > 0, GetParam().acknowledged);
}

INSTANTIATE_TEST_SUITE_P(Framings, ZmodemModes,
                         ::testing::Values(Mode{"crc32", {}}, Mode{"escape_controls", {"-e"}},
                                           Mode{"crc16", {"--16-bit-crc"}},
                                           // A ZCRCQ subpacket every quarter window.
                                           Mode{"window", {"--windowsize", "4096"}, true},
                                           Mode{"blocks_8k", {"--start-8k"}}),
                         [](const auto& info) { return test::testNameOf(info.param.name); });

TEST_F(ZmodemWithSz, WhatFollowsTheSessionIsLeftOver) {
    const std::string path = file("hello.txt", bytesOf("Hello, board!\r\n"));
    Sender sender({"sh", "-c", "sz -q \"$0\" && printf 'C:\\\\>'", path});
    Receiver receiver;
    const Pumped pumped = pump(sender, receiver);
    ASSERT_TRUE(receiver.ok()) << receiver.message();
    ASSERT_EQ(pumped.files.size(), 1u);
    EXPECT_EQ(pumped.files[0].name, "hello.txt");
    EXPECT_EQ(std::string(pumped.files[0].bytes.begin(), pumped.files[0].bytes.end()),
              "Hello, board!\r\n");
    EXPECT_EQ(std::string(pumped.leftover.begin(), pumped.leftover.end()), "C:\\>");
    // The receiver answered the closing ZFIN.
    ASSERT_FALSE(headersIn(pumped.sent).empty());
    EXPECT_EQ(headersIn(pumped.sent).back().first, 8);
}

TEST_F(ZmodemWithSz, AFileOverTheSizeBoundIsSkipped) {
    Sender sender({"sz", "-q", file("a.txt", randomBytes(100, 1)),
                   file("big.bin", randomBytes(20'000, 2)), file("c.txt", randomBytes(200, 3))});
    Receiver receiver(10'000);
    const Pumped pumped = pump(sender, receiver);
    EXPECT_TRUE(receiver.ok());
    ASSERT_EQ(pumped.files.size(), 2u);
    EXPECT_EQ(pumped.files[0].name, "a.txt");
    EXPECT_EQ(pumped.files[1].name, "c.txt");
    EXPECT_TRUE(pumped.files[1].bytes == randomBytes(200, 3));
    EXPECT_NE(receiver.message().find("big.bin"), std::string::npos) << receiver.message();
}

TEST_F(ZmodemWithSz, OneCorruptedByteIsSentAgain) {
    const Bytes data = randomBytes(60'000, 11);
    Sender sender({"sz", "-q", file("data.bin", data)});
    Receiver receiver;
    const Pumped pumped = pump(sender, receiver, [](std::uint64_t before, Bytes& chunk) {
        constexpr std::uint64_t kAt = 20'000;
        if (before <= kAt && kAt < before + chunk.size()) chunk[kAt - before] ^= 0x20;
    });
    EXPECT_TRUE(receiver.ok()) << receiver.message();
    ASSERT_EQ(pumped.files.size(), 1u);
    EXPECT_TRUE(pumped.files[0].bytes == data);
    // One ZRPOS asked for the data again, from a good offset short of the
    // damage.
    std::vector<std::uint32_t> again;
    for (const auto& [type, value] : headersIn(pumped.sent))
        if (type == 9 && value > 0) again.push_back(value);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_LT(again[0], 20'000u);
}

TEST_F(ZmodemWithSz, ASenderThatDiesMidFileEndsTheSession) {
    struct Case {
        std::string name;
        int signal;
        std::string message;
    };
    const std::vector<Case> cases{
        {"killed", SIGKILL, "the sender stopped answering"},
        // sz sends the abort sequence as it goes.
        {"terminated", SIGTERM, "the sender cancelled the transfer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sender sender({"sz", "-q", file("big.bin", randomBytes(4'000'000, 5))});
        Receiver receiver;
        bool signalled = false;
        const Pumped pumped = pump(sender, receiver, [&](std::uint64_t before, Bytes&) {
            if (before > 100'000 && !signalled) {
                sender.signal(c.signal);
                signalled = true;
            }
        });
        EXPECT_TRUE(receiver.ended());
        EXPECT_FALSE(receiver.ok());
        EXPECT_EQ(receiver.message(), c.message);
        EXPECT_TRUE(pumped.files.empty());
        EXPECT_TRUE(pumped.progress && pumped.progress->file == "big.bin" &&
                    pumped.progress->size == 4'000'000 && pumped.progress->bytes > 0);
        EXPECT_FALSE(receiver.progress());
        // (What sz still had buffered when it was terminated follows its
        // abort sequence: that is the board's to show.)
        if (c.signal == SIGKILL) {
            EXPECT_TRUE(pumped.leftover.empty());
        }
    }
}

TEST_F(ZmodemWithSz, CancellingStopsTheSender) {
    Sender sender({"sz", "-q", file("big.bin", randomBytes(4'000'000, 6))});
    Receiver receiver;
    const Pumped pumped = pump(sender, receiver, [&](std::uint64_t before, Bytes&) {
        if (before > 100'000) receiver.cancel();
    });
    EXPECT_TRUE(receiver.ended());
    EXPECT_FALSE(receiver.ok());
    EXPECT_TRUE(pumped.files.empty());
    EXPECT_NE(sender.wait(), 0);
}

// ---- frames made here ------------------------------------------------------

using Frames = test::ZmodemFrames;

TEST(ZmodemCrc, CheckValues) {
    const Bytes text = bytesOf("123456789");
    EXPECT_EQ(zmodem::crc16(text), 0x31C3);
    EXPECT_EQ(zmodem::crc32(text), 0xCBF43926u);
    // Continued over two calls as over one.
    EXPECT_EQ(zmodem::crc32(std::span(text).subspan(4), zmodem::crc32(std::span(text).first(4))),
              0xCBF43926u);
}

TEST(ZmodemFrames, EscapesRuboutsAndFlowControlDecode) {
    const Bytes data{0x7f, 0xff, 0x98, 0x18, 0x11, 0x93, 0x0d, 0x8d, 'A', 0x00};
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "CRC-32" : "CRC-16");
        Frames frames(wide);
        frames.requestInit().file("x.bin", data.size());
        // An XON and an XOFF slipped in by the line belong to the line.
        frames.header(Frames::Data, 0).raw("\x11").subpacket(data, Frames::CrcE).raw("\x13");
        frames.header(Frames::Eof, data.size()).header(Frames::Fin, 0).raw("OOC:\\>");
        Receiver receiver;
        receiver.receive(frames.bytes());
        EXPECT_TRUE(receiver.ended());
        EXPECT_TRUE(receiver.ok()) << receiver.message();
        const auto files = receiver.takeFinished();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].name, "x.bin");
        EXPECT_TRUE(files[0].bytes == data);
        EXPECT_EQ(receiver.takeLeftover(), bytesOf("C:\\>"));
    }
}

TEST(ZmodemFrames, ASubpacketPastTheBoundIsRefused) {
    Frames frames(true);
    frames.requestInit().file("x.bin", 8192);
    // One byte too many before the end: the receiver stops reading it and
    // asks for the data again.
    frames.header(Frames::Data, 0).raw(std::string(Receiver::kMaxSubpacket + 1, 'x'));
    Receiver receiver;
    receiver.receive(frames.bytes());
    const auto headers = headersIn(receiver.takeOutgoing());
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(headers.back(), std::make_pair(9, 0u));  // ZRPOS 0
    // Exactly the bound is taken.
    Frames again(true);
    again.header(Frames::Data, 0).subpacket(Bytes(Receiver::kMaxSubpacket, 'y'), Frames::CrcE);
    again.header(Frames::Eof, 8192);
    receiver.receive(again.bytes());
    const auto files = receiver.takeFinished();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].bytes.size(), Receiver::kMaxSubpacket);
}

// A file announced without a size is held to the bound by its data: up to
// the last byte of the bound it is taken, one byte more and it is skipped.
TEST(ZmodemFrames, DataPastTheSizeBoundSkipsTheFile) {
    for (const std::uint64_t limit : {200u, 199u}) {
        SCOPED_TRACE(limit);
        Frames frames(true);
        frames.requestInit().file("x.bin", 0).header(Frames::Data, 0);
        frames.subpacket(Bytes(150, 'a'), Frames::CrcG).subpacket(Bytes(50, 'b'), Frames::CrcE);
        frames.header(Frames::Eof, 200).header(Frames::Fin, 0).raw("OO");
        Receiver receiver(limit);
        receiver.receive(frames.bytes());
        EXPECT_TRUE(receiver.ok());
        const bool fits = limit == 200;
        EXPECT_EQ(receiver.takeFinished().size(), fits ? 1u : 0u);
        EXPECT_EQ(receiver.message().empty(), fits) << receiver.message();
        const auto headers = headersIn(receiver.takeOutgoing());
        EXPECT_EQ(std::count_if(headers.begin(), headers.end(),
                                [](const auto& header) { return header.first == 5; }),
                  fits ? 0 : 1);  // ZSKIP
    }
}

TEST(ZmodemFrames, GarbledFramesAreAskedForAgain) {
    Frames frames(false);
    frames.requestInit().file("x.bin", 3);
    // The file information with a byte changed after its check was made.
    Bytes bytes = frames.bytes();
    *std::search(bytes.begin(), bytes.end(), std::begin("x.bin"), std::end("x.bin") - 1) = 'y';
    Receiver receiver;
    receiver.receive(bytes);
    const auto headers = headersIn(receiver.takeOutgoing());
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0], std::make_pair(1, 0x23000000u));  // ZRINIT: CANFDX|CANOVIO|CANFC32
    EXPECT_EQ(headers[1].first, 6);                         // ZNAK
    EXPECT_FALSE(receiver.progress());
    EXPECT_FALSE(receiver.ended());
}

TEST(ZmodemFrames, TheSendersAbortAndRefusedCommandsEndTheSession) {
    Frames aborted(true);
    aborted.requestInit().file("x.bin", 100);
    aborted.header(Frames::Data, 0).raw("partial data");
    aborted.raw(std::string(10, '\x18') + std::string(10, '\b') + "C:\\>");
    Frames command(true);
    command.requestInit().header(Frames::Command, 0).subpacket(bytesOf("rm -rf /"), Frames::CrcW);
    const std::vector<std::pair<Frames, std::string>> cases{
        {aborted, "the sender cancelled the transfer"},
        {command, "the sender asked to run a command, which is refused"},
    };
    for (const auto& [frames, message] : cases) {
        SCOPED_TRACE(message);
        Receiver receiver;
        receiver.receive(frames.bytes());
        EXPECT_TRUE(receiver.ended());
        EXPECT_FALSE(receiver.ok());
        EXPECT_EQ(receiver.message(), message);
        EXPECT_TRUE(receiver.takeFinished().empty());
        EXPECT_FALSE(receiver.progress());
    }
    Receiver receiver;
    receiver.receive(aborted.bytes());
    EXPECT_EQ(receiver.takeLeftover(), bytesOf("C:\\>"));
}

TEST(ZmodemFrames, QuietLinesRepeatTheLastWordThenGiveUp) {
    Receiver receiver;
    receiver.timedOut();
    EXPECT_EQ(headersIn(receiver.takeOutgoing()),
              (std::vector<std::pair<int, std::uint32_t>>{{1, 0x23000000u}}));
    Frames frames(true);
    frames.requestInit().file("x.bin", 100);
    frames.header(Frames::Data, 0).subpacket(Bytes(40, 'z'), Frames::CrcG);  // ZCRCG: more to come
    receiver.receive(frames.bytes());
    receiver.takeOutgoing();
    for (int i = 0; i < Receiver::kMaxTimeouts; ++i) {
        receiver.timedOut();
        EXPECT_EQ(headersIn(receiver.takeOutgoing()),
                  (std::vector<std::pair<int, std::uint32_t>>{{9, 40u}}));  // ZRPOS 40
    }
    EXPECT_FALSE(receiver.ended());
    receiver.timedOut();
    EXPECT_TRUE(receiver.ended());
    EXPECT_FALSE(receiver.ok());
    const Bytes out = receiver.takeOutgoing();
    EXPECT_EQ(std::count(out.begin(), out.end(), kDle), 8);
}

}  // namespace
}  // namespace vellox
