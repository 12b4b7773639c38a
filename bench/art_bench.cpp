// Art mode in-process: ANSI art text read into a canvas (the goal is 50 MB/s
// or more), the canvas drawn with the 8x16 font, and the whole file to PNG,
// on generated art (bench/ansi_art.h) of a typical size and of a long piece.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>

#include "ansi_art.h"
#include "art/ansi_reader.h"
#include "art/art_file.h"

namespace vellox {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Art of about `bytes`, kept to the canvas's rows: several pieces one after
// the other as a pack's files would be read.
void BM_ArtReadAnsi(benchmark::State& state) {
    const std::string art = bench::generatedAnsiArt(1, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        art::Canvas canvas = art::readAnsi(bytesOf(art), {});
        benchmark::DoNotOptimize(canvas);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
}
BENCHMARK(BM_ArtReadAnsi)->Arg(8 << 10)->Arg(256 << 10);

void BM_ArtDrawCanvas(benchmark::State& state) {
    const std::string art = bench::generatedAnsiArt(1, static_cast<std::size_t>(state.range(0)));
    const art::Canvas canvas = art::readAnsi(bytesOf(art), {});
    for (auto _ : state) {
        art::ArtPicture picture = art::drawCanvas(canvas, art::FontLibrary::defaultFont());
        benchmark::DoNotOptimize(picture);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
}
BENCHMARK(BM_ArtDrawCanvas)->Arg(8 << 10)->Arg(256 << 10);

void BM_ArtFileToPng(benchmark::State& state) {
    const std::string art = bench::generatedAnsiArt(1, static_cast<std::size_t>(state.range(0)));
    art::FontLibrary fonts(std::string(VELLOX_DATA_HOME_DIR) + "/fonts/art");
    for (auto _ : state) {
        const art::ArtPiece piece = art::readAnsiFile(bytesOf(art), fonts);
        auto png = piece.pngForFile(false, 1, {});
        benchmark::DoNotOptimize(png);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
}
BENCHMARK(BM_ArtFileToPng)->Arg(8 << 10)->Arg(256 << 10);

}  // namespace
}  // namespace vellox
