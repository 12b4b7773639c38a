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

// Renders the files; each PNG written is named on `out` (or, for "-o -",
// is `out`), problems on `err`. Returns the exit status.
int run(const Options& options, const Environment& environment, std::ostream& out,
        std::ostream& err);

}  // namespace vellox::render
