// Where a call keeps what a board sends: its downloads in a folder of their
// own under the user's download directory, its icons and the files its
// scenes ask for in one under the cache directory, each named after the
// board (a file's own name is platform/safe_file_name.h's).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vellox::net {

// The directories the freedesktop conventions give, as the environment
// (and the user's user-dirs.dirs) set them.
struct UserDirectories {
    std::filesystem::path home;
    std::filesystem::path download;  // XDG_DOWNLOAD_DIR, else ~/Downloads
    std::filesystem::path config;    // XDG_CONFIG_HOME, else ~/.config
    std::filesystem::path cache;     // XDG_CACHE_HOME, else ~/.cache

    static UserDirectories fromEnvironment();
};

// A board's name (its entry in the dialing directory, or its address) as a
// single folder name: letters, digits, '.', '-' and '_' kept, the rest '_'.
std::string boardFolderName(std::string_view board);

std::filesystem::path boardDownloadFolder(const UserDirectories& dirs, std::string_view board);
std::filesystem::path boardIconFolder(const UserDirectories& dirs, std::string_view board);

// `name` in `folder`, or the first of "NAME (1).EXT", "NAME (2).EXT", ...
// that no file there has yet.
std::filesystem::path freeNameIn(const std::filesystem::path& folder, const std::string& name);

// Moves `from` to a free name in `folder` made from `name`, never replacing
// a file (another program may take a name between the look and the move:
// the next number is tried then). The path it got, or none.
std::optional<std::filesystem::path> moveToFreeName(const std::filesystem::path& from,
                                                    const std::filesystem::path& folder,
                                                    const std::string& name);

}  // namespace vellox::net
