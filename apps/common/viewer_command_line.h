// The viewer's command line, on the desktop and in the web page: the
// original program's (a file pattern or a list of files; anything else that
// starts with '-', or "/?", shows the usage and exits with 255), and our own
// long options, read by the shared grammar from the table here.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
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

// Makes the call the operands name, when they name one (a single operand
// holding "://" or starting "exec:"), and returns its exit status; nothing
// when they name files. The desktop's calls; the page has none.
using CallRunner = std::function<std::optional<int>(Host&, const dos::FileSystem&,
                                                    const std::vector<std::string>& operands,
                                                    const ViewerSettings&)>;

// Runs the viewer on its whole command line (argv without the program
// name); a call when `call` is given and the command line names a board,
// the art fonts in `artFonts`. Returns the exit status.
int runCommandLine(Host& host, const dos::FileSystem& files, const std::vector<std::string>& args,
                   const CallRunner& call = {}, const std::filesystem::path& artFonts = {});

}  // namespace vellox::viewer
