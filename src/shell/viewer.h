// The viewer's entry: start-up (banner, command line, search paths,
// graphics and mouse), the file loop with its status line, and shutdown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bgi/graphics.h"
#include "platform/dos/file_system.h"
#include "platform/host.h"
#include "shell/art_view.h"
#include "shell/file_loop.h"
#include "shell/startup.h"

namespace vellox {

class TraceSink;
struct Session;

constexpr int kExitRefused = 255;

// Exit status after a normal run in which some named files were not shown
// (missing, or refused as too long).
constexpr int kExitSomeFilesNotShown = 1;

// What a run did besides its exit status, so a caller can name the files it
// could not show.
struct ViewerRun {
    int exitStatus = 0;
    // Arguments that name no file: a file of a list that does not exist, or
    // a single file pattern that matched nothing.
    std::vector<std::string> missing;
    // Paths too long to use: a file pattern of more than dos::kPathMax
    // characters (it matches nothing), or a file a pattern found whose scene
    // path would exceed dos::kPathMax (shown like a file that cannot be
    // opened). A file named as it is spelled may be of any length.
    std::vector<std::string> tooLong;
};

// What a caller decides instead of the start-up's own choices.
struct ViewerSettings {
    // Given by the user: used as they stand, with no probe and no prompt. The
    // icon directory is made a prefix (a '/' is added unless it ends in '/',
    // '\' or ':').
    std::optional<std::string> iconDirectory;
    std::optional<std::string> fontDirectory;
    bool banner = true;
    // Told the screen rows of each text row that scrolls out of the text
    // window, before it goes.
    std::function<void(const bgi::Graphics&, int firstRow, int lastRow)> textScrollWatcher;
    // The bytes of each file shown arrive at this many baud; 0: at once.
    int baud = 0;
    // Where the interpreter reports each command and what it noticed
    // (vellox-render --trace); nullptr for none.
    TraceSink* trace = nullptr;
    // Which files are drawn in art mode, and with which fonts.
    ArtModeSettings art;
    // Our own additions to the command line (the program's long options),
    // shown after the usage text.
    std::string optionsHelp;
    // In a call, every byte received is written here (--capture), so the
    // call replays as a file.
    std::optional<std::string> capture;
    // In a call, the most one file transfer may bring (--transfer-limit);
    // none: the call's own default.
    std::optional<std::uint64_t> transferLimit;
    // What the desktop does with its dialing directory instead of showing
    // files: calls the board of this name (--call NAME), shows the list of
    // boards (--boards), or takes in a SyncTERM directory file
    // (--import-syncterm FILE).
    std::optional<std::string> callName;
    bool boardList = false;
    std::optional<std::string> importSyncterm;
};

// Runs the viewer on the file arguments of its original command line (argv
// without the program name and our own options). One argument is a DOS
// file pattern with wildcards; several are a list of files already expanded
// by a shell. Returns the exit status.
int runViewer(Host& host, const dos::FileSystem& files, const std::vector<std::string>& args,
              const ViewerSettings& settings = {});

// A command line whose own options are wrong: the banner, the problem and
// the usage; returns the exit status (kExitRefused).
int refuseCommandLine(Host& host, std::string_view problem, const ViewerSettings& settings);

// Starts a session as the viewer does (search paths with their prompts, the
// display, graphics and the mouse), runs `body` on it and shuts down; the
// body's exit status, or kExitRefused when no display opens.
int runInViewerSession(Host& host, const dos::FileSystem& files, std::string_view firstArgument,
                       const ViewerSettings& settings, const std::function<int(Session&)>& body);

// runViewer, reporting the files it could not show.
ViewerRun runViewerReporting(Host& host, const dos::FileSystem& files,
                             const std::vector<std::string>& args,
                             const ViewerSettings& settings = {});

// The viewer on files already listed, in one file loop; the first file's
// path is the argument the icon directory search looks beside. No banner or
// usage check for an empty list: the no-match message is shown.
ViewerRun runViewerOnFiles(Host& host, const dos::FileSystem& files,
                           const std::vector<SceneFile>& list, const ViewerSettings& settings);

}  // namespace vellox
