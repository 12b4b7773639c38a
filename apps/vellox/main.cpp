// The desktop viewer:
//   vellox [--mode MODE] [--codes LIST] [--icons DIR] [--fonts DIR] [--baud RATE] FILESPEC
// a call to a board:
//   vellox [--icons DIR] [--capture FILE] [--baud RATE] [--transfer-limit BYTES] URL | --call NAME
// and the dialing directory: vellox --boards, vellox --import-syncterm FILE.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "call/desktop_commands.h"
#include "data_home.h"
#include "platform/dos/file_system.h"
#include "platform/sdl/sdl_host.h"
#include "viewer_command_line.h"

namespace {

std::optional<int> runCommand(vellox::Host& host, const vellox::dos::FileSystem& files,
                              const std::vector<std::string>& operands,
                              const vellox::ViewerSettings& settings) {
    using namespace vellox;
    return call::runDesktopCommand(host, files, operands, settings, call::userDirectoryPath(),
                                   std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vellox;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::filesystem::path dataHome = app::dataHomeOfExecutable();
    const dos::FileSystem files(dataHome);
    SdlHost host;
    return viewer::runCommandLine(host, files, args, runCommand, dataHome / "fonts" / "art");
}
