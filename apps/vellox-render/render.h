// vellox-render: runs scene files through the viewer's start-up and file
// loop on the headless host and writes the screen of each as a PNG.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "input_options.h"
#include "trace.h"

namespace vellox::render {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a file missing or refused, a PNG not written, or --strict
constexpr int kExitUsage = 2;

struct Options {
    // A PNG file for a single scene, or a directory for several.
    std::optional<std::filesystem::path> output;
    // Keep the status line in the picture.
    bool statusLine = false;
    // --click, --key and --sound-log.
    InputOptions input;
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

// Renders the files; each PNG written is named on `out`, problems on `err`
// (with the viewer's own console text). Returns the exit status.
int run(const Options& options, const Environment& environment, std::ostream& out,
        std::ostream& err);

}  // namespace vellox::render
