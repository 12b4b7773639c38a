// vellox-render: runs scene files through the viewer's start-up and file
// loop on the headless host and writes the screen of each as a PNG. Each
// file runs on its own (as if it were the only one named), several at once;
// --one-loop runs them through one file loop as the viewer does.
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "animate.h"
#include "input_options.h"
#include "shell/viewer.h"
#include "trace.h"

namespace vellox {
class HeadlessHost;
}
namespace vellox::bgi {
class Graphics;
}

namespace vellox::render {

constexpr int kExitOk = 0;
// A file missing, unreadable or not rendered, a PNG or an animation not
// written, or (with --strict) a file with a warning.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;  // a wrong command line, or outputs that would collide

struct Options {
    // A PNG file for a single scene ("-" for standard output), or a
    // directory for several.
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
    bool oneLoop = false;
    unsigned jobs = 0;  // 0: one per core
    bool recursive = false;
    std::vector<std::string> extensions;  // empty: the default list
    bool verbose = false;
    bool quiet = false;
    std::optional<std::string> iconDirectory;
    std::optional<std::string> fontDirectory;
    std::optional<std::filesystem::path> manifest;
    bool info = false;
    bool tall = false;
    int scale = 1;
    bool aspect = false;
};

enum class Request { Render, Help, UsageError };

struct CommandLine {
    Request request = Request::UsageError;
    Options options;
    std::string error;  // for UsageError: what was wrong
};

// One option of the command line: its names ("-j", "--jobs"), the name of
// its value (empty for a flag), its help, and what it does to the options
// (an error message, or empty when the value was right).
struct OptionEntry {
    std::vector<std::string_view> names;
    std::string_view valueName;
    std::string_view help;
    std::function<std::string(Options&, const std::string& value)> apply;
};
const std::vector<OptionEntry>& optionTable();

// Only '-' starts an option ("-" alone is standard input), options may stand
// anywhere before "--", and "--" makes every later argument a file. A long
// option takes its value as the next argument or after '='; a short one
// also glued to it (-j4, -oout).
CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

struct Environment {
    std::filesystem::path dataHome;          // what "\duravov\" stands for
    std::filesystem::path currentDirectory;  // where relative scene paths start
    std::istream* standardInput = nullptr;   // for the input "-"
    bool errorIsTerminal = false;            // progress is shown only then
};

// The screen of a scene at the moment the options choose (the scene
// finished, the status line up, or the wait ended after the clicks), with
// the scene path the file loop had for it.
using ScreenHook = std::function<void(const bgi::Graphics& screen, std::string_view scenePath)>;
// Called with the headless host before the files run, to attach what
// watches it (an animation's timeline).
using HostHook = std::function<void(HeadlessHost&)>;

struct ScreensRun {
    ViewerRun viewer;
    bool soundLogWritten = true;
};

// Runs options.files through one file loop of the viewer on the headless
// host, as the viewer walks them, handing each screen to `screen`; the
// viewer's own console text goes to `console`, what the interpreter reports
// to `trace` when one is given. Nothing is read from standard input.
ScreensRun runScreens(const Options& options, const Environment& environment,
                      const ScreenHook& screen, std::ostream& console, const HostHook& prepare = {},
                      TraceSink* trace = nullptr);

// Renders the files; each PNG written is named on `out` (or, for "-o -",
// is `out`), problems on `err`. Returns the exit status.
int run(const Options& options, const Environment& environment, std::ostream& out,
        std::ostream& err);

}  // namespace vellox::render
