// The conversion engine every headless front end drives: which inputs the
// arguments name (files, patterns, walks, packs, standard input), where
// their pictures go and which would collide, and the rendering of each,
// on its own and several at once, or all through one file loop, with an
// outcome per file. The front end reports the outcomes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "art/art_mode.h"
#include "art/board_codes.h"
#include "call/script.h"
#include "convert/animate.h"
#include "convert/input_options.h"
#include "convert/trace.h"
#include "platform/dos/file_system.h"
#include "scene/sauce.h"
#include "shell/viewer.h"

namespace vellox {
class HeadlessHost;
}
namespace vellox::bgi {
class Graphics;
}

namespace vellox::convert {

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
    // --mode: which files are drawn in art mode.
    art::ModeChoice mode = art::ModeChoice::Auto;
    // --codes: the boards' colour-code dialects read; unset, by the file.
    std::optional<art::CodeSet> codes{};
    // The art fonts (share/vellox/fonts/art); the front end sets it from
    // the data home.
    std::filesystem::path artFonts;
    // --connect URL: one scripted call in place of files.
    std::optional<std::string> connect;
    // Its steps, in the order given (--click and --key among them), the
    // records kept (--capture, --sent), and the --timeout the next step
    // gets (60 s until one is given; the first one given counts for the
    // steps before it too).
    std::vector<call::CallStep> callSteps;
    call::CallRecords callRecords;
    std::optional<std::chrono::seconds> callTimeout;
};

struct Environment {
    std::filesystem::path dataHome;          // what "\duravov\" stands for
    std::filesystem::path currentDirectory;  // where relative scene paths start
    std::istream* standardInput = nullptr;   // for the input "-"
    bool errorIsTerminal = false;            // progress is shown only then
};

// One input: a file named, found in a walk or a pack, or standard input.
struct Item {
    // As the user knows it: in messages and the manifest, and on the status
    // line of a file opened from its own directory.
    std::string name;
    // What the viewer opens, in `files`.
    std::string scenePath;
    // The file on the host's disk; empty for a pack member or standard input.
    std::filesystem::path hostFile;
    std::shared_ptr<const dos::FileSystem> files;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // a member's or stdin's
    std::filesystem::path output;                            // empty: standard output
    std::string error;  // known before running: the item fails with it
    // The output's directories are made: a mirror tree under OUT, or a
    // pack's pictures beside it. A file named by -o gets none.
    bool makeParents = false;
};

struct Outcome {
    bool ok = false;
    std::string reason;
    int width = 0;
    int height = 0;
    std::size_t fileBytes = 0;
    std::optional<SauceRecord> sauce;
    double milliseconds = 0;
    std::string console;
    std::string soundLog;
    std::vector<std::uint8_t> png;  // only for standard output
    // --trace or --text: what the file's trace says; warnings for --strict.
    std::string trace;
    std::size_t warnings = 0;
};

// Stills are written unless an animation or a check of the scenes is what
// was asked for; then only where -o names a place for them.
bool stillsWanted(const Options& options);

// A path as the user would write it: relative to the current directory
// when it lies inside it.
std::string displayPath(const std::filesystem::path& path,
                        const std::filesystem::path& currentDirectory);

struct Inputs {
    std::vector<Item> items;
    // An argument stood for several pictures, so OUT is a directory.
    bool manyPictures = false;
    // A directory or a pack was named.
    bool walked = false;
    // Where the pictures go when -o names a directory; made by
    // makeOutputDirectory once the command line is accepted.
    std::optional<std::filesystem::path> outputDirectory;
    // A wrong command line: the input "-" twice, pictures that cannot go
    // where -o says, two inputs that would write one picture, or what one
    // file loop cannot take.
    std::string usageError;
};
// The inputs the arguments name, each with the place of its picture.
Inputs collectInputs(const Options& options, const Environment& environment);
// False when the directory is not there and cannot be made.
bool makeOutputDirectory(const std::filesystem::path& directory);

using OutcomeHook = std::function<void(const Item& item, Outcome& outcome)>;

// Renders each item on its own (as if it were the only one named), several
// at once, handing the outcomes to `report` in the order of the items.
void convertEach(const std::vector<Item>& items, const Options& options, bool manyPictures,
                 const OutcomeHook& report);

// --one-loop and animations: the items through one file loop, as the viewer
// walks them; the pictures are taken and written as each file is shown.
void convertInOneLoop(const std::vector<Item>& items, const Options& options, bool manyPictures,
                      const OutcomeHook& report, Animation* animation);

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

}  // namespace vellox::convert
