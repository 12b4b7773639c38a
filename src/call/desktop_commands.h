// What the desktop viewer does besides showing files, from its command
// line: a call to a URL or to a board of the dialing directory by name, the
// directory on the screen, a SyncTERM directory taken into it.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "call/dialing_directory.h"
#include "platform/dos/file_system.h"
#include "platform/host.h"
#include "shell/viewer.h"

namespace vellox::call {

// The user's dialing directory: vellox/boards.ini under XDG_CONFIG_HOME,
// else under ~/.config.
std::filesystem::path userDirectoryPath();

// The directory at `path`; each of its problems is a warning on `err`,
// named by the file and line.
DialingDirectory readWarning(const std::filesystem::path& path, std::ostream& err);

// Takes the boards of the SyncTERM directory file `file` into the
// directory at `path` and writes it; each board taken is named on `out`,
// each left out with the reason. Exit status 0, or 1 when `file` cannot be
// read or the directory not written.
int importSynctermFile(const std::filesystem::path& file, const std::filesystem::path& path,
                       std::ostream& out, std::ostream& err);

// Runs what the settings or the operands ask for instead of files
// (--import-syncterm, --boards, --call NAME, a URL) with the directory at
// `path`, and returns the exit status; nothing when files are to be shown.
// An import reports on `out`; warnings and messages go to `err`. An unknown
// name is named on `err` with the directory's file: exit status 1, as for a
// call that cannot be made. Files named beside one of the directory's
// options are a wrong command line (the usage, exit status 255).
std::optional<int> runDesktopCommand(Host& host, const dos::FileSystem& files,
                                     const std::vector<std::string>& operands,
                                     const ViewerSettings& settings,
                                     const std::filesystem::path& path, std::ostream& out,
                                     std::ostream& err);

}  // namespace vellox::call
