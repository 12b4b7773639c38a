// Throughput of the text path: bytes through the interpreter for a text-only
// scene, characters through the text window, and scrolls of a full window.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "draw/reset.h"
#include "interp/dispatcher.h"
#include "platform/headless/headless_host.h"
#include "session/session.h"
#include "textwin/text_window.h"

namespace vellox {
namespace {

std::filesystem::path makeBenchDir() {
    auto dir =
        std::filesystem::temp_directory_path() / ("vellox-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A session started the way the viewer starts one, in its own temporary
// directory.
class BenchSession {
  public:
    BenchSession()
        : dir_(makeBenchDir()), session_(host_, dos::FileSystem(VELLOX_DATA_HOME_DIR, dir_)) {
        const dos::FileSystem& files = session_.files;
        session_.gfx.initgraph([&files](std::string_view name) {
            return files.readFile(std::string("\\duravov\\fonts\\") + std::string(name));
        });
        session_.gfx.setbkcolor(0);
        session_.gfx.setcolor(0);
        resetWindows(session_, true);
    }
    ~BenchSession() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    Session& session() { return session_; }

    void writeScene(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary).write(bytes.data(), bytes.size());
        session_.source.scenePath = name;
    }

  private:
    std::filesystem::path dir_;
    HeadlessHost host_;
    Session session_;
};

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
