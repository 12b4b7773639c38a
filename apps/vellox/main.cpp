// vellox [--icons DIR] [--fonts DIR] FILESPEC: the desktop viewer.
#include <string>
#include <vector>

#include "data_home.h"
#include "platform/dos/file_system.h"
#include "platform/sdl/sdl_host.h"
#include "shell/viewer.h"

int main(int argc, char** argv) {
    using namespace vellox;
    std::vector<std::string> args(argv + 1, argv + argc);
    const ViewerSettings settings = takeViewerOptions(args);
    const dos::FileSystem files(app::dataHomeOfExecutable());
    SdlHost host;
    return runViewerReporting(host, files, args, settings).exitStatus;
}
