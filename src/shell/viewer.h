// The viewer's entry: start-up (banner, command line, search paths,
// graphics and mouse), the file loop with its status line, and shutdown.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/host.h"
#include "shell/startup.h"

namespace vellox {

class TraceSink;

constexpr int kExitRefused = 255;

// Runs the viewer on the file arguments (argv without the program name).
// One argument is a DOS file pattern with wildcards; several are a
// list of files already expanded by a shell. Returns the exit status.
int runViewer(Host& host, const dos::FileSystem& files, const std::vector<std::string>& args);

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
    // characters (it matches nothing), or a file whose scene path would
    // exceed dos::kPathMax (shown like a file that cannot be opened).
    std::vector<std::string> tooLong;
};

// runViewer, reporting the files it could not show. With a trace sink, every
// command of every scene is reported to it as it runs.
ViewerRun runViewerReporting(Host& host, const dos::FileSystem& files,
                             const std::vector<std::string>& args);
// The same with our own options already taken out of `args` (a program that
// builds the viewer's command line itself).
ViewerRun runViewerReporting(Host& host, const dos::FileSystem& files,
                             const std::vector<std::string>& args, const ViewerOptions& options);

}  // namespace vellox
