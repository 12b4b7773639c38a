/*
 * Works out where a board's files go and moves a file there under a name not yet taken.
 * UserDirectories supplies the base directories, boardFolderName reduces the board's name to one
 * path component, and the two folder functions join them without creating anything on disk.
 * moveToFreeName relies on freeNameIn for a candidate and on the kernel for the final word.
 */
#include "platform/net/board_folders.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace vellox::net {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // The conventions ignore a relative value.
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

// XDG_DOWNLOAD_DIR as xdg-user-dirs writes it: `XDG_DOWNLOAD_DIR="$HOME/x"`.
std::optional<fs::path> fromUserDirsFile(const fs::path& config, const fs::path& home) {
    std::ifstream file(config / "user-dirs.dirs");
    const std::string key = "XDG_DOWNLOAD_DIR=\"";
    for (std::string line; std::getline(file, line);) {
        // The size test keeps out a line that ends at the opening quote: its last character is a
        // quote too, and the length computed below would wrap around.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // The slash after $HOME is skipped because joining home with an absolute "/x" would give
        // "/x" alone.
        if (value.rfind("$HOME", 0) == 0) return home / value.substr(value[5] == '/' ? 6 : 5);
        if (!value.empty() && value[0] == '/') return fs::path(value);
    }
    return std::nullopt;
}

}  // namespace

UserDirectories UserDirectories::fromEnvironment() {
    UserDirectories dirs;
    // Order matters: home is the fallback for the rest, and config must be known before
    // user-dirs.dirs is read from it. The net:: is needed because this member function hides the
    // free one of the same name.
    dirs.home = net::fromEnvironment("HOME").value_or(fs::path("/"));
    dirs.config = net::fromEnvironment("XDG_CONFIG_HOME").value_or(dirs.home / ".config");
    dirs.cache = net::fromEnvironment("XDG_CACHE_HOME").value_or(dirs.home / ".cache");
    std::optional<fs::path> download = net::fromEnvironment("XDG_DOWNLOAD_DIR");
    if (!download) download = fromUserDirsFile(dirs.config, dirs.home);
    dirs.download = download.value_or(dirs.home / "Downloads");
    return dirs;
}

std::string boardFolderName(std::string_view board) {
    std::string name;
    for (const char c : board) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        name += kept ? c : '_';
    }
    // "." and ".." would not be a folder of the board's own.
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) name = "_" + name;
    return name;
}

fs::path boardDownloadFolder(const UserDirectories& dirs, std::string_view board) {
    return dirs.download / "vellox" / boardFolderName(board);
}

fs::path boardIconFolder(const UserDirectories& dirs, std::string_view board) {
    return dirs.cache / "vellox" / "boards" / boardFolderName(board);
}

fs::path freeNameIn(const fs::path& folder, const std::string& name) {
    fs::path path = folder / name;
    const fs::path plain(name);
    const std::string stem = plain.stem().string();
    const std::string extension = plain.extension().string();
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as a taken name. Only the
    // last extension moves behind the number: "a.tar.gz" becomes "a.tar (1).gz".
    for (int number = 1; fs::exists(fs::symlink_status(path, error)); ++number) {
        std::string numbered = stem;
        numbered += " (" + std::to_string(number) + ")";
        numbered += extension;
        path = folder / numbered;
    }
    return path;
}

std::optional<fs::path> moveToFreeName(const fs::path& from, const fs::path& folder,
                                       const std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path to = freeNameIn(folder, name);
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return to;
        // Only a name taken in the meantime is worth another try; any other error, such as a
        // folder on another file system, ends the move with `from` left where it was.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace vellox::net
