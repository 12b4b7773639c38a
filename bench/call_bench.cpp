// A call against a file: the same bytes drawn as they come over a socket
// (the board's end written by a thread as fast as the socket takes them,
// the call a scripted one that waits for their end) and from a file; the
// time from a key typed in the terminal to its byte at the board's end; and
// a download through the terminal (lrzsz's sz at the board's end, our rz).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "ansi_art.h"
#include "bench_examples.h"
#include "bench_session.h"
#include "call/script.h"
#include "call/transfers.h"
#include "interp/dispatcher.h"
#include "platform/net/descriptor_line.h"
#include "socket_pair.h"

namespace vellox {
namespace {

constexpr std::size_t kFloodBytes = 1U << 20U;
const std::string kEndOfFlood = "\x1b[0m<end of the flood>";

using bench::makeSocketPair;

std::string ansiFlood() {
    return bench::generatedAnsiArt(7, kFloodBytes);
}

// The example scenes one after the other, again and again.
std::string ripFlood() {
    std::string one;
    for (const char* name : {"SHAPES.RIP", "DRAWING.RIP", "BUTTONS.RIP", "TEXT.RIP"}) {
        std::ifstream in(bench::kExamples / name, std::ios::binary);
        one.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string flood;
    while (flood.size() < kFloodBytes)
        flood += one;
    return flood;
}

void drawFromFile(benchmark::State& state, const std::string& bytes) {
    bench::BenchSession bench;
    bench.writeScene("FLOOD.RIP", bytes);
    for (auto _ : state) {
        bench.reset();
        runScene(bench.session());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void writeAll(int fd, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

void drawFromCall(benchmark::State& state, const std::string& bytes) {
    bench::BenchSession bench;
    call::CallScript script;
    script.steps = {{call::CallStep::Kind::WaitFor, kEndOfFlood}};
    const std::string board = bytes + kEndOfFlood;
    for (auto _ : state) {
        bench.reset();
        bench::SocketPair pair = makeSocketPair();
        std::thread writer(writeAll, pair.board.get(), std::cref(board));
        const call::CallOutcome outcome = call::runScriptedCall(
            bench.session(),
            std::make_unique<net::DescriptorLine>(std::move(pair.ours), "raw://bench", true),
            script);
        writer.join();
        if (outcome.exitStatus != 0) state.SkipWithError(outcome.message.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_AnsiFloodFromFile(benchmark::State& state) {
    drawFromFile(state, ansiFlood());
}
void BM_AnsiFloodFromCall(benchmark::State& state) {
    drawFromCall(state, ansiFlood());
}
void BM_RipFloodFromFile(benchmark::State& state) {
    drawFromFile(state, ripFlood());
}
void BM_RipFloodFromCall(benchmark::State& state) {
    drawFromCall(state, ripFlood());
}
BENCHMARK(BM_AnsiFloodFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnsiFloodFromCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RipFloodFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RipFloodFromCall)->Unit(benchmark::kMillisecond);

// A key through the terminal (its bytes, the call's line, the socket) until
// the board's end can read it.
void BM_KeyToSocket(benchmark::State& state) {
    bench::BenchSession bench;
    bench::SocketPair pair = makeSocketPair();
    const int board = pair.board.get();
    call::CallLine line(
        std::make_unique<net::DescriptorLine>(std::move(pair.ours), "raw://bench", true), {});
    call::Terminal terminal(bench.session(), line, [](call::Terminal&) { return true; });
    std::array<char, 16> got{};
    for (auto _ : state) {
        terminal.typeKey('a');
        if (::recv(board, got.data(), got.size(), 0) <= 0) std::abort();
    }
}
BENCHMARK(BM_KeyToSocket);

// sz sends `file` over the board's end of the socket; once it has ended the
// board writes kEndOfFlood.
void sendByZmodem(int board, const std::filesystem::path& file) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(board, STDIN_FILENO);
        ::dup2(board, STDOUT_FILENO);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        ::execlp("sz", "sz", "-b", "-q", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    writeAll(board, kEndOfFlood);
}

// A file of state.range(0) MiB received through the terminal into the
// board's download folder, the screen drawn around it.
void BM_DownloadThroughTheTerminal(benchmark::State& state) {
    bench::BenchSession bench;
    const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20U;
    const std::filesystem::path file = bench.dir() / "FILES.BIN";
    std::string bytes(size, '\0');
    std::uint32_t seed = 1;
    for (char& byte : bytes) {
        seed = seed * 1664525U + 1013904223U;
        byte = static_cast<char>(seed >> 24U);
    }
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    call::CallScript script;
    script.steps = {{call::CallStep::Kind::WaitFor, kEndOfFlood}};
    call::TransferSettings settings{bench.dir() / "downloads", bench.dir() / "icons"};
    for (auto _ : state) {
        bench.reset();
        bench::SocketPair pair = makeSocketPair();
        std::thread board(sendByZmodem, pair.board.get(), std::cref(file));
        call::CallTransfers transfers(settings);
        const call::CallOutcome outcome = call::runScriptedCall(
            bench.session(),
            std::make_unique<net::DescriptorLine>(std::move(pair.ours), "raw://bench", true),
            script, &transfers);
        board.join();
        if (outcome.exitStatus != 0) state.SkipWithError(outcome.message.c_str());
        state.PauseTiming();
        if (std::filesystem::file_size(settings.downloadFolder / "FILES.BIN") != size)
            state.SkipWithError("the file did not arrive whole");
        std::filesystem::remove_all(settings.downloadFolder);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_DownloadThroughTheTerminal)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellox
