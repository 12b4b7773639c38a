#include "shell/startup.h"

#include <array>
#include <optional>

#include "interact/mouse_events.h"
#include "platform/dos/dos_constants.h"
#include "scene/byte_source.h"
#include "session/session.h"
#include "shell/file_loop.h"

namespace vellox {

namespace {

constexpr std::string_view kIconPattern = "*.IC?";
constexpr std::string_view kFontPattern = "*.CHR";
constexpr std::string_view kDataHomeIcons = "\\duravov\\icons\\";
constexpr std::string_view kIconPrompt = "Path to RIP icons: ";
constexpr std::string_view kFontPrompt = "Path to RIP fonts: ";

// Made known in this order; scenes select fonts by their fixed numbers, so
// the numbers these calls return are not needed.
constexpr std::array<std::string_view, 6> kUserFonts = {"scri.chr", "simp.chr", "trip.chr",
                                                        "lcom.chr", "euro.chr", "bold.chr"};

bool endsWithDirectoryMark(std::string_view path) {
    return !path.empty() && (path.back() == '\\' || path.back() == ':');
}

bool probe(const dos::FileSystem& files, std::string_view directory, std::string_view pattern) {
    return files.anyFileMatches(std::string(directory) + std::string(pattern));
}

// One line from the console. At the end of the input the answer is empty,
// and the line end a typed answer would have echoed is written instead.
std::string readAnswer(Host& host, std::string_view prompt) {
    host.consoleWrite(prompt);
    std::optional<std::string> line = host.consoleReadLine();
    if (!line) {
        host.consoleWrite("\n");
        return {};
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return *line;
}

// The icon directory without its trailing '\'. A root ("\" or "X:\") keeps
// it: without it the fonts found in the root would be looked for in the
// current directory instead.
std::string withoutTrailingBackslash(std::string_view directory) {
    if (directory.empty() || directory.back() != '\\') return std::string(directory);
    std::string_view rest = directory.substr(0, directory.size() - 1);
    if (rest.empty() || rest.back() == ':') return std::string(directory);
    return std::string(rest);
}

// A folder of any length: the bound of DOS is the names' a scene gives.
std::string askForIconDirectory(const dos::FileSystem& files, Host& host) {
    const std::string answer = completeIconAnswer(readAnswer(host, kIconPrompt));
    return probe(files, answer, kIconPattern) ? answer : std::string();
}

}  // namespace

std::string bannerText() {
    return std::string("Vellox ") + VELLOX_VERSION +
           " - viewer for RIPscrip scenes and ANSI text\n";
}

const std::string_view kUsageText =
    "\n"
    "File viewer for images created with the RIPscrip(tm) graphics protocol.\n"
    "Also recognizes ANSI and WWIV color codes.\n"
    "\n"
    "Syntax: Vellox <file specification>\n"
    "Wildcards are acceptable, and the .RIP extension is optional.\n"
    "\n"
    "If you do not have a DURAVOV directory, store your fonts\n"
    "and icons in the same directory as VELLOX.\n";

const std::string_view kNoGraphicsText = "Vellox requires EGA or better graphics!\n";

bool isUsageRequest(const std::vector<std::string>& args) {
    if (args.empty()) return true;
    for (const std::string& arg : args)
        if (arg.empty() || arg.front() == '-' || arg == "/?") return true;
    return false;
}

std::string completeIconAnswer(std::string_view answer) {
    std::string prefix(answer);
    if (!endsWithDirectoryMark(prefix)) prefix.push_back('\\');
    return prefix;
}

std::string chooseIconDirectory(const dos::FileSystem& files, Host& host,
                                std::string_view argument) {
    if (probe(files, kDataHomeIcons, kIconPattern)) return std::string(kDataHomeIcons);
    if (probe(files, "", kIconPattern)) return {};
    std::string argumentDirectory = directoryPrefixOf(argument, DirectoryMarks::SeparatorsOnly);
    if (probe(files, argumentDirectory, kIconPattern)) return argumentDirectory;
    return askForIconDirectory(files, host);
}

std::string chooseFontDirectory(const dos::FileSystem& files, Host& host,
                                std::string_view iconDirectory) {
    if (probe(files, iconDirectory, kFontPattern)) return withoutTrailingBackslash(iconDirectory);
    if (probe(files, "", kFontPattern)) return ".";
    if (probe(files, std::string(kDataHomeFonts) + "\\", kFontPattern))
        return std::string(kDataHomeFonts);
    // The answer is used as typed, however long.
    return readAnswer(host, kFontPrompt);
}

std::string givenIconDirectory(std::string_view directory) {
    std::string prefix(directory);
    if (prefix.empty()) return prefix;
    const char last = prefix.back();
    if (last != '/' && last != '\\' && last != ':') prefix.push_back('/');
    return prefix;
}

std::string fontFilePath(std::string_view fontDirectory, std::string_view fileName) {
    std::string path(fontDirectory);
    const bool needsSeparator =
        !path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':';
    if (needsSeparator) path.push_back('\\');
    path.append(fileName);
    return path;
}

void startGraphics(Session& s) {
    s.gfx.initgraph([&s](std::string_view fileName) {
        return s.files.readFile(fontFilePath(s.shell.fontDirectory, fileName));
    });
    for (std::string_view font : kUserFonts)
        s.gfx.installuserfont(font);
    s.gfx.setbkcolor(0);
}

std::pair<MouseHandler, int> startMouse(Session& s) {
    s.shell.mousePresent = s.host.mouseReset();
    if (!s.shell.mousePresent) return {};
    return s.host.mouseSwapHandler([&s](const MouseEvent& event) { mouseEventEntry(s, event); },
                                   kMouseEventMask);
}

}  // namespace vellox
