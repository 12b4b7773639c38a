// What a thumbnail costs a file manager, less the program's start: each
// example through vellox-thumbnailer's whole path (scratch copy, start-up,
// file loop, scaling, PNG) at the usual sizes, and the scaling of a busy
// screen alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench_examples.h"
#include "thumbnailer.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

using bench::kExamples;

void BM_Thumbnail(benchmark::State& state, const std::string& scene) {
    // The process id in the name keeps two bench processes running at once from writing the same
    // file; the iterations of one process share it.
    const fs::path output = fs::temp_directory_path() /
                            ("vellox-thumbnail-bench-" + std::to_string(::getpid()) + ".png");
    const thumbnail::Options options{static_cast<int>(state.range(0)), (kExamples / scene).string(),
                                     output.string()};
    for (auto _ : state) {
        // A fresh stream each time, so a failure reports only its own run's messages.
        std::ostringstream err;
        if (thumbnail::run(options, VELLOX_DATA_HOME_DIR, err) != thumbnail::kExitOk)
            state.SkipWithError(err.str().c_str());
    }
    // Outside the timed loop; a missing file, as after a failed run, makes remove return false,
    // not throw.
    fs::remove(output);
}

void BM_ScaleByArea(benchmark::State& state) {
    std::vector<std::uint8_t> screen(640 * 350);
    // Neighbours in a row always differ, and each row starts one index further on: row 0 begins 0,
    // 7, 14, 5, row 1 (i = 640) begins 1, 8, 15, 6.
    for (std::size_t i = 0; i < screen.size(); ++i)
        screen[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
    std::array<std::uint32_t, 16> palette{};
    // A grey ramp with three equal low bytes: index 1 gives 0x111111, index 15 gives 0xFFFFFF.
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint32_t>(i * 0x111111);
    const thumbnail::Size size = thumbnail::thumbnailSize(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(thumbnail::scaleByArea(screen, 640, 350, palette, size));
}
BENCHMARK(BM_ScaleByArea)->Arg(128)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// The initialiser registers the benchmarks during static initialisation; the value itself carries
// nothing.
const bool kRegistered = [] {
    for (const char* scene : {"TEXT.RIP", "DRAWING.RIP", "SHAPES.RIP", "COLORS.ANS"})
        benchmark::RegisterBenchmark((std::string("BM_Thumbnail/") + scene).c_str(), BM_Thumbnail,
                                     std::string(scene))
            ->Arg(128)
            ->Arg(256)
            ->Arg(1024)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace vellox
