#include "render.h"

#include <charconv>

#include "shell/batch.h"

namespace vellox::render {

namespace {

std::optional<unsigned> positiveNumber(const std::string& text, unsigned highest) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > highest)
        return std::nullopt;
    return value;
}

constexpr unsigned kJobsMax = 1024;
constexpr unsigned kScaleMax = 16;

bool isLong(std::string_view name) {
    return name.size() > 2 && name.substr(0, 2) == "--";
}

// The option args[i] names, with its value taken; i then stands on the
// last argument used. Nothing when args[i] is no option of the table.
const OptionEntry* matchOption(const std::vector<std::string>& args, std::size_t& i,
                               std::optional<std::string>& value, std::string& error) {
    const std::string& arg = args[i];
    for (const OptionEntry& option : optionTable()) {
        for (std::string_view name : option.names) {
            const bool exact = arg == name;
            const bool withEquals = isLong(name) && arg.size() > name.size() &&
                                    arg.compare(0, name.size(), name) == 0 &&
                                    arg[name.size()] == '=';
            const bool glued = !isLong(name) && !option.valueName.empty() &&
                               arg.size() > name.size() && arg.compare(0, name.size(), name) == 0;
            if (!exact && !withEquals && !glued) continue;
            if (option.valueName.empty()) {
                if (!exact) continue;
                return &option;
            }
            if (withEquals) {
                value = arg.substr(name.size() + 1);
            } else if (glued) {
                value = arg.substr(name.size());
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                error = "option " + arg + " needs an argument";
                return &option;
            }
            return &option;
        }
    }
    return nullptr;
}

std::string optionHelpLine(const OptionEntry& option) {
    std::string left = "  ";
    for (std::size_t n = 0; n < option.names.size(); ++n) {
        if (n > 0) left += ", ";
        left += option.names[n];
    }
    if (!option.valueName.empty()) left += " " + std::string(option.valueName);
    constexpr std::size_t kHelpColumn = 20;
    std::string text;
    // The help's own line breaks continue in the help column.
    std::string_view help = option.help;
    bool first = true;
    while (!help.empty() || first) {
        const std::size_t cut = help.find('\n');
        const std::string_view line = help.substr(0, cut);
        std::string head = first ? left : std::string();
        if (first && head.size() + 1 > kHelpColumn) {
            text += head + "\n";
            head.clear();
        }
        head.resize(kHelpColumn, ' ');
        text += head + std::string(line) + "\n";
        first = false;
        if (cut == std::string_view::npos) break;
        help.remove_prefix(cut + 1);
    }
    return text;
}

}  // namespace

const std::vector<OptionEntry>& optionTable() {
    static const std::vector<OptionEntry> table = {
        {{"-o", "--output"},
         "OUT",
         "the PNG file for a single scene (\"-\": standard output),\n"
         "or the directory (created when missing) for several, for\n"
         "directories and for packs; without it each PNG is written\n"
         "beside its scene file, with the extension .png",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("option -o needs a file or directory name");
             o.output = v;
             return std::string();
         }},
        {{"-j", "--jobs"},
         "N",
         "render N files at once (default: one per core)",
         [](Options& o, const std::string& v) {
             const std::optional<unsigned> jobs = positiveNumber(v, kJobsMax);
             if (!jobs)
                 return "--jobs needs a number from 1 to " + std::to_string(kJobsMax) + ", not " +
                        v;
             o.jobs = *jobs;
             return std::string();
         }},
        {{"-r", "--recursive"},
         "",
         "walk the directories given into their subdirectories",
         [](Options& o, const std::string&) {
             o.recursive = true;
             return std::string();
         }},
        {{"--ext"},
         "LIST",
         "the extensions a walk takes, separated by commas (default:\n"
         "rip,ans,asc,txt,nfo,diz,msg; any case)",
         [](Options& o, const std::string& v) {
             const auto list = batch::parseExtensionList(v);
             if (!list) return "--ext needs extensions separated by commas, not " + v;
             o.extensions = *list;
             return std::string();
         }},
        {{"--one-loop"},
         "",
         "run the files through one file loop, in order, as the viewer\n"
         "does: state and the scripted input carry from file to file",
         [](Options& o, const std::string&) {
             o.oneLoop = true;
             return std::string();
         }},
        {{"--status-line"},
         "",
         "keep the status line in the picture",
         [](Options& o, const std::string&) {
             o.statusLine = true;
             return std::string();
         }},
        {{"--tall"},
         "",
         "for text that scrolled, a picture of every text line\n"
         "written, top to bottom, 640 pixels wide",
         [](Options& o, const std::string&) {
             o.tall = true;
             return std::string();
         }},
        {{"--scale"},
         "N",
         "make each pixel N x N pixels (1 to 16)",
         [](Options& o, const std::string& v) {
             const std::optional<unsigned> scale = positiveNumber(v, kScaleMax);
             if (!scale)
                 return "--scale needs a whole number from 1 to " + std::to_string(kScaleMax) +
                        ", not " + v;
             o.scale = static_cast<int>(*scale);
             return std::string();
         }},
        {{"--aspect"},
         "",
         "stretch to the 4:3 shape the desktop shows (640x480)",
         [](Options& o, const std::string&) {
             o.aspect = true;
             return std::string();
         }},
        {{"--icons"},
         "DIR",
         "the icon directory (no search, no prompt)",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("option --icons needs a directory");
             o.iconDirectory = v;
             return std::string();
         }},
        {{"--fonts"},
         "DIR",
         "the font directory (no search, no prompt)",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("option --fonts needs a directory");
             o.fontDirectory = v;
             return std::string();
         }},
        {{"--manifest"},
         "FILE",
         "write one JSON line per input: path, output, status, reason,\n"
         "width, height, SAUCE fields, milliseconds",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("option --manifest needs a file name");
             o.manifest = v;
             return std::string();
         }},
        {{"--info"},
         "",
         "print each file's size, its picture's size and its SAUCE\n"
         "title, author, group and date instead of writing pictures",
         [](Options& o, const std::string&) {
             o.info = true;
             return std::string();
         }},
        {{"-v", "--verbose"},
         "",
         "show the viewer's banner and prompts, and a summary",
         [](Options& o, const std::string&) {
             o.verbose = true;
             return std::string();
         }},
        {{"-q", "--quiet"},
         "",
         "no progress line on a terminal, no summary",
         [](Options& o, const std::string&) {
             o.quiet = true;
             return std::string();
         }},
    };
    return table;
}

std::string usageText() {
    std::string text =
        "Usage: vellox-render [-o OUT] [options] FILE|DIR|PACK|-...\n"
        "Renders RIPscrip scenes and ANSI/WWIV text files to 640x350 indexed PNG\n"
        "pictures, as the viewer shows them. Each file is rendered on its own, exactly\n"
        "as if it were the only file named, several at once. A directory stands for the\n"
        "scene and text files in it (the tree is mirrored under -o DIR); a pack (.zip\n"
        ".lzh .arj .rar .7z .tar.*) for the files in it, its pictures going to\n"
        "OUT/PACKNAME/ (nothing is extracted to disk; icons and fonts in the pack are\n"
        "its scenes' own); \"-\" reads a scene from standard input. A single FILE may be\n"
        "a file pattern with the wildcards * and ? (.RIP is added when it has no\n"
        "extension). Paths may be of any length.\n"
        "\n";
    for (const OptionEntry& option : optionTable())
        text += optionHelpLine(option);
    text +=
        "  -h, --help        show this text\n"
        "  --                every later argument is a file\n"
        "\n" +
        convert::inputOptionsUsage() + "\n" + convert::animateOptionsUsage() + "\n" +
        convert::traceOptionsUsage() +
        "\n"
        "SAUCE records (title, author, group, date) go into the PNG as text chunks.\n"
        "Each PNG and animation written is named on standard output, in the order of\n"
        "the arguments. Files that cannot be read or rendered are named on standard\n"
        "error with the reason, and the others are still rendered. Exit status: 0 when\n"
        "every file was rendered, 1 when a file was missing, unreadable or not rendered,\n"
        "or a PNG, the animation, the manifest or the sound log could not be written\n"
        "(or, with --strict, when a file had a warning), 2 for a wrong command line or\n"
        "two inputs that would write the same picture.\n";
    return text;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    line.request = Request::Render;
    auto fail = [&line](std::string message) {
        line.request = Request::UsageError;
        line.error = std::move(message);
        return line;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg.front() != '-' || arg == "-") {
            line.options.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            line.request = Request::Help;
            return line;
        }
        const convert::InputOption input =
            convert::parseInputOption(args, i, line.options.input, line.error);
        if (input == convert::InputOption::Wrong) return fail(line.error);
        if (input == convert::InputOption::Taken) continue;
        const convert::AnimateOption animate =
            convert::parseAnimateOption(args, i, line.options.animate, line.error);
        if (animate == convert::AnimateOption::Wrong) return fail(line.error);
        if (animate == convert::AnimateOption::Taken) continue;
        const convert::TraceOption check =
            convert::parseTraceOption(arg, line.options.check, line.error);
        if (check == convert::TraceOption::Wrong) return fail(line.error);
        if (check == convert::TraceOption::Taken) continue;
        std::optional<std::string> value;
        std::string error;
        const OptionEntry* option = matchOption(args, i, value, error);
        if (!option) return fail("unknown option " + arg);
        if (!error.empty()) return fail(error);
        error = option->apply(line.options, value.value_or(std::string()));
        if (!error.empty()) return fail(error);
    }
    if (line.options.files.empty()) return fail("no scene file given");
    if (line.options.verbose && line.options.quiet)
        return fail("--verbose and --quiet exclude each other");
    if (std::string problem = convert::checkAnimateOptions(line.options.animate); !problem.empty())
        return fail(std::move(problem));
    return line;
}

}  // namespace vellox::render
