// What Asyncify costs the page: a long scene interpreted and drawn by the
// WebAssembly core under node, handing control back every 10 ms as the web
// host does. Built three ways (apps/vellox-web/CMakeLists.txt): without
// Asyncify (the hand-back is a plain call), with Asyncify as the page is
// built, and with Asyncify over the whole program. scripts/measure-web.sh
// builds and runs them.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/headless/headless_host.h"
#include "shell/viewer.h"

// clang-format off
#ifdef VELLOX_MEASURE_ASYNCIFY
EM_ASYNC_JS(void, handBack, (), {
    await new Promise(function(resolve) { setImmediate(resolve); });
});
#else
EM_JS(void, handBack, (), {});
#endif
// clang-format on

namespace {

constexpr double kSliceMs = 10.0;
constexpr int kCopies = 600;
constexpr int kRuns = 5;

class HandingBackHost : public vellox::HeadlessHost {
  public:
    void pumpEvents(const vellox::bgi::Graphics& screen) override {
        vellox::HeadlessHost::pumpEvents(screen);
        if (emscripten_get_now() - sliceStartMs_ < kSliceMs) return;
        handBack();
        ++turns;
        sliceStartMs_ = emscripten_get_now();
    }
    std::uint32_t pumpIntervalBytes() const override { return 16; }
    int turns = 0;

  private:
    double sliceStartMs_ = emscripten_get_now();
};

std::string contentsOf(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main() {
    const std::string scene =
        contentsOf("/examples/SHAPES.RIP") + contentsOf("/examples/DRAWING.RIP");
    {
        std::ofstream out("/examples/LONG.RIP", std::ios::binary);
        for (int i = 0; i < kCopies; ++i)
            out << scene;
    }
    const vellox::dos::FileSystem files("/vellox", "/examples");
    double bestMs = 1e300;
    int turns = 0;
    for (int run = 0; run < kRuns; ++run) {
        HandingBackHost host;
        const double start = emscripten_get_now();
        vellox::runViewer(host, files, {"LONG.RIP"});
        bestMs = std::min(bestMs, emscripten_get_now() - start);
        turns = host.turns;
    }
    std::printf("%zu scene bytes: best of %d runs %.1f ms (%d hand-backs in a run)\n",
                scene.size() * kCopies, kRuns, bestMs, turns);
}
