// Throughput of the text path: bytes through the interpreter for a text-only
// scene, characters through the text window, and scrolls of a full window.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_session.h"
#include "interp/dispatcher.h"
#include "textwin/text_window.h"

namespace vellox {
namespace {

using bench::BenchSession;

// Lines of coloured ANSI text, as a BBS welcome screen holds them.
std::string ansiTextScene(std::size_t approximateBytes) {
    static const char* const kColours[] = {"\x1b[1;31m", "\x1b[0;32m", "\x1b[1;33m", "\x1b[0;37m"};
    std::string scene;
    for (int line = 0; scene.size() < approximateBytes; ++line) {
        scene += kColours[line % 4];
        scene += "Line ";
        scene += std::to_string(line);
        scene += ": the quick brown fox jumps over the lazy dog, twice over.\r\n";
    }
    return scene;
}

void BM_TextSceneThroughRunScene(benchmark::State& state) {
    BenchSession bench;
    const std::string scene = ansiTextScene(static_cast<std::size_t>(state.range(0)));
    bench.writeScene("TEXT.ANS", scene);
    for (auto _ : state)
        runScene(bench.session());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scene.size()));
}
BENCHMARK(BM_TextSceneThroughRunScene)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

void BM_PutTextChar(benchmark::State& state) {
    BenchSession bench;
    Session& s = bench.session();
    std::uint8_t c = ' ';
    for (auto _ : state) {
        putTextChar(s, c);
        c = c == '~' ? ' ' : static_cast<std::uint8_t>(c + 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutTextChar);

void BM_ScrollFullTextWindow(benchmark::State& state) {
    BenchSession bench;
    Session& s = bench.session();
    for (int i = 0; i < 80 * 43; ++i)
        putTextChar(s, static_cast<std::uint8_t>('A' + i % 26));
    for (auto _ : state)
        scrollTextWindow(s);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollFullTextWindow);

}  // namespace
}  // namespace vellox
