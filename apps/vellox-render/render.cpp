/*
 * Turns the arguments of vellox-render into a CommandLine: what to do, with which options, or what
 * was wrong. Five functions each build a group of option rows, and optionTable() joins them into
 * the one table that both the parser and the usage text read. A row pairs its spellings and help
 * with a small function that checks a value and stores it in Options. Once the arguments have gone
 * through the rows, checkTogether() looks at the options as a whole, since a row sees just its own
 * value. Nothing is rendered or opened here.
 */
#include "render.h"

#include <algorithm>
#include <cmath>

#include "art/art_mode.h"
#include "call/script.h"
#include "convert/animate.h"
#include "convert/art_options.h"
#include "convert/call_conversion.h"
#include "platform/bgi/graphics.h"
#include "platform/image/animation.h"
#include "scene/byte_source.h"
#include "shell/batch.h"

namespace vellox::render {

namespace {

using convert::decimal;
using convert::flag;
using convert::flagOption;
using convert::OptionValue;
using convert::text;
using convert::textOption;
using convert::whole;

constexpr int kJobsMax = 1024;
constexpr int kScaleMax = 16;
constexpr int kMicrosPerSecond = 1'000'000;

// A row without a name and without an action: no argument can match it, and it is there for its
// text in the help, above the rows that follow it.
OptionEntry heading(std::string_view text) {
    return {{{}, flag(), text}, {}};
}

// Rounds to the nearest microsecond where a plain cast would cut off: 0.0333337 s is 33333.7 and
// becomes 33334, not 33333. The result is 64 bits wide, as 32 bits would end at about 2147
// seconds.
std::int64_t micros(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * kMicrosPerSecond));
}

// The rows for what is written and which files are taken. Most store straight into a member of
// Options through a member pointer; the ones with a function of their own convert or check the
// value first.
std::vector<OptionEntry> outputEntries() {
    return {
        textOption({"-o", "--output"}, "OUT", "a file or directory name",
                   "the PNG file for a single scene (\"-\": standard output),\n"
                   "or the directory (created when missing) for several, for\n"
                   "directories and for packs; without it each PNG is written\n"
                   "beside its scene file, with the extension .png",
                   &Options::output),
        {{{"-j", "--jobs"},
          whole("N", "a number", 1, kJobsMax),
          "render N files at once (default: one per core)"},
         [](Options& o, const OptionValue& v) {
             // The rule above gives the range 1 to kJobsMax, so the cast to unsigned meets no
             // negative number.
             o.jobs = static_cast<unsigned>(v.whole);
             return true;
         }},
        flagOption({"-r", "--recursive"}, "walk the directories given into their subdirectories",
                   &Options::recursive),
        {{{"--ext"},
          text("LIST", "extensions separated by commas"),
          "the extensions a walk takes, separated by commas (default:\n"
          "rip,ans,asc,txt,nfo,diz,msg; any case)"},
         [](Options& o, const OptionValue& v) {
             // The list given replaces the extensions held so far, it does not add to them. One
             // that cannot be parsed leaves them as they were and is refused.
             const auto list = batch::parseExtensionList(v.text);
             if (list) o.extensions = *list;
             return list.has_value();
         }},
        convert::artModeOption<Options>([](Options& o) -> art::ModeChoice& { return o.mode; }),
        convert::artCodesOption<Options>(
            [](Options& o) -> std::optional<art::CodeSet>& { return o.codes; }),
        flagOption({"--one-loop"},
                   "run the files through one file loop, in order, as the viewer\n"
                   "does: state and the scripted input carry from file to file",
                   &Options::oneLoop),
        flagOption({"--status-line"}, "keep the status line in the picture", &Options::statusLine),
        flagOption({"--tall"},
                   "for text that scrolled, a picture of every text line\n"
                   "written, top to bottom, 640 pixels wide",
                   &Options::tall),
        {{{"--scale"},
          whole("N", "a whole number", 1, kScaleMax),
          "make each pixel N x N pixels ({range})"},
         [](Options& o, const OptionValue& v) {
             // With N = 2 a 640x350 picture becomes 1280x700; the largest N, 16, gives 10240x5600,
             // 256 times the pixels.
             o.scale = static_cast<int>(v.whole);
             return true;
         }},
        flagOption({"--aspect"}, "stretch to the 4:3 shape the desktop shows (640x480)",
                   &Options::aspect),
        textOption({"--icons"}, "DIR", "a directory", "the icon directory (no search, no prompt)",
                   &Options::iconDirectory),
        textOption({"--fonts"}, "DIR", "a directory", "the font directory (no search, no prompt)",
                   &Options::fontDirectory),
        textOption({"--manifest"}, "FILE", "a file name",
                   "write one JSON line per input: path, output, status, reason,\n"
                   "width, height, SAUCE fields, milliseconds",
                   &Options::manifest),
        flagOption({"--info"},
                   "print each file's size, its picture's size and its SAUCE\n"
                   "title, author, group and date instead of writing pictures",
                   &Options::info),
        flagOption({"-v", "--verbose"}, "show the viewer's banner and prompts, and a summary",
                   &Options::verbose),
        flagOption({"-q", "--quiet"}, "no progress line on a terminal, no summary",
                   &Options::quiet),
        {{{"-h", "--help"}, flag(), "show this text"}, {}},
        {{{"--"}, flag(), "every later argument is a file"}, {}},
    };
}

// Built from the screen's limits, so the message follows them when they change. It is kept in a
// static because the table outlives this call: a row that holds no more than a view of the text
// still finds it there.
const std::string& clickWanted() {
    static const std::string wanted = "X,Y on the screen (0-" + std::to_string(bgi::kMaxX) + ",0-" +
                                      std::to_string(bgi::kMaxY) + ")";
    return wanted;
}

// The rows for clicks, keys and the sound log. While the arguments are read it is not yet known
// whether a --connect will follow, so a click or a key is entered twice: in the input script that
// files use and among the steps of a call. Whichever of the two is not needed is left unused.
std::vector<OptionEntry> inputEntries() {
    return {
        heading("\n"
                "Scripted input, taken in the order given at each file's wait and at the\n"
                "pauses of a scene (a click that asks for the next file ends a wait, and\n"
                "so does a key; once the script is used up every wait ends as if Enter\n"
                "was pressed):"),
        {{{"--click"},
          text("X,Y", clickWanted()),
          "press and release the left button at screen point X,Y;\n"
          "with a click the pictures are taken when each file's\n"
          "wait ends, after its clicks, status line included"},
         [](Options& o, const OptionValue& v) {
             // Tested before either list is touched, so a refused click leaves no half entry
             // behind.
             const std::optional<ScriptedInput> click = convert::clickAt(v.text);
             if (!click) return false;
             o.input.script.push_back(*click);
             // The empty text and the 0 fill the step's text and number, which a click does not
             // use, to reach the two coordinates after them.
             convert::addCallStep(o, {call::CallStep::Kind::Click, "", 0, click->x, click->y});
             return true;
         }},
        {{{"--key"},
          text("K", "a character, a code 00-255 or a key name"),
          "a key: one character is itself, two or three digits a\n"
          "code (27 is Esc), or a name: Esc, Enter, Space, Tab,\n"
          "Backspace, Up, Down, Left, Right"},
         [](Options& o, const OptionValue& v) {
             // One name may stand for several key codes, which are entered one after the other in
             // the order given. \"27\" adds the single code 27, Esc, to both lists. For a name
             // that is not known the loop runs over an empty list, adds nothing, and the missing
             // value is reported below.
             const std::optional<std::vector<int>> keys = convert::keysForName(v.text);
             for (int key : keys.value_or(std::vector<int>{})) {
                 o.input.script.push_back({ScriptedInput::Kind::Key, key, 0, 0});
                 convert::addCallStep(o, {call::CallStep::Kind::Key, "", key});
             }
             return keys.has_value();
         }},
        {{{"--sound-log"},
          text("FILE", "a file name"),
          "write each speaker tone as a line \"HZ MS\" (0 Hz for\n"
          "silence) instead of waiting for it"},
         [](Options& o, const OptionValue& v) {
             // An empty file name is refused and leaves a name given earlier in place.
             if (!v.text.empty()) o.input.soundLog = v.text;
             return !v.text.empty();
         }},
    };
}

// A row that adds a step of the scripted call; `check` says whether the
// value is one the step takes.
OptionEntry stepEntry(std::string_view name, convert::ValueRule value, std::string_view help,
                      call::CallStep::Kind kind) {
    // One action serves text steps and number steps alike: it copies both the text and the number
    // of the value into the step, and the kind decides which of them counts. So --idle 500 brings
    // 500 as its number, while --send brings its text. The kind is captured by value, because the
    // row is used long after this function has returned.
    return {{{name}, std::move(value), help}, [kind](Options& o, const OptionValue& v) {
                if (v.text.empty()) return false;
                call::CallStep step{kind, v.text, static_cast<int>(v.whole)};
                // The length is counted in bytes, not in characters: a letter that takes two bytes
                // in UTF-8 counts twice. A text of exactly kWaitTextMax bytes still passes. The
                // other kinds have no such limit here.
                if (kind == call::CallStep::Kind::WaitFor && v.text.size() > call::kWaitTextMax)
                    return false;
                convert::addCallStep(o, std::move(step));
                return true;
            }};
}

// The rows of a scripted call. The order of the arguments is the order of the steps, so each row
// appends to the one list and none sorts or merges. These options are accepted one by one even
// without --connect; checkTogether() refuses them afterwards.
std::vector<OptionEntry> callEntries() {
    using Kind = call::CallStep::Kind;
    return {
        heading("\n"
                "A scripted call to a board, drawn as the viewer draws it; the steps are taken\n"
                "in the order given (--click and --key among them), then the call is hung up\n"
                "and -o takes the last screen. Exit status 0 only when every step happened:"),
        textOption({"--connect"}, "URL",
                   "telnet://HOST[:PORT], ssh://[USER@]HOST[:PORT], "
                   "raw://HOST:PORT or exec:COMMAND",
                   "call URL (telnet://HOST[:PORT], ssh://[USER@]HOST[:PORT],\n"
                   "raw://HOST:PORT or exec:COMMAND) instead of rendering files;\n"
                   "ssh logs in with the agent or key files, to a host whose key\n"
                   "~/.ssh/known_hosts holds",
                   &Options::connect),
        stepEntry("--wait-for", text("TEXT", "a text of at most 1024 bytes"),
                  "wait until TEXT has arrived (after what the last --wait-for\n"
                  "waited for)",
                  Kind::WaitFor),
        stepEntry("--idle", whole("MS", "milliseconds", 1, 3'600'000),
                  "wait until the line has been quiet for MS milliseconds", Kind::Idle),
        stepEntry("--send", text("TEXT", "a text"),
                  "send TEXT to the board; ^ and a letter is that control\n"
                  "character (^M is Enter)",
                  Kind::Send),
        stepEntry("--snap", text("FILE", "a file name"), "write a picture of the screen now",
                  Kind::Snap),
        stepEntry("--upload", text("FILE", "a file name"),
                  "send FILE to the board by ZMODEM (the board runs its\n"
                  "receiver first)",
                  Kind::Upload),
        {{{"--timeout"},
          whole("SECONDS", "seconds", 1, 86'400),
          "how long each step after it may wait (the first one given\n"
          "also for the steps before it; default 60); past it the\n"
          "call ends with exit status 1, naming the step"},
         [](Options& o, const OptionValue& v) {
             // The place on the command line matters here, unlike for most options: in \"--send A
             // --timeout 5 --send B --timeout 20 --send C\" the first two steps may wait 5 seconds
             // and the third 20. The value is passed as chrono seconds, so the unit travels with
             // it.
             convert::setCallTimeout(o, std::chrono::seconds(v.whole));
             return true;
         }},
        {{{"--capture"},
          text("FILE", "a file name"),
          "write every byte received to FILE: the call replays as a file"},
         [](Options& o, const OptionValue& v) {
             // The same rule as for the sound log: an empty name is refused without losing an
             // earlier one.
             if (!v.text.empty()) o.callRecords.capture = v.text;
             return !v.text.empty();
         }},
        {{{"--sent"}, text("FILE", "a file name"), "write every byte sent to FILE"},
         [](Options& o, const OptionValue& v) {
             if (!v.text.empty()) o.callRecords.sent = v.text;
             return !v.text.empty();
         }},
        {{{"--transfer-limit"},
          text("BYTES", convert::kByteSizeWanted),
          "the most one file transfer the board starts may bring\n"
          "(default 1G); past it nothing of it is kept. The board's\n"
          "files land in $XDG_DOWNLOAD_DIR/vellox/BOARD, its icons in\n"
          "$XDG_CACHE_HOME/vellox/boards/BOARD, the call's icon directory"},
         [](Options& o, const OptionValue& v) {
             // The limit is overwritten even when the value cannot be read; the empty result is
             // then what tells that it must be refused.
             o.transferLimit = convert::byteSize(v.text);
             return o.transferLimit.has_value();
         }},
    };
}

// The rows of an animation. They fill options.animate, whose output decides whether there is an
// animation at all; without it the other four are refused by checkTogether(). The two lengths
// given in seconds take fractions and are kept in whole microseconds.
std::vector<OptionEntry> animateEntries() {
    return {
        heading("\nAnimations of the scenes as they arrived over a modem line:"),
        {{{"--animate"},
          text("OUT", "a file name"),
          "write an animation of the files shown: OUT.gif an animated\n"
          "GIF, OUT.png an animated PNG (a viewer that does not know\n"
          "animated PNGs shows its last frame); the still pictures are\n"
          "then written only with -o"},
         [](Options& o, const OptionValue& v) {
             if (!v.text.empty()) o.animate.output = v.text;
             return !v.text.empty();
         }},
        {{{"--baud"},
          whole("RATE", "a rate", kBaudMin, kBaudMax),
          "the bytes arrive at RATE baud, ten bits a byte ({range});\n"
          "without it they arrive at once and only the scenes' own\n"
          "sounds take time"},
         [](Options& o, const OptionValue& v) {
             o.animate.baud = static_cast<int>(v.whole);
             return true;
         }},
        {{{"--fps"},
          whole("N", "a whole number", 1, convert::kFastestFps),
          "frames a second, {range} (default 10); each shows the\n"
          "screen after the bytes that had arrived by then"},
         [](Options& o, const OptionValue& v) {
             // At 10 frames a second each frame covers 100 ms, so a finer picture of the arriving
             // bytes costs more frames for the same scene.
             o.animate.framesPerSecond = static_cast<int>(v.whole);
             return true;
         }},
        {{{"--hold"},
          decimal("SECONDS", "seconds", 0, convert::kLongestHoldSeconds),
          "how long each wait for the user (a pause, the end of a\n"
          "file) is shown, the last frame included (default 3)"},
         [](Options& o, const OptionValue& v) {
             // Zero is within the range, for an animation that does not linger at its waits;
             // --hold 2.5 is stored as 2500000.
             o.animate.holdMicros = micros(v.decimal);
             return true;
         }},
        {{{"--max-seconds"},
          decimal("N", "seconds", convert::kShortestAnimationSeconds,
                  convert::kLongestAnimationSeconds),
          "end a longer animation at N seconds, with a message; the\n"
          "file is still written (default 600)"},
         [](Options& o, const OptionValue& v) {
             // Kept in the same unit as the hold time, so the two can be compared and added
             // without conversion.
             o.animate.maxMicros = micros(v.decimal);
             return true;
         }},
        heading("Frames are 640x350 unless --scale or --aspect say otherwise; a piece in art\n"
                "mode is its own size, held as a wait, its blinking text (without iCE colours)\n"
                "alternating. The last frame equals the still picture of the last file."),
    };
}

// The rows that check scenes instead of, or besides, drawing them. They set the members of
// options.check; a trace or the texts take over standard output, which is why checkTogether() and
// the reporter both ask check.checking() before anything else may go there.
std::vector<OptionEntry> traceEntries() {
    return {
        heading("\nChecking scenes (with --trace or --text, standard output carries the trace or\n"
                "the texts, and pictures are written only where -o asks for them):"),
        {{{"--trace"},
          convert::optionalChoice("json", {"text", "json"}),
          "one line per command run: where it starts (offset, line\n"
          "and column), the command, its operands decoded; a line\n"
          "per problem noticed (warning kind and detail); a summary\n"
          "per file (commands per letter, warnings per kind); json\n"
          "writes JSON Lines (--trace=text is the plain form)"},
         [](Options& o, const OptionValue& v) {
             // The value may be left out, so whatever is not \"json\" means the plain form: both a
             // bare --trace and --trace=text end up as Text.
             o.check.trace =
                 v.text == "json" ? convert::TraceFormat::Json : convert::TraceFormat::Text;
             return true;
         }},
        {{{"--text"},
          flag(),
          "the readable texts of each file as plain lines (text\n"
          "window, graphics texts, button labels, pick lists, host\n"
          "texts), named after their file when there are several"},
         [](Options& o, const OptionValue&) { return o.check.text = true; }},
        {{{"--strict"}, flag(), "exit status 1 when any file had a warning"},
         [](Options& o, const OptionValue&) { return o.check.strict = true; }},
    };
}

// A call's options: no files, and nothing a call does not make.
template <typename WasGiven>
std::string checkCall(const Options& options, const WasGiven& wasGiven) {
    // The first file is named in the message, so that a step's value mistaken for a file is easy
    // to spot.
    if (!options.files.empty()) return "--connect takes no files: " + options.files.front();
    if (options.output && options.output->string() == "-")
        return "-o - cannot take a call's picture; name a file";
    // Goes by which options were given, not by their values: --scale 1 is refused like --scale 2,
    // though a value alone could not tell a default from a choice. The first match in this list is
    // the one named, whatever the order on the command line.
    for (std::string_view name : {"--animate", "--one-loop", "--tall", "--info", "--manifest",
                                  "--status-line", "--scale", "--aspect", "--text"})
        if (wasGiven(name)) return "option " + std::string(name) + " cannot go with --connect";
    return {};
}

// What the options say as a whole; empty when they agree.
std::string checkTogether(const Options& options, const std::vector<std::string>& given) {
    // Matches the spelling exactly as it stands in the list of given options, so the names asked
    // for below must be written as the table writes them, dashes included.
    auto wasGiven = [&given](std::string_view name) {
        return std::find(given.begin(), given.end(), name) != given.end();
    };
    // Comes before the test for files, as a call has none and would be refused there. A call is
    // judged by checkCall() alone; the rules below are for files.
    if (options.connect) return checkCall(options, wasGiven);
    // --click and --key are missing from this list on purpose: they are steps of a call but also
    // input for files.
    for (std::string_view name : {"--wait-for", "--idle", "--send", "--snap", "--upload",
                                  "--timeout", "--capture", "--sent", "--transfer-limit"})
        if (wasGiven(name)) return "option " + std::string(name) + " needs --connect";
    if (options.files.empty()) return "no scene file given";
    if (options.verbose && options.quiet) return "--verbose and --quiet exclude each other";
    if (options.check.trace && options.check.text) return "--trace and --text cannot be combined";
    // A PNG's bytes and lines of text in one stream could not be told apart again by the reader.
    if (options.check.checking() && options.output && options.output->string() == "-")
        return "-o - and a trace or the texts cannot share standard output";
    // Without an animation its settings would have no effect, so they are refused rather than
    // ignored. The return here also keeps the test of the name below from reading an output that
    // is not set.
    if (!options.animate.output) {
        for (std::string_view name : {"--baud", "--fps", "--hold", "--max-seconds"})
            if (wasGiven(name)) return "option " + std::string(name) + " needs --animate";
        return {};
    }
    // The ending chooses the format, so a name with another ending leaves it open what to write.
    if (!isAnimationName(*options.animate.output))
        return "the animation's name must end in .gif (GIF) or .png (animated PNG): " +
               options.animate.output->string();
    return {};
}

}  // namespace

const std::vector<OptionEntry>& optionTable() {
    // The function is called on the spot to fill a const table in one go. It runs once, on the
    // first call, and the language makes that safe even when several threads arrive together.
    static const std::vector<OptionEntry> table = [] {
        std::vector<OptionEntry> rows = outputEntries();
        // The groups follow one another in this order, and each heading row must stay in front of
        // its own rows. Each group is copied, as the elements of a braced list are const and
        // cannot be moved from.
        for (auto part : {inputEntries(), callEntries(), animateEntries(), traceEntries()})
            rows.insert(rows.end(), part.begin(), part.end());
        return rows;
    }();
    return table;
}

std::string usageText() {
    // kProgram is a string_view, which + does not join to a literal, hence the std::string around
    // it. The options' part comes from the table, so it needs no care here when a row changes; the
    // prose around it does.
    return "Usage: " + std::string(kProgram) +
           " [-o OUT] [options] FILE|DIR|PACK|-...\n"
           "       " +
           std::string(kProgram) +
           " --connect URL [steps] [-o FILE.png]\n"
           "Renders RIPscrip scenes and ANSI/WWIV text files to 640x350 indexed PNG\n"
           "pictures, as the viewer shows them. Each file is rendered on its own, exactly\n"
           "as if it were the only file named, several at once. A directory stands for the\n"
           "scene and text files in it (the tree is mirrored under -o DIR); a pack (.zip\n"
           ".lzh .arj .rar .7z .tar.*) for the files in it, its pictures going to\n"
           "OUT/PACKNAME/ (nothing is extracted to disk; icons and fonts in the pack are\n"
           "its scenes' own); \"-\" reads a scene from standard input. A single FILE may be\n"
           "a file pattern with the wildcards * and ? (.RIP is added when it has no\n"
           "extension). Paths may be of any length.\n"
           "\n" +
           convert::optionsHelp(optionTable()) +
           "\n"
           "SAUCE records (title, author, group, date) go into the PNG as text chunks.\n"
           "Each PNG and animation written is named on standard output, in the order of\n"
           "the arguments. Files that cannot be read or rendered are named on standard\n"
           "error with the reason, and the others are still rendered. Exit status: 0 when\n"
           "every file was rendered, 1 when a file was missing, unreadable or not rendered,\n"
           "or a PNG, the animation, the manifest or the sound log could not be written\n"
           "(or, with --strict, when a file had a warning), 2 for a wrong command line or\n"
           "two inputs that would write the same picture.\n";
}

// The steps build on each other: the rows fill line.options, the operands become the files, and
// then the whole is checked. An empty command line, for example, parses without error, fails the
// check with \"no scene file given\" and comes back as UsageError.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    const convert::ParsedArguments parsed =
        convert::parseArguments(optionTable(), args, line.options);
    // Must come before the check below, which looks at options.files.
    line.options.files = parsed.operands;
    line.request = parsed.help ? Request::Help : Request::Render;
    line.error = parsed.error;
    // Skipped for --help, which needs no files, and after a parse error, whose message would
    // otherwise be replaced by a later and less exact one.
    if (!parsed.help && line.error.empty()) line.error = checkTogether(line.options, parsed.given);
    // Set last, so that an error wins over everything, a --help on the same command line included.
    if (!line.error.empty()) line.request = Request::UsageError;
    return line;
}

}  // namespace vellox::render
