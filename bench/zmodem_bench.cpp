// The ZMODEM receiver's own cost: bytes a second of a whole session taken
// in (a 4 MiB file of random bytes in CRC-32 and CRC-16 frames, every control
// character escaped), at the subpacket lengths senders use. The frames are
// made once; each iteration receives them into a fresh receiver.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/zmodem_receiver.h"
#include "support/zmodem_frames.h"

namespace vellox {
namespace {

using test::ZmodemFrames;

constexpr std::size_t kFileSize = 4U << 20;

std::vector<std::uint8_t> session(bool wide, std::size_t subpacket) {
    std::mt19937 random(1);
    std::vector<std::uint8_t> data(kFileSize);
    for (auto& byte : data)
        byte = static_cast<std::uint8_t>(random());
    ZmodemFrames frames(wide);
    frames.requestInit().file("bench.bin", data.size()).header(ZmodemFrames::Data, 0);
    for (std::size_t at = 0; at < data.size(); at += subpacket) {
        const bool last = at + subpacket >= data.size();
        frames.subpacket({data.begin() + at, data.begin() + std::min(at + subpacket, data.size())},
                         last ? ZmodemFrames::CrcE : ZmodemFrames::CrcG);
    }
    frames.header(ZmodemFrames::Eof, data.size()).header(ZmodemFrames::Fin, 0).raw("OO");
    return frames.bytes();
}

void receiveSession(benchmark::State& state) {
    const bool wide = state.range(0) != 0;
    const std::vector<std::uint8_t> bytes = session(wide, static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        zmodem::Receiver receiver;
        receiver.receive(bytes);
        auto files = receiver.takeFinished();
        if (files.size() != 1 || files[0].bytes.size() != kFileSize || !receiver.ok()) {
            state.SkipWithError("the session was not received whole");
            break;
        }
        benchmark::DoNotOptimize(files);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
    state.counters["line_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(receiveSession)
    ->ArgNames({"crc32", "subpacket"})
    ->ArgsProduct({{1, 0}, {1024, 8192}})
    ->Unit(benchmark::kMillisecond);

// The check alone over the same amount, for comparison.
void crc32Alone(benchmark::State& state) {
    const std::vector<std::uint8_t> data(kFileSize, 0x5a);
    for (auto _ : state)
        benchmark::DoNotOptimize(zmodem::crc32(data));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(crc32Alone)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellox
