// vellox-measure [--launched-at-ns NS] FILE: runs the desktop viewer on one
// scene, exactly as vellox does, and reports how soon the first frame was on
// the window and how many frames were presented per second while the scene
// was drawn. The status line is not waited at: the run ends there, as if Esc
// was pressed. scripts/measure-desktop.sh runs it under Xvfb.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data_home.h"
#include "platform/dos/dos_constants.h"
#include "platform/dos/file_system.h"
#include "platform/sdl/sdl_host.h"
#include "viewer_command_line.h"

namespace {

using namespace vellox;

std::int64_t realtimeNanos() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

class MeasuringHost final : public SdlHost {
  public:
    void sceneFinished(const bgi::Graphics& screen, std::string_view scenePath) override {
        SdlHost::sceneFinished(screen, scenePath);
        sceneEndUs = monotonicMicros();
        framesAtSceneEnd = presentStats().framesPresented;
        soundDevice = speakerHasDevice();
    }
    void statusLineShown(const bgi::Graphics& screen, std::string_view scenePath) override {
        SdlHost::statusLineShown(screen, scenePath);
        statusLineUs = monotonicMicros();
    }
    // Every wait ends at once with Esc: a pause goes on, the file loop ends.
    void waitForKeyOr(const bgi::Graphics&, const std::function<bool()>&) override {}
    int readKey(const bgi::Graphics&) override { return dos::kEscape; }

    std::int64_t sceneEndUs = 0;
    std::int64_t statusLineUs = 0;
    std::int64_t framesAtSceneEnd = 0;
    bool soundDevice = false;  // whether the scene's sounds had a device
};

double millis(std::int64_t micros) {
    return static_cast<double>(micros) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t startUs = monotonicMicros();
    const std::int64_t startNs = realtimeNanos();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::int64_t launchedAtNs = 0;
    if (args.size() == 3 && args[0] == "--launched-at-ns") {
        launchedAtNs = std::strtoll(args[1].c_str(), nullptr, 10);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: vellox-measure [--launched-at-ns NS] FILE\n");
        return 2;
    }

    const dos::FileSystem files(app::dataHomeOfExecutable());
    MeasuringHost host;
    const int status = viewer::runCommandLine(host, files, args);
    const PresentStats& stats = host.presentStats();
    if (stats.firstFrameUs == 0 || host.sceneEndUs == 0) {
        std::fprintf(stderr, "vellox-measure: the viewer showed no frame (exit status %d)\n",
                     status);
        return 1;
    }

    const std::int64_t drawingUs = host.sceneEndUs - stats.firstFrameUs;
    const std::int64_t framesWhileDrawing = host.framesAtSceneEnd - 1;  // after the first
    std::printf("start to first frame:      %8.1f ms\n", millis(stats.firstFrameUs - startUs));
    if (launchedAtNs > 0)
        std::printf("launch to first frame:     %8.1f ms\n",
                    millis((startNs - launchedAtNs) / 1000 + stats.firstFrameUs - startUs));
    std::printf("scene drawn after 1st frame:%7.1f ms\n", millis(drawingUs));
    std::printf("frames while drawing:      %8lld\n", static_cast<long long>(framesWhileDrawing));
    if (drawingUs > 0)
        std::printf("frames per second:         %8.1f\n",
                    static_cast<double>(framesWhileDrawing) * 1e6 / static_cast<double>(drawingUs));
    std::printf("start to status line:      %8.1f ms\n", millis(host.statusLineUs - startUs));
    std::printf("time presenting frames:    %8.1f ms (%s renderer)\n", millis(stats.presentingUs),
                host.rendererName().c_str());
    std::printf("sound device:              %8s\n", host.soundDevice ? "yes" : "no");
    return 0;
}
