// The viewer's entry: start-up (banner, command line, search paths,
// graphics and mouse), the file loop with its status line, and shutdown.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/host.h"

namespace vellox {

constexpr int kExitRefused = 255;

// Runs the viewer on the file arguments (argv without the program name).
// One argument is a DOS file specification with wildcards; several are a
// list of files already expanded by a shell. Returns the exit status.
int runViewer(Host& host, const dos::FileSystem& files, const std::vector<std::string>& args);

}  // namespace vellox
