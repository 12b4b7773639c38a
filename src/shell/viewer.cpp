#include "shell/viewer.h"

#include <memory>

#include "session/session.h"
#include "shell/file_loop.h"
#include "shell/startup.h"

namespace vellox {

namespace {

// Graphics mode and the mouse routine from start-up to shutdown. Leaving
// the scope, also by an exception, puts the driver's previous routine back
// and leaves graphics mode.
class GraphicsMode {
  public:
    explicit GraphicsMode(Session& s) : s_(s) {
        startGraphics(s_);
        previousMouseHandler_ = startMouse(s_);
    }
    ~GraphicsMode() {
        if (s_.shell.mousePresent)
            s_.host.mouseSwapHandler(std::move(previousMouseHandler_.first),
                                     previousMouseHandler_.second);
        s_.gfx.closegraph();
    }
    GraphicsMode(const GraphicsMode&) = delete;
    GraphicsMode& operator=(const GraphicsMode&) = delete;

  private:
    Session& s_;
    std::pair<MouseHandler, int> previousMouseHandler_;
};

class OpenDisplay {
  public:
    explicit OpenDisplay(Host& host) : host_(host) {}
    ~OpenDisplay() { host_.closeDisplay(); }
    OpenDisplay(const OpenDisplay&) = delete;
    OpenDisplay& operator=(const OpenDisplay&) = delete;

  private:
    Host& host_;
};

// What other parts keep for the whole run starts here; the reset before
// each file does not touch it.
void chooseSearchPaths(Session& s, std::string_view firstArgument) {
    s.shell.iconDirectory = chooseIconDirectory(s.files, s.host, firstArgument);
    s.shell.fontDirectory = chooseFontDirectory(s.files, s.host, s.shell.iconDirectory);
}

ViewerRun refused(Host& host, std::string_view message) {
    host.consoleWrite(message);
    return ViewerRun{kExitRefused, {}, {}};
}

ViewerRun refusedWithUsage(Host& host) {
    host.consoleWrite(kUsageText);
    return refused(host, kOptionsText);
}

}  // namespace

ViewerRun runViewerReporting(Host& host, const dos::FileSystem& files,
                             const std::vector<std::string>& args) {
    std::vector<std::string> rest = args;
    ViewerOptions options;
    std::string error;
    if (!takeViewerOptions(rest, options, error)) {
        host.consoleWrite(bannerText());
        host.consoleWrite("\n" + error + "\n");
        return refusedWithUsage(host);
    }
    return runViewerReporting(host, files, rest, options);
}

ViewerRun runViewerReporting(Host& host, const dos::FileSystem& files,
                             const std::vector<std::string>& args, const ViewerOptions& options) {
    host.consoleWrite(bannerText());
    if (isUsageRequest(args)) return refusedWithUsage(host);

    auto session = std::make_unique<Session>(host, files);
    Session& s = *session;
    s.source.clock.baud = options.baud;
    s.trace = options.trace;
    // The start values of the text background, the cursor block, the pick
    // list and the clipboard are the Session's member defaults.
    chooseSearchPaths(s, args.front());
    if (!host.openDisplay()) return refused(host, kNoGraphicsText);

    FileList list;
    {
        OpenDisplay display(host);
        GraphicsMode graphics(s);
        list = listFiles(s.files, args);
        runFileLoop(s, list.files);
    }

    ViewerRun run;
    run.missing = std::move(list.missing);
    run.tooLong = std::move(list.tooLong);
    if (!run.missing.empty() || !run.tooLong.empty()) run.exitStatus = kExitSomeFilesNotShown;
    return run;
}

int runViewer(Host& host, const dos::FileSystem& files, const std::vector<std::string>& args) {
    return runViewerReporting(host, files, args).exitStatus;
}

}  // namespace vellox
