// vellox-web: the viewer on a web page. The page's script
// (site/vellox-page.js) writes the files it was given into the program's
// file system and calls vellox_run with their names; the run is the desktop
// viewer's start-up and file loop on the web host.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "call/interactive_call.h"
#include "platform/bgi/graphics.h"
#include "platform/cp437.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/file_system.h"
#include "platform/safe_file_name.h"
#include "platform/web/web_host.h"
#include "platform/web/websocket_line.h"
#include "platform/zmodem_line.h"
#include "session/session.h"
#include "shell/file_loop.h"
#include "shell/startup.h"
#include "shell/viewer.h"
#include "viewer_command_line.h"

// The page's side of a call's downloads (site/vellox-page.js).
EM_JS(void, velloxPageCallNotice, (const char* utf8),
      { Module.velloxPage.callNotice(UTF8ToString(utf8)); });
EM_JS(void, velloxPageOfferDownload, (const char* name, const std::uint8_t* bytes, int count),
      { Module.velloxPage.offerDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + count)); });

namespace {

// The data home the fonts are packed into, and the directory the page puts
// the user's files in (the current directory of every run).
constexpr const char* kDataHome = "/vellox";
constexpr const char* kFilesDirectory = "/files";
// A call's icons and the files its scenes ask for, at most kCallFolderMost
// bytes together: the page's memory holds them.
constexpr const char* kCallDirectory = "/call";
constexpr std::uintmax_t kCallFolderMost = 64U * 1024U * 1024U;
constexpr const char* kSavedScreenPath = "/tmp/vellox-screen.png";

// How long a gateway may take to answer, as the desktop gives a board.
constexpr std::chrono::seconds kConnectTimeout{10};
constexpr int kConnectSliceMs = 100;

// A message screen: lines of the 8x8 font, centred, a margin each side.
constexpr int kMessageColumns = 76;
constexpr int kMessageLineHeight = 12;
constexpr int kHeadlineColour = 15;
constexpr int kMessageColour = 7;
constexpr int kFrameColour = 8;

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

// A line cut into rows of at most kMessageColumns at blanks (a longer word,
// such as a file name, is cut where it must be).
void appendWrapped(std::string_view line, std::vector<std::string>& rows) {
    do {
        std::size_t cut = line.size();
        if (cut > kMessageColumns) {
            cut = line.rfind(' ', kMessageColumns);
            if (cut == std::string_view::npos || cut == 0) cut = kMessageColumns;
        }
        rows.emplace_back(line.substr(0, cut));
        line.remove_prefix(cut);
        if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    } while (!line.empty());
}

vellox::ViewerSettings pageSettings() {
    vellox::ViewerSettings settings;
    settings.banner = false;
    settings.iconDirectory = "";
    settings.art.fontDirectory = std::string(kDataHome) + "/fonts/art";
    return settings;
}

// Whether the call's folder has room for `size` bytes as `path`, which
// they replace.
bool callFolderHasRoom(const std::filesystem::path& path, std::uintmax_t size) {
    std::error_code error;
    std::uintmax_t used = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCallDirectory, error))
        if (entry.path() != path) used += entry.file_size(error);
    return used + size <= kCallFolderMost;
}

// A file the board sent: kept in the call's folder under the safe name,
// where the scenes look for it, and unless it is an icon offered as a
// browser download too.
void keepDownloaded(vellox::zmodem::ReceivedFile file) {
    const std::optional<std::string> name = vellox::safeFileName(file.name);
    if (!name) {
        velloxPageCallNotice((file.name + ": not kept (no name a file may have here)").c_str());
        return;
    }
    const std::filesystem::path path = std::filesystem::path(kCallDirectory) / *name;
    std::string notice = "received " + *name + " (" + std::to_string(file.bytes.size()) + " bytes)";
    if (!callFolderHasRoom(path, file.bytes.size())) {
        notice += ", not kept for the scenes: the call's files take " +
                  std::to_string(kCallFolderMost / (1024U * 1024U)) + " MiB";
    } else if (!std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(file.bytes.data()),
                           static_cast<std::streamsize>(file.bytes.size()))) {
        notice += ", not kept for the scenes: it could not be written";
    }
    velloxPageCallNotice(notice.c_str());
    if (!vellox::dos::equalsIgnoreCase(std::filesystem::path(*name).extension().string(), ".ICN"))
        velloxPageOfferDownload(name->c_str(), file.bytes.data(),
                                static_cast<int>(file.bytes.size()));
}

vellox::ZmodemLine::Handlers downloadHandlers() {
    vellox::ZmodemLine::Handlers handlers;
    handlers.onStart = [] { velloxPageCallNotice("the board is sending files (ZMODEM)"); };
    handlers.onFile = keepDownloaded;
    handlers.onEnd = [](bool ok, const std::string& message) {
        const std::string text = ok && message.empty() ? std::string("the download is complete")
                                                       : "the download ended: " + message;
        velloxPageCallNotice(text.c_str());
    };
    return handlers;
}

// The socket to the gateway, once the gateway has taken it; the screen is
// shown and the page's input taken meanwhile, and a stop gives up.
std::unique_ptr<vellox::Line> openGateway(vellox::Session& s, const std::string& url) {
    auto line = std::make_unique<vellox::WebSocketLine>(url);
    const auto end = std::chrono::steady_clock::now() + kConnectTimeout;
    while (line->connecting()) {
        if (s.host.quitRequested()) throw vellox::LineError("the call was cancelled");
        if (std::chrono::steady_clock::now() >= end) {
            throw vellox::LineError(url + ": the gateway did not answer within " +
                                    std::to_string(kConnectTimeout.count()) + " s");
        }
        s.host.awaitLine(*line, kConnectSliceMs, s.gfx);
    }
    line->throwIfEnded();
    return std::make_unique<vellox::ZmodemLine>(std::move(line), downloadHandlers());
}

}  // namespace

extern "C" {

// Shows the files named (one name a line, in /files, as the page stored
// them) in the file loop, as the desktop viewer shows its command line's
// files, at `baud` ("" for at once; else as `--baud`), in `mode` ("" for
// auto; else as `--mode`). Each name is the file
// itself, whatever its extension: the page has no shell to expand patterns.
// No banner, and no prompt for a path: the icons are the page's files.
// Returns the exit status; kExitRefused for a rate that is no rate.
EMSCRIPTEN_KEEPALIVE int vellox_run(const char* baud, const char* mode, const char* codes,
                                    const char* names) {
    host().clearStop();
    vellox::ViewerSettings settings = pageSettings();
    // The rate, the mode and the codes are read by the viewer's own option table, so
    // their ranges and checks are the desktop's.
    std::vector<std::string> options;
    if (*baud != '\0') options.insert(options.end(), {"--baud", baud});
    if (*mode != '\0') options.insert(options.end(), {"--mode", mode});
    if (*codes != '\0') options.insert(options.end(), {"--codes", codes});
    if (!vellox::convert::parseArguments(vellox::viewer::optionTable(), options, settings)
             .error.empty())
        return vellox::kExitRefused;
    std::vector<vellox::SceneFile> list;
    for (const std::string& name : splitLines(names))
        list.push_back(vellox::SceneFile::toOpen(name, vellox::cp437FromUtf8(name)));
    const vellox::dos::FileSystem files(kDataHome, kFilesDirectory);
    return vellox::runViewerOnFiles(host(), files, list, settings).exitStatus;
}

// Calls the board behind the WebSocket gateway at `url` (the page has
// checked it against its list of gateways): the board's bytes are drawn as
// they arrive, the keys and clicks go to it, until the board hangs up or the
// page stops the call (vellox_stop). The call's own folder (the current
// directory of its scenes, where their icons are looked for) is
// kCallDirectory. Returns 0 when the call ended well, 1 when it could not
// be made or dropped (the message is on the screen, and among the page's
// messages).
EMSCRIPTEN_KEEPALIVE int vellox_call(const char* url) {
    host().clearStop();
    const std::string board(url);
    std::error_code error;
    std::filesystem::create_directories(kCallDirectory, error);
    const vellox::dos::FileSystem files(kDataHome, kCallDirectory);
    const vellox::call::CallOutcome outcome =
        vellox::call::runInCallSession(host(), files, pageSettings(), [&board](vellox::Session& s) {
            return vellox::call::callInSession(
                s, board, {}, [&board](vellox::Session& t) { return openGateway(t, board); });
        });
    // Beside the screen too, where it stays after the screen has moved on.
    if (!outcome.message.empty()) velloxPageCallNotice(outcome.message.c_str());
    return outcome.exitStatus;
}

// Ends the run going on, as Esc at every wait would.
EMSCRIPTEN_KEEPALIVE void vellox_stop() {
    host().requestStop();
}

// Writes the screen shown to kSavedScreenPath as the renderer's indexed PNG;
// 1 when written (0 while a message, not a scene, is shown). It takes no
// argument, so the page can call it directly while a run waits.
EMSCRIPTEN_KEEPALIVE int vellox_save_png() {
    return host().saveShownScreen(kSavedScreenPath) ? 1 : 0;
}

// Shows a message on the screen instead of a scene: UTF-8 lines, the first
// one as the headline, in the 8x8 font. Called only while no run goes on.
EMSCRIPTEN_KEEPALIVE void vellox_show_message(const char* utf8) {
    std::vector<std::string> rows;
    for (const std::string& line : splitLines(utf8))
        appendWrapped(vellox::cp437FromUtf8(line), rows);
    vellox::bgi::Graphics screen;
    screen.initgraph({});
    screen.setcolor(kFrameColour);
    screen.rectangle(4, 4, vellox::bgi::kMaxX - 4, vellox::bgi::kMaxY - 4);
    screen.settextjustify(vellox::bgi::CENTER_TEXT, vellox::bgi::TOP_TEXT);
    const int height = static_cast<int>(rows.size()) * kMessageLineHeight;
    int y = std::max(8, (vellox::bgi::kScreenHeight - height) / 2);
    for (std::size_t i = 0; i < rows.size(); ++i, y += kMessageLineHeight) {
        screen.setcolor(i == 0 ? kHeadlineColour : kMessageColour);
        screen.outtextxy(vellox::bgi::kScreenWidth / 2, y, rows[i]);
    }
    host().showMessageScreen(screen);
}

}  // extern "C"

int main() {
    std::error_code error;
    std::filesystem::create_directories(std::string(kDataHome) + "/icons", error);
    std::filesystem::create_directories(kFilesDirectory, error);
    return 0;
}
