// The viewer's command line, on the desktop and in the web page: the
// original program's (a file pattern or a list of files; anything else that
// starts with '-', or "/?", shows the usage and exits with 255), and our own
// long options, read by the shared grammar from the table here.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "convert/option_grammar.h"
#include "platform/dos/file_system.h"
#include "platform/host.h"
#include "shell/viewer.h"

namespace vellox::viewer {

const std::vector<convert::Option<ViewerSettings>>& optionTable();

// The options' help, shown after the usage text.
std::string optionsHelp();

// Runs the viewer on its whole command line (argv without the program
// name), the art fonts in `artFonts`. Returns the exit status.
int runCommandLine(Host& host, const dos::FileSystem& files, const std::vector<std::string>& args,
                   const std::filesystem::path& artFonts = {});

}  // namespace vellox::viewer
