#include "render.h"

#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/bgi/graphics.h"
#include "platform/dos/dos_constants.h"
#include "platform/dos/file_system.h"
#include "platform/headless/headless_host.h"
#include "platform/image/png_image.h"
#include "scene/byte_source.h"
#include "shell/viewer.h"

namespace vellox::render {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgram = "vellox-render";

// The headless host with the viewer's console going to `err`: standard
// output carries only the names of the PNG files, for scripts to read.
class RenderHost : public HeadlessHost {
  public:
    explicit RenderHost(std::ostream& err) : err_(err) {}

    void consoleWrite(std::string_view text) override {
        HeadlessHost::consoleWrite(text);
        err_ << text;
        err_.flush();
    }

  private:
    std::ostream& err_;
};

bool hasWildcard(std::string_view path) {
    return path.find_first_of("*?") != std::string::npos;
}

bool namesDirectory(const fs::path& path) {
    const std::string text = path.string();
    std::error_code error;
    return (!text.empty() && text.back() == '/') || fs::is_directory(path, error);
}

// A pattern or several files: each line of text names its file.
bool namesSeveralFiles(const Options& options) {
    return options.files.size() > 1 || hasWildcard(options.files.front());
}

// Several scenes need a directory for their pictures; one scene gets the
// named file unless the name is a directory already.
bool outputIsDirectory(const Options& options, const fs::path& output) {
    return options.files.size() > 1 || hasWildcard(options.files.front()) || namesDirectory(output);
}

// A path as the user would write it: relative to the current directory
// when it lies inside it.
std::string displayPath(const fs::path& path, const fs::path& currentDirectory) {
    const fs::path relative = path.lexically_relative(currentDirectory);
    if (relative.empty() || *relative.begin() == "..") return path.string();
    return relative.string();
}

// A file name the viewer would refuse as an option is passed as a path.
std::string asViewerArgument(const std::string& file) {
    return !file.empty() && file.front() == '-' ? "./" + file : file;
}

class PictureWriter {
  public:
    PictureWriter(const dos::FileSystem& files, const Environment& environment,
                  std::optional<fs::path> directory, std::optional<fs::path> singleFile,
                  std::ostream& out, std::ostream& err)
        : files_(files),
          environment_(environment),
          directory_(std::move(directory)),
          singleFile_(std::move(singleFile)),
          out_(out),
          err_(err) {}

    void write(const bgi::Graphics& screen, std::string_view scenePath) {
        // A path the viewer refused was not shown; its blank screen is no picture.
        if (scenePath.empty() || scenePath.size() > dos::kPathMax) return;
        const fs::path target = targetFor(files_.toHostPath(scenePath));
        if (writeIndexedPng(target, screen)) {
            out_ << displayPath(target, environment_.currentDirectory) << '\n';
        } else {
            err_ << kProgram << ": " << target.string() << ": cannot write the PNG file\n";
            failed_ = true;
        }
    }

    bool failed() const { return failed_; }

  private:
    fs::path targetFor(const fs::path& scene) const {
        if (singleFile_) return *singleFile_;
        fs::path name = scene.filename();
        name.replace_extension(".png");
        return directory_ ? *directory_ / name : scene.parent_path() / name;
    }

    const dos::FileSystem& files_;
    const Environment& environment_;
    std::optional<fs::path> directory_;
    std::optional<fs::path> singleFile_;
    std::ostream& out_;
    std::ostream& err_;
    bool failed_ = false;
};

// Names a file the way the user wrote it on the command line.
std::string userName(const std::string& viewerName, const Options& options) {
    for (const std::string& file : options.files)
        if (asViewerArgument(file) == viewerName) return file;
    return viewerName;
}

void reportUnshown(const ViewerRun& result, const Options& options, std::ostream& err) {
    for (const std::string& file : result.missing)
        err << kProgram << ": " << userName(file, options) << ": no such file\n";
    for (const std::string& file : result.tooLong)
        err << kProgram << ": " << userName(file, options) << ": path too long (at most "
            << dos::kPathMax << " characters; run from a directory nearer to it)\n";
}

}  // namespace

std::string usageText() {
    return "Usage: vellox-render [-o OUT] [--status-line] FILE...\n"
           "       vellox-render --animate OUT.gif|OUT.png [--baud RATE] [-o OUT] FILE...\n"
           "Renders RIPscrip scenes and ANSI/WWIV text files to 640x350 indexed PNG pictures,\n"
           "as the viewer shows them. Several files run through one file loop, in order,\n"
           "and share state from file to file; one FILE may be a file pattern with the\n"
           "wildcards * and ? (.RIP is added when it has no extension).\n"
           "\n"
           "  -o, --output OUT   the PNG file for a single scene, or the directory\n"
           "                     (created when missing) for several; without it each\n"
           "                     PNG is written beside its scene file, named after it\n"
           "                     with the extension .png\n"
           "  --status-line      keep the status line in the picture\n"
           "  -h, --help         show this text\n"
           "  --                 every later argument is a file\n"
           "\n" +
           inputOptionsUsage() + "\n" + animateOptionsUsage() + "\n" + traceOptionsUsage() +
           "\n"
           "Each PNG and animation written is named on standard output. Exit status: 0 when\n"
           "every file was rendered, 1 when a file was missing or a PNG, the animation or the\n"
           "sound log could not be written (or, with --strict, when a file had a warning),\n"
           "2 for a wrong command line.\n";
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
        if (optionsEnded || arg.empty() || arg.front() != '-') {
            line.options.files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            line.request = Request::Help;
            return line;
        } else if (arg == "--status-line") {
            line.options.statusLine = true;
        } else if (const TraceOption check = parseTraceOption(arg, line.options.check, line.error);
                   check != TraceOption::NotOurs) {
            if (check == TraceOption::Wrong) return fail(line.error);
        } else if (const InputOption input =
                       parseInputOption(args, i, line.options.input, line.error);
                   input != InputOption::NotOurs) {
            if (input == InputOption::Wrong) return fail(line.error);
        } else if (const AnimateOption animate =
                       parseAnimateOption(args, i, line.options.animate, line.error);
                   animate != AnimateOption::NotOurs) {
            if (animate == AnimateOption::Wrong) return fail(line.error);
        } else if (arg == "-o" || arg == "--output") {
            if (i + 1 >= args.size()) return fail("option " + arg + " needs an argument");
            line.options.output = args[++i];
        } else if (arg.rfind("--output=", 0) == 0) {
            line.options.output = arg.substr(9);
        } else if (arg.size() > 2 && arg.rfind("-o", 0) == 0) {
            line.options.output = arg.substr(2);
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (line.options.output && line.options.output->empty())
        return fail("option -o needs a file or directory name");
    if (line.options.files.empty()) return fail("no scene file given");
    if (std::string problem = checkAnimateOptions(line.options.animate); !problem.empty())
        return fail(std::move(problem));
    return line;
}

ScreensRun runScreens(const Options& options, const Environment& environment,
                      const ScreenHook& screen, std::ostream& console, const HostHook& prepare,
                      TraceSink* trace) {
    const dos::FileSystem files(environment.dataHome, environment.currentDirectory);
    RenderHost host(console);
    if (prepare) prepare(host);
    // Clicks change the screen at the waits: the picture is taken after them.
    if (options.input.hasClicks())
        host.onWaitEnding(screen);
    else if (options.statusLine)
        host.onStatusLineShown(screen);
    else
        host.onSceneFinished(screen);
    scriptInput(host, options.input);
    // Tones go straight to the log as they sound; without a log they are
    // dropped, so a scene full of sounds costs no memory.
    std::ofstream soundLog;
    if (options.input.soundLog)
        soundLog.open(environment.currentDirectory / *options.input.soundLog, std::ios::trunc);
    host.onSpeakerEvent([&](const SpeakerEvent& event) {
        if (options.input.soundLog) writeSoundLogLine(soundLog, event);
    });

    std::vector<std::string> viewerArgs;
    for (const std::string& file : options.files)
        viewerArgs.push_back(asViewerArgument(file));
    ScreensRun result;
    result.viewer =
        runViewerReporting(host, files, viewerArgs, ViewerOptions{options.animate.baud, trace});
    soundLog.flush();
    result.soundLogWritten = !options.input.soundLog || static_cast<bool>(soundLog);
    return result;
}

int run(const Options& options, const Environment& environment, std::ostream& out,
        std::ostream& err) {
    std::optional<fs::path> directory;
    std::optional<fs::path> singleFile;
    if (options.output) {
        const fs::path output = environment.currentDirectory / *options.output;
        if (outputIsDirectory(options, output)) {
            std::error_code error;
            fs::create_directories(output, error);
            if (!fs::is_directory(output, error)) {
                err << kProgram << ": " << options.output->string()
                    << ": cannot create the directory\n";
                return kExitFailed;
            }
            directory = output;
        } else {
            singleFile = output;
        }
    }

    const dos::FileSystem files(environment.dataHome, environment.currentDirectory);
    // While scenes are checked, standard output carries the trace or the texts.
    const bool checking = options.check.checking();
    std::ostream noNames(nullptr);
    PictureWriter writer(files, environment, directory, singleFile, checking ? noNames : out, err);
    std::optional<SceneChecker> checker;
    if (options.check.listening())
        checker.emplace(options.check, files, namesSeveralFiles(options), out);
    // With an animation, the stills are written only when asked for.
    std::unique_ptr<Animation> animation;
    if (options.animate.output) {
        animation = std::make_unique<Animation>(
            options.animate, environment.currentDirectory / *options.animate.output);
        if (!animation->open(err)) return kExitFailed;
    }
    const bool writeStills = options.output || (!animation && !checking);
    const ScreensRun result = runScreens(
        options, environment,
        [&](const bgi::Graphics& screen, std::string_view scenePath) {
            if (animation) animation->stillTaken(screen, scenePath);
            if (writeStills) writer.write(screen, scenePath);
        },
        err,
        [&animation](HeadlessHost& host) {
            if (animation) animation->attach(host);
        },
        checker ? &*checker : nullptr);
    reportUnshown(result.viewer, options, err);
    bool animationFailed = false;
    if (animation) {
        if (animation->finish(err))
            (checking ? noNames : out)
                << displayPath(animation->target(), environment.currentDirectory) << '\n';
        else
            animationFailed = true;
    }
    if (!result.soundLogWritten) {
        err << kProgram << ": " << options.input.soundLog->string()
            << ": cannot write the sound log\n";
        return kExitFailed;
    }
    if (result.viewer.exitStatus != 0) return result.viewer.exitStatus;
    if (writer.failed() || animationFailed) return kExitFailed;
    return checker && options.check.strict && checker->warningCount() > 0 ? kExitFailed : kExitOk;
}

}  // namespace vellox::render
