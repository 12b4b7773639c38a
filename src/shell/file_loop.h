// The file loop: which files a command line names, and for each of them a
// cleared screen, the scene, the status line and a wait for the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_system.h"

namespace vellox {

struct Session;
struct ArtModeSettings;

inline constexpr std::string_view kNoMatchText = "No matching files found.  Press a key...\n";

// The file pattern with ".RIP" appended when none of its last four
// characters is a '.': FROG gives FROG.RIP, *.* and A.B\F stay as they are.
std::string completeFileSpec(std::string_view argument);
// Which characters end the directory part of a path.
enum class DirectoryMarks {
    SeparatorsAndDrive,  // '\', '/' and a drive's ':'
    SeparatorsOnly,      // '\' and '/'
};
// Everything up to and including the last of the marks; empty when none.
std::string directoryPrefixOf(std::string_view path,
                              DirectoryMarks marks = DirectoryMarks::SeparatorsAndDrive);
// The paths of the files a pattern finds (completed with ".RIP" as above),
// each its directory part followed by the name found, sorted by name.
std::vector<std::string> pathsMatching(const dos::FileSystem& files, std::string_view pattern);

struct SceneFile {
    std::string path;
    // A pattern found it, and the path is longer than a scene path can hold:
    // the file is shown like one that cannot be opened.
    bool refused = false;
    // What the status line names when it is not `path` (a renderer that
    // opens a deep file from its own directory shows its whole path).
    std::string shownPath;

    // A file the loop opens (not refused), named `shownPath` on the status
    // line when that is given.
    static SceneFile toOpen(std::string path, std::string shownPath = {}) {
        return SceneFile{std::move(path), false, std::move(shownPath)};
    }
};

struct FileList {
    std::vector<SceneFile> files;
    std::vector<std::string> missing;
    std::vector<std::string> tooLong;
};

// One argument is a file pattern with wildcards, completed with ".RIP",
// unless it names a file as it is spelled (FileSystem::namesFile): then it
// is that file. Several are files a shell has already expanded, taken in
// order as they stand (no wildcards, no completion). Files that do not exist
// are listed as missing and left out; a pattern, and a file it finds, must
// fit in dos::kPathMax characters, a named file may be of any length.
FileList listFiles(const dos::FileSystem& files, const std::vector<std::string>& args);

// What the loop does before each file: drawing colour 0 and a full reset of
// the windows, the screen and the scene's state.
void resetForNextFile(Session& s);

// Shows every file in turn until Esc or the last one, each in the mode
// `art` chooses for it; with no file, writes the no-match message and waits
// for one key.
void runFileLoop(Session& s, const std::vector<SceneFile>& files, const ArtModeSettings& art);

}  // namespace vellox
