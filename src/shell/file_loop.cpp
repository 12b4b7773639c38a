#include "shell/file_loop.h"

#include <algorithm>

#include "interact/mouse_fields.h"
#include "interact/pick_list.h"
#include "interact/reset_windows.h"
#include "interp/dispatcher.h"
#include "platform/dos/dos_constants.h"
#include "scene/byte_source.h"
#include "session/session.h"
#include "shell/art_view.h"
#include "shell/status_line.h"

namespace vellox {

namespace {

enum class AfterWait { NextFile, Quit };

FileList listSpecifiedFiles(const dos::FileSystem& files, std::string_view argument) {
    FileList list;
    // A file named as it is spelled is that file, however long its path and
    // whatever its name holds: a file manager passes such paths. Patterns
    // keep the rules of DOS.
    if (files.namesFile(argument)) {
        list.files.push_back(SceneFile::toOpen(std::string(argument)));
        return list;
    }
    // A cut pattern would name other files; a longer one names none.
    if (argument.size() > dos::kPathMax) {
        list.tooLong.emplace_back(argument);
        return list;
    }
    for (std::string& path : pathsMatching(files, argument)) {
        SceneFile file = SceneFile::toOpen(std::move(path));
        if (file.path.size() > dos::kPathMax) {
            file.refused = true;
            list.tooLong.push_back(file.path);
        }
        list.files.push_back(std::move(file));
    }
    if (list.files.empty()) list.missing.emplace_back(argument);
    return list;
}

FileList listNamedFiles(const dos::FileSystem& files, const std::vector<std::string>& args) {
    FileList list;
    for (const std::string& arg : args) {
        if (!files.exists(arg)) {
            list.missing.push_back(arg);
            continue;
        }
        // However long its path: the file is there.
        list.files.push_back(SceneFile::toOpen(arg));
    }
    return list;
}

// A list still open when its scene is left is closed, also when an included
// scene or a screen-resetting button has changed pickListState since: left
// open, it would keep the pointer confined in the files that follow.
void closeOpenPickList(Session& s) {
    if (s.pickList.open) closePickList(s);
}

void runSceneFile(Session& s, const SceneFile& file) {
    resetForNextFile(s);
    if (file.refused) {
        s.source.scenePath.clear();
        return;
    }
    s.source.scenePath = file.path;
    runScene(s);
}

// Shows the pointer and waits for a key or a click that asks for the next
// file. A request made while the scene was drawn does not count. A click
// wins over a key typed at the same time; the key stays for the next wait.
AfterWait waitForUser(Session& s) {
    Host& host = s.host;
    if (s.shell.mousePresent) host.mouseShowPointer();
    s.shell.nextFileRequested = false;
    host.waitForKeyOr(s.gfx, [&s] { return s.shell.nextFileRequested; });
    if (!s.shell.nextFileRequested && host.readKey(s.gfx) == dos::kEscape) return AfterWait::Quit;
    closeOpenPickList(s);
    if (s.shell.mousePresent) host.mouseHidePointer();
    return AfterWait::NextFile;
}

AfterWait showFile(Session& s, const SceneFile& file, bool moreFiles, ArtFiles& art) {
    bool quit = false;
    if (!file.refused && art.show(s, file.path, quit))
        return quit ? AfterWait::Quit : AfterWait::NextFile;
    runSceneFile(s, file);
    addMouseField(s.mouseFields, 0, kStatusLineTop, bgi::kMaxX, bgi::kMaxY, 0, 0, kNextText,
                  FieldOwner::Viewer);
    s.host.sceneFinished(s.gfx, file.path);
    drawStatusLine(s,
                   statusTextFor(file.shownPath.empty() ? file.path : file.shownPath, moreFiles));
    s.host.statusLineShown(s.gfx, file.path);
    return waitForUser(s);
}

}  // namespace

std::vector<std::string> pathsMatching(const dos::FileSystem& files, std::string_view pattern) {
    const std::string fileSpec = completeFileSpec(pattern);
    const std::string prefix = directoryPrefixOf(fileSpec);
    std::vector<std::string> paths = files.findFiles(fileSpec);
    for (std::string& path : paths)
        path.insert(0, prefix);
    return paths;
}

std::string completeFileSpec(std::string_view argument) {
    std::string pattern(argument);
    const std::size_t tail = std::min<std::size_t>(4, pattern.size());
    if (pattern.find('.', pattern.size() - tail) == std::string::npos) pattern += ".RIP";
    return pattern;
}

std::string directoryPrefixOf(std::string_view path, DirectoryMarks marks) {
    const std::string_view endings = marks == DirectoryMarks::SeparatorsAndDrive ? "\\/:" : "\\/";
    const std::size_t cut = path.find_last_of(endings);
    if (cut == std::string_view::npos) return {};
    return std::string(path.substr(0, cut + 1));
}

void resetForNextFile(Session& s) {
    s.gfx.setcolor(0);
    resetWindows(s, true);
}

FileList listFiles(const dos::FileSystem& files, const std::vector<std::string>& args) {
    if (args.size() == 1) return listSpecifiedFiles(files, args.front());
    return listNamedFiles(files, args);
}

void runFileLoop(Session& s, const std::vector<SceneFile>& files,
                 const ArtModeSettings& artSettings) {
    // Once per run: a scene that switched commands off leaves them off for
    // the files after it.
    s.ansi.ripCommandsOff = false;
    if (files.empty()) {
        s.host.consoleWrite(kNoMatchText);
        s.host.readKey(s.gfx);
        return;
    }
    ArtFiles art(artSettings);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bool moreFiles = i + 1 < files.size();
        if (showFile(s, files[i], moreFiles, art) == AfterWait::Quit) return;
    }
}

}  // namespace vellox
