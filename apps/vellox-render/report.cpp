// run(): the conversion of the inputs the command line names, and its
// report: the names of the pictures on standard output, problems on
// standard error, the progress line and the manifest.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string_view>

#include "convert/call_conversion.h"
#include "convert/json_text.h"
#include "render.h"

namespace vellox::render {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using convert::displayPath;
using convert::Item;
using convert::jsonString;
using convert::Outcome;

// Takes the outcomes one at a time and spreads them over standard output, standard error, the
// manifest and the sound log. The files are opened first, take() follows for each item, and
// finish() comes once at the end and gives the exit status. It has no lock of its own, so calls of
// take() must not overlap. It keeps references to the options, the environment and the streams,
// which all have to outlive it.
class Reporter {
  public:
    Reporter(const Options& options, const Environment& environment, std::ostream& out,
             std::ostream& err, std::size_t total)
        : options_(options),
          environment_(environment),
          out_(out),
          err_(err),
          total_(total),
          progress_(environment.errorIsTerminal && !options.quiet),
          start_(Clock::now()) {}

    // True also when no manifest was asked for; the stream then stays closed, and is_open() is
    // what the later steps go by. A relative name is taken from the environment's current
    // directory, an absolute one replaces it.
    bool openManifest() {
        if (!options_.manifest) return true;
        manifest_.open(environment_.currentDirectory / *options_.manifest, std::ios::trunc);
        if (!manifest_) {
            err_ << kProgram << ": " << options_.manifest->string()
                 << ": cannot write the manifest\n";
            return false;
        }
        return true;
    }
    // A file that cannot be opened is not reported here: the stream stays in its failed state,
    // later writes do nothing, and finish() reports it and makes the exit status 1.
    bool openSoundLog() {
        if (!options_.input.soundLog) return true;
        soundLog_.open(environment_.currentDirectory / *options_.input.soundLog, std::ios::trunc);
        return true;
    }

    void take(const Item& item, Outcome& outcome) {
        // The progress line has to go first, as standard output and standard error may share one
        // terminal and the next text would run into it.
        clearProgress();
        if (options_.verbose) err_ << outcome.console;
        if (options_.input.soundLog) soundLog_ << outcome.soundLog;
        out_ << outcome.trace;
        warnings_ += outcome.warnings;
        if (outcome.ok) {
            ++rendered_;
            // With a trace or the texts, standard output carries them alone.
            const bool named = convert::stillsWanted(options_) && !options_.check.checking();
            // The order of the cases matters. --info prints its line in place of a picture's name.
            // A picture that nobody asked for is dropped, its memory released for reuse. An item
            // without an output path is the one for \"-o -\", whose PNG bytes go out as they are;
            // otherwise the path is printed.
            if (options_.info)
                printInfo(item, outcome);
            else if (!named)
                outcome.png.clear();
            else if (item.output.empty())
                out_.write(reinterpret_cast<const char*>(outcome.png.data()),
                           static_cast<std::streamsize>(outcome.png.size()));
            else
                out_ << displayPath(item.output, environment_.currentDirectory) << '\n';
        } else {
            ++failed_;
            err_ << kProgram << ": " << item.name << ": " << outcome.reason << '\n';
        }
        // Failed files get a line too, with their reason, so the manifest has one per item taken.
        if (manifest_.is_open()) writeManifestLine(item, outcome);
        // Counted before the progress is shown, so that the line includes the file just taken.
        ++done_;
        showProgress();
    }

    int finish() {
        clearProgress();
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        if (progress_ || options_.verbose) {
            char text[128];
            std::snprintf(text, sizeof text, "%s: %zu rendered, %zu failed, %.2f s\n",
                          std::string(kProgram).c_str(), rendered_, failed_, seconds);
            err_ << text;
        }
        // Warnings count against the exit status under --strict alone; a failed file does so in
        // any case.
        bool ok = failed_ == 0 && !(options_.check.strict && warnings_ > 0);
        if (manifest_.is_open()) {
            // Flushed before the test, because a full disk may not show until the buffered text is
            // really written.
            manifest_.flush();
            if (!manifest_) {
                err_ << kProgram << ": " << options_.manifest->string()
                     << ": cannot write the manifest\n";
                ok = false;
            }
        }
        if (options_.input.soundLog) {
            soundLog_.flush();
            if (!soundLog_) {
                err_ << kProgram << ": " << options_.input.soundLog->string()
                     << ": cannot write the sound log\n";
                ok = false;
            }
        }
        return ok ? kExitOk : kExitFailed;
    }

  private:
    // The SAUCE texts are in code page 437 and are turned into UTF-8, then quoted as JSON strings,
    // so a quote or a control character in a title cannot break up the line.
    void printInfo(const Item& item, const Outcome& outcome) {
        out_ << item.name << ": " << outcome.fileBytes << " bytes, picture " << outcome.width << "x"
             << outcome.height;
        if (outcome.sauce) {
            const SauceRecord& s = *outcome.sauce;
            out_ << ", title " << jsonString(utf8FromCp437Text(s.title)) << ", author "
                 << jsonString(utf8FromCp437Text(s.author)) << ", group "
                 << jsonString(utf8FromCp437Text(s.group)) << ", date " << sauceDateText(s);
        }
        out_ << '\n';
    }

    // Writes one JSON object on a line of its own. Every field after the first brings its own
    // leading comma, so reason, size and sauce can be left out without spoiling the syntax. The
    // output is null for a failed file, with --info, and for a picture without a path.
    void writeManifestLine(const Item& item, const Outcome& outcome) {
        manifest_ << "{\"path\":" << jsonString(item.name) << ",\"output\":"
                  << (outcome.ok && !options_.info && !item.output.empty()
                          ? jsonString(displayPath(item.output, environment_.currentDirectory))
                          : std::string("null"))
                  << ",\"status\":\"" << (outcome.ok ? "rendered" : "failed") << "\"";
        if (!outcome.ok) manifest_ << ",\"reason\":" << jsonString(outcome.reason);
        if (outcome.ok)
            manifest_ << ",\"width\":" << outcome.width << ",\"height\":" << outcome.height;
        if (outcome.sauce) {
            const SauceRecord& s = *outcome.sauce;
            manifest_ << ",\"sauce\":{\"title\":" << jsonString(utf8FromCp437Text(s.title))
                      << ",\"author\":" << jsonString(utf8FromCp437Text(s.author))
                      << ",\"group\":" << jsonString(utf8FromCp437Text(s.group))
                      << ",\"date\":" << jsonString(sauceDateText(s)) << "}";
        }
        char time[32];
        std::snprintf(time, sizeof time, "%.3f", outcome.milliseconds);
        manifest_ << ",\"milliseconds\":" << time << "}\n";
    }

    // Estimates the rest from the average so far: 10 of 40 files after 2 s are 5 files/s, and the
    // 30 left take 6 s. Both divisions are guarded against zero. done_ must not pass total_, as
    // the difference is unsigned and would wrap around.
    void showProgress() {
        if (!progress_) return;
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0;
        const double left = rate > 0 ? static_cast<double>(total_ - done_) / rate : 0;
        char text[160];
        std::snprintf(text, sizeof text, "\r%s: %zu of %zu files, %.1f files/s, %.0f s left",
                      std::string(kProgram).c_str(), done_, total_, rate, left);
        err_ << text << std::flush;
        progressShown_ = true;
    }
    // Returns to the start of the line and erases to its end. Without a line shown it writes
    // nothing, which keeps the escape sequence out of a standard error that is not a terminal.
    void clearProgress() {
        if (!progressShown_) return;
        err_ << "\r\033[K" << std::flush;
        progressShown_ = false;
    }

    const Options& options_;
    const Environment& environment_;
    std::ostream& out_;
    std::ostream& err_;
    std::size_t total_;
    bool progress_;
    bool progressShown_ = false;
    Clock::time_point start_;
    std::size_t done_ = 0;
    std::size_t rendered_ = 0;
    std::size_t failed_ = 0;
    std::size_t warnings_ = 0;
    std::ofstream manifest_;
    std::ofstream soundLog_;
};

}  // namespace

namespace {

// --connect: the call, its message on standard error, the picture's name
// on standard output.
int runCall(const Options& options, const Environment& environment, std::ostream& out,
            std::ostream& err) {
    // The picture's name is printed when its file is there, even after a call that failed, since a
    // call can end early with a last screen. Any exit status but 0 becomes kExitFailed.
    const call::CallOutcome outcome = convert::runScriptedCall(options, environment, out);
    if (!outcome.message.empty()) err << kProgram << ": " << outcome.message << '\n';
    if (options.output && !options.check.checking() &&
        std::filesystem::exists(environment.currentDirectory / *options.output))
        out << options.output->string() << '\n';
    return outcome.exitStatus == 0 ? kExitOk : kExitFailed;
}

}  // namespace

// Works from a copy of the options, as the art font directory has yet to be added; the copy lives
// until the end, which the reporter relies on. Inputs are collected and refused before anything is
// written, so a wrong command line leaves no manifest or directory behind.
int run(const Options& given, const Environment& environment, std::ostream& out,
        std::ostream& err) {
    Options options = given;
    options.artFonts = environment.dataHome / "fonts" / "art";
    if (options.connect) return runCall(options, environment, out, err);
    convert::Inputs inputs = convert::collectInputs(options, environment);
    const std::vector<Item>& items = inputs.items;
    if (!inputs.usageError.empty()) {
        err << kProgram << ": " << inputs.usageError << '\n';
        return kExitUsage;
    }
    if (inputs.outputDirectory && !convert::makeOutputDirectory(*inputs.outputDirectory)) {
        err << kProgram << ": " << options.output->string() << ": cannot create the directory\n";
        return kExitFailed;
    }

    Reporter reporter(options, environment, out, err, items.size());
    if (!reporter.openManifest()) return kExitFailed;
    reporter.openSoundLog();
    // Holds the reporter by reference, so it must not be used once run() has returned; both
    // conversions below end before that.
    const convert::OutcomeHook report = [&reporter](const Item& item, Outcome& outcome) {
        reporter.take(item, outcome);
    };
    // An animation shows the files one after the other, as the viewer walks
    // them: it runs them through one file loop.
    std::unique_ptr<convert::Animation> animation;
    if (options.animate.output) {
        // Scale and aspect belong to the pictures in general, so they are copied over for the
        // frames to match the stills.
        convert::AnimateOptions animate = options.animate;
        animate.scale = options.scale;
        animate.aspect = options.aspect;
        animation = std::make_unique<convert::Animation>(
            animate, environment.currentDirectory / *options.animate.output,
            std::string(kProgram) + ": ");
        if (!animation->open(err)) return kExitFailed;
    }
    if (options.oneLoop || animation)
        convert::convertInOneLoop(items, options, inputs.manyPictures, report, animation.get());
    else
        convert::convertEach(items, options, inputs.manyPictures, report);
    // The reporter ends first, so its progress line is gone before the animation reports. A failed
    // animation can turn a 0 into kExitFailed, but a good one does not mend a failed file.
    int status = reporter.finish();
    if (animation) {
        if (!animation->finish(err))
            status = kExitFailed;
        else if (!options.check.checking())
            out << displayPath(animation->target(), environment.currentDirectory) << '\n';
    }
    return status;
}

}  // namespace vellox::render
