// The transports' own cost: bytes a second decoded from a socket (raw, and
// telnet with its IAC doubling), and the time a key's byte takes from
// send() to the other end. The other end is a local socket pair, so what is
// measured is our code and libtelnet, not a network.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/descriptor_line.h"
#include "platform/net/telnet_line.h"
#include "socket_pair.h"

namespace vellox {
namespace {

using bench::makeSocketPair;

// 64 KiB of every byte value in turn, IAC doubled when `telnet`.
std::vector<std::uint8_t> boardBytes(bool telnet) {
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < 64U * 1024U) {
        for (int value = 0; value < 256; ++value) {
            bytes.push_back(static_cast<std::uint8_t>(value));
            if (telnet && value == 0xff) bytes.push_back(0xff);
        }
    }
    return bytes;
}

void drain(int fd) {
    std::array<char, 4096> sink{};
    while (::recv(fd, sink.data(), sink.size(), MSG_DONTWAIT) > 0) {
    }
}

template <bool kTelnet>
void receiveThroughput(benchmark::State& state) {
    bench::SocketPair pair = makeSocketPair();
    const int board = pair.board.get();
    std::unique_ptr<Line> line;
    if (kTelnet) {
        line = std::make_unique<net::TelnetLine>(std::move(pair.ours), "telnet://bench");
    } else {
        line = std::make_unique<net::DescriptorLine>(std::move(pair.ours), "raw://bench", true);
    }
    drain(board);
    const std::vector<std::uint8_t> chunk = boardBytes(kTelnet);
    std::array<std::uint8_t, 8192> into{};
    std::size_t decoded = 0;
    for (auto _ : state) {
        std::size_t written = 0;
        while (written < chunk.size()) {
            const ssize_t n =
                ::send(board, chunk.data() + written, chunk.size() - written, MSG_DONTWAIT);
            if (n > 0) written += static_cast<std::size_t>(n);
            for (std::size_t got; (got = line->receive(into)) > 0;)
                decoded += got;
        }
        for (std::size_t got; (got = line->receive(into)) > 0;)
            decoded += got;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(decoded));
}

void BM_RawReceive(benchmark::State& state) {
    receiveThroughput<false>(state);
}
void BM_TelnetReceive(benchmark::State& state) {
    receiveThroughput<true>(state);
}
BENCHMARK(BM_RawReceive);
BENCHMARK(BM_TelnetReceive);

// A key sent over telnet until its byte can be read at the board's end.
void BM_TelnetKeyToSocket(benchmark::State& state) {
    bench::SocketPair pair = makeSocketPair();
    const int board = pair.board.get();
    net::TelnetLine line(std::move(pair.ours), "telnet://bench");
    drain(board);
    const std::array<std::uint8_t, 1> key{'a'};
    std::array<char, 16> got{};
    for (auto _ : state) {
        line.send(key);
        if (::recv(board, got.data(), got.size(), 0) <= 0) std::abort();
    }
}
BENCHMARK(BM_TelnetKeyToSocket);

}  // namespace
}  // namespace vellox
