// What an animation costs next to a still picture: each example through
// vellox-render's own run, once to its PNG and once to an animated GIF (and
// an animated PNG) at 2400 baud. The counters give the files' sizes, the
// animation's frames and the seconds of the scene's timeline, so the sizes
// can be read next to the still pictures'.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench_examples.h"

#include "render.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

using bench::exampleScenes;
using bench::kExamples;

// A copy of examples/ of its own, so what the scenes write stays out of the
// source tree.
class ExampleDir {
  public:
    ExampleDir()
        : dir_(fs::temp_directory_path() / ("vellox-animate-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::copy(kExamples, dir_, fs::copy_options::recursive);
    }
    ~ExampleDir() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    ExampleDir(const ExampleDir&) = delete;
    ExampleDir& operator=(const ExampleDir&) = delete;
    const fs::path& path() const { return dir_; }

  private:
    fs::path dir_;
};

enum class Output { StillPng, Gif, AnimatedPng };

void BM_Render(benchmark::State& state, const std::string& scene, Output output) {
    ExampleDir dir;
    std::vector<std::string> args;
    std::string written;
    switch (output) {
        case Output::StillPng:
            written = "still.png";
            args = {"-o", written, scene};
            break;
        case Output::Gif:
            written = "anim.gif";
            args = {"--baud", "2400", "--animate", written, scene};
            break;
        case Output::AnimatedPng:
            written = "anim.png";
            args = {"--baud", "2400", "--animate", written, scene};
            break;
    }
    const render::CommandLine line = render::parseCommandLine(args);
    const render::Environment environment{VELLOX_DATA_HOME_DIR, dir.path()};
    for (auto _ : state) {
        std::ostringstream out, err;
        if (render::run(line.options, environment, out, err) != render::kExitOk)
            state.SkipWithError(("not rendered: " + err.str()).c_str());
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(dir.path() / written));
    if (output != Output::StillPng) {
        // The line's time alone; the scene's own sounds and the hold at its end come on top.
        state.counters["line_seconds"] =
            static_cast<double>(fs::file_size(kExamples / scene)) * 10.0 / 2400.0;
    }
}

const bool kRegistered = [] {
    for (const std::string& scene : exampleScenes()) {
        benchmark::RegisterBenchmark(("BM_Render/Png/" + scene).c_str(), BM_Render, scene,
                                     Output::StillPng)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Render/Gif2400/" + scene).c_str(), BM_Render, scene,
                                     Output::Gif)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Render/Apng2400/" + scene).c_str(), BM_Render, scene,
                                     Output::AnimatedPng)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace vellox
