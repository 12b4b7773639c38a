// vellox-render: runs scene files through the viewer's start-up and file
// loop on the headless host and writes the screen of each as a PNG. The
// conversion is src/convert's; here are the command line and the report
// (progress, manifest, the names of the pictures on standard output).
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "convert/option_grammar.h"

namespace vellox::render {

using convert::Environment;
using convert::Options;

constexpr std::string_view kProgram = "vellox-render";

constexpr int kExitOk = 0;
// A file missing, unreadable or not rendered, a PNG or an animation not
// written, or (with --strict) a file with a warning.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;  // a wrong command line, or outputs that would collide

enum class Request { Render, Help, UsageError };

struct CommandLine {
    Request request = Request::UsageError;
    Options options;
    std::string error;  // for UsageError: what was wrong
};

// One option of the command line, as the shared grammar reads it.
using OptionEntry = convert::Option<Options>;
const std::vector<OptionEntry>& optionTable();

CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

// Renders the files; each PNG written is named on `out` (or, for "-o -",
// is `out`), problems on `err`. Returns the exit status.
int run(const Options& options, const Environment& environment, std::ostream& out,
        std::ostream& err);

}  // namespace vellox::render
