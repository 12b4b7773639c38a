// vellox-render: runs scene files through the viewer's start-up and file
// loop on the headless host and writes the screen of each as a PNG.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "animate.h"
#include "input_options.h"
#include "platform/headless/headless_host.h"
#include "shell/viewer.h"
#include "trace.h"

namespace vellox::bgi {
class Graphics;
}

namespace vellox::render {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a file missing or refused, a PNG or animation not written,
                                // or --strict and a warning
constexpr int kExitUsage = 2;

struct Options {
    // A PNG file for a single scene, or a directory for several.
    std::optional<std::filesystem::path> output;
    // Keep the status line in the picture.
    bool statusLine = false;
    // --click, --key and --sound-log.
    InputOptions input;
    // --animate and the options that go with it.
    AnimateOptions animate;
    // --trace, --text and --strict.
    TraceOptions check;
    std::vector<std::string> files;
};

enum class Request { Render, Help, UsageError };

struct CommandLine {
    Request request = Request::UsageError;
    Options options;
    std::string error;  // for UsageError: what was wrong
};

// Only '-' starts an option, options may stand anywhere before "--", and
// "--" makes every later argument a file.
CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

struct Environment {
    std::filesystem::path dataHome;          // what "\duravov\" stands for
    std::filesystem::path currentDirectory;  // where relative scene paths start
};

// The screen of a scene at the moment the options choose (the scene
// finished, the status line up, or the wait ended after the clicks), with
// the scene path the file loop had for it.
using ScreenHook = std::function<void(const bgi::Graphics& screen, std::string_view scenePath)>;

struct ScreensRun {
    ViewerRun viewer;
    bool soundLogWritten = true;
};

// Called with the headless host before the files run, to attach what
// watches it (an animation's timeline).
using HostHook = std::function<void(HeadlessHost&)>;

// Runs the files through the viewer's start-up and file loop on the
// headless host, handing each screen to `screen`; the viewer's own console
// text goes to `console`, what the interpreter reports to `trace` when one
// is given. Nothing is read from standard input.
ScreensRun runScreens(const Options& options, const Environment& environment,
                      const ScreenHook& screen, std::ostream& console,
                      const HostHook& prepare = {}, TraceSink* trace = nullptr);

// Renders the files; each PNG written is named on `out`, problems on `err`
// (with the viewer's own console text). Returns the exit status.
int run(const Options& options, const Environment& environment, std::ostream& out,
        std::ostream& err);

}  // namespace vellox::render
