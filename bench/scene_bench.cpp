// What a picture costs: every example scene interpreted and drawn in-process,
// the same followed by the PNG encoding, and the encoding of a blank screen,
// so the interpreter's share can be told from the unavoidable output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_examples.h"

#include "bench_session.h"
#include "interp/dispatcher.h"
#include "platform/image/png_image.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using bench::BenchSession;

using bench::exampleScenes;
using bench::kExamples;

// The scenes run in a copy of examples/, so the files they write (icons,
// saved screens) stay out of the source tree and nested scenes are found.
void copyExamplesInto(const fs::path& dir) {
    fs::copy(kExamples, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void runExample(BenchSession& bench, const std::string& scene) {
    bench.reset();
    bench.session().source.scenePath = scene;
    runScene(bench.session());
}

void BM_Scene(benchmark::State& state, const std::string& scene) {
    BenchSession bench;
    copyExamplesInto(bench.dir());
    const auto bytes = fs::file_size(kExamples / scene);
    for (auto _ : state)
        runExample(bench, scene);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_SceneToPng(benchmark::State& state, const std::string& scene) {
    BenchSession bench;
    copyExamplesInto(bench.dir());
    const fs::path picture = bench.dir() / "picture.png";
    for (auto _ : state) {
        runExample(bench, scene);
        if (!writeIndexedPng(picture, bench.session().gfx)) state.SkipWithError("PNG not written");
    }
}

void BM_BlankScreenToPng(benchmark::State& state) {
    BenchSession bench;
    const fs::path picture = bench.dir() / "blank.png";
    for (auto _ : state)
        if (!writeIndexedPng(picture, bench.session().gfx)) state.SkipWithError("PNG not written");
}
BENCHMARK(BM_BlankScreenToPng)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
    for (const std::string& scene : exampleScenes()) {
        benchmark::RegisterBenchmark(("BM_Scene/" + scene).c_str(), BM_Scene, scene)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_SceneToPng/" + scene).c_str(), BM_SceneToPng, scene)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace vellox
