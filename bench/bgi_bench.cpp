// Speed of the graphics platform's primitives, in pixels per second. Every
// primitive reports the pixels it covers as items and as bytes (one byte per
// pixel in the frame buffer), so its bytes/second compare directly with the
// memset runs over the same number of bytes in the same run:
//
//   bgi_bench --benchmark_filter='Memset|Bar|Flood'
//
// Goals: a solid bar at least half the memset rate, a flood fill at least a
// tenth of it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/bgi/graphics.h"

namespace {

using vellox::bgi::Graphics;
namespace bgi = vellox::bgi;

constexpr int kScreenPixels = bgi::kScreenWidth * bgi::kScreenHeight;

void countPixels(benchmark::State& state, std::int64_t pixelsPerIteration) {
    state.SetItemsProcessed(state.iterations() * pixelsPerIteration);
    state.SetBytesProcessed(state.iterations() * pixelsPerIteration);
}

void Memset(benchmark::State& state) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(state.range(0)));
    std::uint8_t value = 0;
    for (auto _ : state) {
        std::memset(buffer.data(), ++value, buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    countPixels(state, state.range(0));
}
// The byte counts of the runs below: full screen, a strip of 640 x 175, the
// text line, the polygon.
BENCHMARK(Memset)->Arg(kScreenPixels)->Arg(640 * 175)->Arg(80 * 8 * 8)->Arg(96000);

void BarSolid(benchmark::State& state) {
    Graphics g;
    int colour = 0;
    for (auto _ : state) {
        g.setfillstyle(bgi::SOLID_FILL, ++colour & 15);
        g.bar(0, 0, bgi::kMaxX, bgi::kMaxY);
        benchmark::ClobberMemory();
    }
    countPixels(state, kScreenPixels);
}
BENCHMARK(BarSolid);

void BarPatterned(benchmark::State& state) {
    Graphics g;
    int colour = 0;
    for (auto _ : state) {
        g.setfillstyle(bgi::HATCH_FILL, ++colour & 15);
        g.bar(0, 0, bgi::kMaxX, bgi::kMaxY);
        benchmark::ClobberMemory();
    }
    countPixels(state, kScreenPixels);
}
BENCHMARK(BarPatterned);

// Lines from every tenth pixel of the top edge to the bottom edge mirrored:
// a spread of slopes.
void Line(benchmark::State& state) {
    Graphics g;
    std::int64_t pixels = 0;
    for (int x = 0; x < bgi::kScreenWidth; x += 10)
        pixels += std::max(std::abs(bgi::kMaxX - 2 * x), bgi::kMaxY) + 1;
    for (auto _ : state) {
        for (int x = 0; x < bgi::kScreenWidth; x += 10)
            g.line(x, 0, bgi::kMaxX - x, bgi::kMaxY);
        benchmark::ClobberMemory();
    }
    countPixels(state, pixels);
}
BENCHMARK(Line);

// A diamond through the middles of the screen's edges: half the screen.
void Fillpoly(benchmark::State& state) {
    Graphics g;
    const std::int16_t diamond[] = {320, 0, 639, 175, 320, 349, 0, 175};
    g.setfillstyle(bgi::SLASH_FILL, 3);
    for (auto _ : state) {
        g.fillpoly(4, diamond);
        benchmark::ClobberMemory();
    }
    countPixels(state, 640 * 350 / 2);
}
BENCHMARK(Fillpoly);

void FloodfillFullScreen(benchmark::State& state) {
    Graphics g;
    int colour = 1;
    for (auto _ : state) {
        colour = colour == 1 ? 2 : 1;
        g.setfillstyle(bgi::SOLID_FILL, colour);
        g.floodfill(320, 175, 15);  // no pixel has the border colour
        benchmark::ClobberMemory();
    }
    countPixels(state, kScreenPixels);
}
BENCHMARK(FloodfillFullScreen);

// A maze of bars makes the fill turn many corners.
void FloodfillMaze(benchmark::State& state) {
    Graphics g;
    g.setcolor(15);
    for (int x = 20; x < bgi::kScreenWidth; x += 20) {
        const bool fromTop = (x / 20) % 2 == 0;
        g.line(x, fromTop ? 0 : 20, x, fromTop ? bgi::kMaxY - 20 : bgi::kMaxY);
    }
    int colour = 1;
    std::int64_t pixels = 0;
    for (int y = 0; y < bgi::kScreenHeight; ++y)
        for (int x = 0; x < bgi::kScreenWidth; ++x)
            pixels += g.pixelAt(x, y) != 15;
    for (auto _ : state) {
        colour = colour == 1 ? 2 : 1;
        g.setfillstyle(bgi::SOLID_FILL, colour);
        g.floodfill(5, 5, 15);
        benchmark::ClobberMemory();
    }
    countPixels(state, pixels);
}
BENCHMARK(FloodfillMaze);

void Getimage(benchmark::State& state) {
    Graphics g;
    std::vector<std::uint8_t> image(Graphics::imagesize(0, 0, 639, 174));
    for (auto _ : state) {
        g.getimage(0, 0, 639, 174, image);
        benchmark::DoNotOptimize(image.data());
    }
    countPixels(state, 640 * 175);
}
BENCHMARK(Getimage);

void Putimage(benchmark::State& state) {
    Graphics g;
    std::vector<std::uint8_t> image(Graphics::imagesize(0, 0, 639, 174));
    g.getimage(0, 0, 639, 174, image);
    for (auto _ : state) {
        g.putimage(0, 100, image, static_cast<int>(state.range(0)));
        benchmark::ClobberMemory();
    }
    countPixels(state, 640 * 175);
}
BENCHMARK(Putimage)->Arg(bgi::COPY_PUT)->Arg(bgi::XOR_PUT);

void TextFont0(benchmark::State& state) {
    Graphics g;
    const std::string line(80, 'W');
    for (auto _ : state) {
        g.outtextxy(0, 100, line);
        benchmark::ClobberMemory();
    }
    countPixels(state, 80 * 8 * 8);
}
BENCHMARK(TextFont0);

std::optional<std::vector<std::uint8_t>> readFontFile(std::string_view name) {
    std::ifstream in(std::string(VELLOX_DATA_HOME_DIR) + "/fonts/" + std::string(name),
                     std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Pixels counted as the text's box, textwidth x textheight.
void TextStroked(benchmark::State& state) {
    Graphics g;
    g.initgraph(readFontFile);
    g.settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 4);
    if (g.graphresult() != bgi::grOk) {
        state.SkipWithError("TRIP.CHR not found in the data home");
        return;
    }
    const std::string text = "The quick brown fox jumps";
    const std::int64_t box = static_cast<std::int64_t>(g.textwidth(text)) * g.textheight(text);
    for (auto _ : state) {
        g.outtextxy(0, 100, text);
        benchmark::ClobberMemory();
    }
    countPixels(state, box);
}
BENCHMARK(TextStroked);

}  // namespace

namespace vellox::bgi {
namespace {

// One 8x8 text cell with its background, walking the 80x43 cells in turn.
void DrawTextCell(benchmark::State& state) {
    Graphics g;
    int cell = 0;
    for (auto _ : state) {
        g.drawTextCell((cell % 80) * 8, (cell / 80) * 8, 8, 8,
                       static_cast<std::uint8_t>('A' + cell % 26), 7, 1);
        cell = cell + 1 == 80 * 43 ? 0 : cell + 1;
    }
    benchmark::DoNotOptimize(g.pixels().data());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DrawTextCell);

}  // namespace
}  // namespace vellox::bgi
