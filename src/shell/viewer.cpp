/*
 * Wraps a run of the file loop in the start and stop of a session, and turns the outcome into an
 * exit status. The public entries differ in where their files come from: arguments expanded by
 * listFiles, or a list handed in ready. Both go through runLoop, which passes runInViewerSession a
 * body that obtains the list and shows it. Settings and search paths go into the Session first,
 * then the display opens, then graphics and the mouse start; scope guards undo the last two steps
 * in reverse.
 */
#include "shell/viewer.h"

#include <functional>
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
        // The earlier routine is moved back while the graphics mode is still on, and only if the
        // session has a mouse; closegraph runs either way.
        if (s_.shell.mousePresent)
            s_.host.mouseSwapHandler(std::move(previousMouseHandler_.first),
                                     previousMouseHandler_.second);
        s_.gfx.closegraph();
    }
    // A copy would run the shutdown a second time.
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
void chooseSearchPaths(Session& s, std::string_view firstArgument, const ViewerSettings& settings) {
    s.shell.iconDirectory = settings.iconDirectory
                                ? givenIconDirectory(*settings.iconDirectory)
                                : chooseIconDirectory(s.files, s.host, firstArgument);
    // The search for fonts is given the icon directory, so that one must be settled first.
    s.shell.fontDirectory = settings.fontDirectory
                                ? *settings.fontDirectory
                                : chooseFontDirectory(s.files, s.host, s.shell.iconDirectory);
}

ViewerRun refused(Host& host, std::string_view message) {
    host.consoleWrite(message);
    return ViewerRun{kExitRefused, {}, {}};
}

ViewerRun refusedWithUsage(Host& host, const ViewerSettings& settings) {
    host.consoleWrite(kUsageText);
    return refused(host, settings.optionsHelp);
}

ViewerRun runLoop(Host& host, const dos::FileSystem& files, std::string_view firstArgument,
                  const ViewerSettings& settings,
                  const std::function<FileList(const dos::FileSystem&)>& listing) {
    FileList list;
    // The body returns 0, so kExitRefused here means that no display opened; the listing has then
    // not run and `list` is still empty.
    const int status = runInViewerSession(host, files, firstArgument, settings, [&](Session& s) {
        list = listing(s.files);
        runFileLoop(s, list.files, settings.art);
        return 0;
    });
    if (status == kExitRefused) return ViewerRun{kExitRefused, {}, {}};

    ViewerRun run;
    run.missing = std::move(list.missing);
    run.tooLong = std::move(list.tooLong);
    // Two files shown and one missing give 1, not 0; a single entry in either list is enough.
    if (!run.missing.empty() || !run.tooLong.empty()) run.exitStatus = kExitSomeFilesNotShown;
    return run;
}

}  // namespace

int runInViewerSession(Host& host, const dos::FileSystem& files, std::string_view firstArgument,
                       const ViewerSettings& settings, const std::function<int(Session&)>& body) {
    auto session = std::make_unique<Session>(host, files);
    Session& s = *session;
    // The start values of the text background, the cursor block, the pick
    // list and the clipboard are the Session's member defaults.
    s.textWindowStorage.scrollWatcher = settings.textScrollWatcher;
    s.source.clock.baud = settings.baud;
    s.trace = settings.trace;
    chooseSearchPaths(s, firstArgument, settings);
    // The guard does not exist yet, so a display that failed to open is not closed.
    if (!host.openDisplay()) return refused(host, kNoGraphicsText).exitStatus;
    // Locals are destroyed in reverse order: graphics mode ends first, then the display closes,
    // and the Session, which the graphics guard refers to, goes last.
    OpenDisplay display(host);
    GraphicsMode graphics(s);
    return body(s);
}

ViewerRun runViewerReporting(Host& host, const dos::FileSystem& files,
                             const std::vector<std::string>& args, const ViewerSettings& settings) {
    if (settings.banner) host.consoleWrite(bannerText());
    if (isUsageRequest(args)) return refusedWithUsage(host, settings);
    return runLoop(host, files, args.front(), settings,
                   [&args](const dos::FileSystem& fs) { return listFiles(fs, args); });
}

ViewerRun runViewerOnFiles(Host& host, const dos::FileSystem& files,
                           const std::vector<SceneFile>& list, const ViewerSettings& settings) {
    if (settings.banner) host.consoleWrite(bannerText());
    const std::string firstArgument = list.empty() ? std::string() : list.front().path;
    // The file system is not consulted and nothing is reported missing or too long, so the status
    // is 0 or kExitRefused.
    return runLoop(host, files, firstArgument, settings, [&list](const dos::FileSystem&) {
        FileList listed;
        listed.files = list;
        return listed;
    });
}

int runViewer(Host& host, const dos::FileSystem& files, const std::vector<std::string>& args,
              const ViewerSettings& settings) {
    return runViewerReporting(host, files, args, settings).exitStatus;
}

int refuseCommandLine(Host& host, std::string_view problem, const ViewerSettings& settings) {
    // Written whatever settings.banner says, unlike in the two run functions.
    host.consoleWrite(bannerText());
    host.consoleWrite("\n" + std::string(problem) + "\n");
    return refusedWithUsage(host, settings).exitStatus;
}

}  // namespace vellox
