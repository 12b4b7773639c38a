// PNG encoding of rendered pictures: each row filter and zlib level on the
// examples and on generated ANSI art, reporting the time and, as counters,
// the bytes written (the choice in PngEncoding's defaults comes from here).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ansi_art.h"
#include "bench_session.h"
#include "interp/dispatcher.h"
#include "platform/image/png_image.h"

namespace vellox {
namespace {

// Runs each scene of one set in its own session and returns the resulting screens as pictures.
// Callers do this before their timed loop, so interpreting and drawing stay out of the encoder's
// figures.
std::vector<IndexedPicture> renderedPictures(bool examples) {
    std::vector<IndexedPicture> pictures;
    std::vector<std::string> scenes;
    if (examples) {
        // Takes the entries without looking at their extensions and in whatever order the
        // directory gives them. The order does not matter, because the benchmarks report only
        // totals over the whole set.
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(VELLOX_SOURCE_DIR) / "examples")) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            scenes.push_back(bytes.str());
        }
    } else {
        // Fixed seeds keep the set the same from run to run. The sizes asked for grow from 4096 +
        // 640 = 4736 bytes to 4096 + 12 * 640 = 11776; the generator finishes its last line, so a
        // scene can end slightly longer.
        for (std::uint32_t seed = 1; seed <= 12; ++seed)
            scenes.push_back(bench::generatedAnsiArt(seed, 4096 + seed * 640));
    }
    for (const std::string& scene : scenes) {
        // A new session for each scene keeps colours, cursor and screen contents from leaking into
        // the next picture. writeScene also sets the scene path, so it has to come before
        // runScene.
        bench::BenchSession bench;
        bench.writeScene("SCENE.RIP", scene);
        runScene(bench.session());
        pictures.push_back(pictureOf(bench.session().gfx));
    }
    return pictures;
}

void encodeAll(benchmark::State& state, bool examples) {
    // The library calls this function many times, for each filter and level and while it settles
    // the iteration count. Being static, both sets are rendered once, on the first call, whichever
    // of them is asked for.
    static const std::vector<IndexedPicture> exampleScreens = renderedPictures(true);
    static const std::vector<IndexedPicture> artScreens = renderedPictures(false);
    const std::vector<IndexedPicture>& pictures = examples ? exampleScreens : artScreens;
    PngEncoding encoding;
    encoding.compressor = PngEncoding::Compressor::Zlib;
    // The benchmark argument is cast straight to the enumeration, so the numbers 0 to 4 in the
    // registrations depend on the order of RowFilter's values.
    encoding.filter = static_cast<PngEncoding::RowFilter>(state.range(0));
    encoding.level = static_cast<int>(state.range(1));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Starts again on each pass, so that after the loop the counter describes one pass over
        // the pictures and not the sum of all iterations.
        bytes = 0;
        for (const IndexedPicture& picture : pictures)
            bytes += encodeIndexedPng(picture, {}, encoding)->size();
    }
    state.counters["bytes_per_picture"] = static_cast<double>(bytes) / pictures.size();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pictures.size()));
}

void EncodeExamples(benchmark::State& state) {
    encodeAll(state, true);
}
void EncodeGeneratedArt(benchmark::State& state) {
    encodeAll(state, false);
}
// Filters None, Sub, Up, Paeth, adaptive; levels 1, 3, 6, 9.
BENCHMARK(EncodeExamples)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 3, 6, 9}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeGeneratedArt)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 3, 6, 9}})
    ->Unit(benchmark::kMicrosecond);

// Works like encodeAll but varies only the level and leaves the filter at PngEncoding's default.
// Its static pictures are separate from those of encodeAll, so a run of both renders the scenes
// twice.
void deflateAll(benchmark::State& state, bool examples) {
    static const std::vector<IndexedPicture> exampleScreens = renderedPictures(true);
    static const std::vector<IndexedPicture> artScreens = renderedPictures(false);
    const std::vector<IndexedPicture>& pictures = examples ? exampleScreens : artScreens;
    PngEncoding encoding;
    encoding.compressor = PngEncoding::Compressor::Libdeflate;
    encoding.level = static_cast<int>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const IndexedPicture& picture : pictures)
            bytes += encodeIndexedPng(picture, {}, encoding)->size();
    }
    state.counters["bytes_per_picture"] = static_cast<double>(bytes) / pictures.size();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pictures.size()));
}
void DeflateExamples(benchmark::State& state) {
    deflateAll(state, true);
}
void DeflateGeneratedArt(benchmark::State& state) {
    deflateAll(state, false);
}
// libdeflate, unfiltered rows, levels 1, 3, 6, 9, 12.
BENCHMARK(DeflateExamples)->Arg(1)->Arg(3)->Arg(6)->Arg(9)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeflateGeneratedArt)
    ->Arg(1)
    ->Arg(3)
    ->Arg(6)
    ->Arg(9)
    ->Arg(12)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vellox
