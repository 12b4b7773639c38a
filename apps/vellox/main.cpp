// vellox [--mode MODE] [--icons DIR] [--fonts DIR] [--baud RATE] FILESPEC: the desktop viewer.
#include <filesystem>
#include <string>
#include <vector>

#include "data_home.h"
#include "platform/dos/file_system.h"
#include "platform/sdl/sdl_host.h"
#include "viewer_command_line.h"

int main(int argc, char** argv) {
    using namespace vellox;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::filesystem::path dataHome = app::dataHomeOfExecutable();
    const dos::FileSystem files(dataHome);
    SdlHost host;
    return viewer::runCommandLine(host, files, args, dataHome / "fonts" / "art");
}
