// The desktop viewer:
//   vellox [--mode MODE] [--codes LIST] [--icons DIR] [--fonts DIR] [--baud RATE] FILESPEC
// and a call to a board:
//   vellox [--icons DIR] [--fonts DIR] [--capture FILE] URL
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "call/dial.h"
#include "data_home.h"
#include "platform/dos/file_system.h"
#include "platform/net/address.h"
#include "platform/sdl/sdl_host.h"
#include "viewer_command_line.h"

namespace {

std::optional<int> callIfNamed(vellox::Host& host, const vellox::dos::FileSystem& files,
                               const std::vector<std::string>& operands,
                               const vellox::ViewerSettings& settings) {
    using namespace vellox;
    if (operands.size() != 1 || !net::namesCall(operands.front())) return std::nullopt;
    call::CallRecords records;
    if (settings.capture) records.capture = *settings.capture;
    const call::CallOutcome outcome =
        call::runDesktopCall(host, files, operands.front(), settings, records);
    if (!outcome.message.empty()) std::cerr << "vellox: " << outcome.message << '\n';
    return outcome.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vellox;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::filesystem::path dataHome = app::dataHomeOfExecutable();
    const dos::FileSystem files(dataHome);
    SdlHost host;
    return viewer::runCommandLine(host, files, args, callIfNamed, dataHome / "fonts" / "art");
}
