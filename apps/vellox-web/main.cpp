// vellox-web: the viewer on a web page. The page's script
// (site/vellox-page.js) writes the files it was given into the program's
// file system and calls vellox_run with their names; the run is the desktop
// viewer's start-up and file loop on the web host.
#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/web/web_host.h"
#include "shell/viewer.h"
#include "viewer_command_line.h"

namespace {

// The data home the fonts are packed into, and the directory the page puts
// the user's files in (the current directory of every run).
constexpr const char* kDataHome = "/vellox";
constexpr const char* kFilesDirectory = "/files";
constexpr const char* kSavedScreenPath = "/tmp/vellox-screen.png";

vellox::WebHost& host() {
    static vellox::WebHost webHost;
    return webHost;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

extern "C" {

// Shows the files named (one name a line, in /files) in the file loop, as
// the desktop viewer shows its command line's files; a first line
// "--baud=RATE" plays them at that line rate. Returns the exit status.
EMSCRIPTEN_KEEPALIVE int vellox_run(const char* names) {
    host().clearStop();
    const vellox::dos::FileSystem files(kDataHome, kFilesDirectory);
    return vellox::viewer::runCommandLine(host(), files, splitLines(names));
}

// Ends the run going on, as Esc at every wait would.
EMSCRIPTEN_KEEPALIVE void vellox_stop() {
    host().requestStop();
}

// Writes the screen shown to kSavedScreenPath as the renderer's indexed PNG;
// 1 when written. It takes no argument, so the page can call it directly
// while a run waits.
EMSCRIPTEN_KEEPALIVE int vellox_save_png() {
    return host().saveShownScreen(kSavedScreenPath) ? 1 : 0;
}

}  // extern "C"

int main() {
    std::error_code error;
    std::filesystem::create_directories(std::string(kDataHome) + "/icons", error);
    std::filesystem::create_directories(kFilesDirectory, error);
    return 0;
}
