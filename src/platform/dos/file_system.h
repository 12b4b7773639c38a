// DOS file services over the host file system. Scene files, icons and the
// start-up probes name files the DOS way: '\' or '/' separate, a drive prefix
// "X:" is dropped, names match case-insensitively when the exact name is
// missing, and "\duravov\" is the program's own data home. A name that
// exists as written is opened without reading its directory; the
// directories that are read are read once for all copies of the object (see
// host_directories.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_store.h"
#include "platform/dos/host_directories.h"
#include "platform/dos/pack.h"

namespace vellox::dos {

// True when `name` matches the DOS wildcard `pattern` ('*' and '?'),
// compared case-insensitively.
bool matchesWildcard(std::string_view pattern, std::string_view name);

class FileSystem {
  public:
    // `dataHome` is what "\duravov\" stands for; relative DOS paths are
    // taken from `currentDirectory`.
    explicit FileSystem(std::filesystem::path dataHome,
                        std::filesystem::path currentDirectory = std::filesystem::current_path());
    // The same services over another store (an in-memory disk); copies share
    // the store.
    explicit FileSystem(std::shared_ptr<FileStore> store);

    // The same file system with relative paths taken from `currentDirectory`;
    // what this one has read of the host's directories is shared.
    FileSystem seenFrom(std::filesystem::path currentDirectory) const;

    // Where the tree is seen from: only in it (a pack: its root is the
    // current directory, and nothing of the host but the data home is
    // there), or in front of the host's current directory (a scene read
    // from a pipe, found by its name before any host file).
    enum class TreeView { Alone, OverHost };
    // Relative paths are looked up in `tree` first, names compared without
    // regard to case. With TreeView::Alone, files a scene writes stay in this
    // FileSystem object's memory (each copy has its own).
    void mountTree(std::shared_ptr<const MemoryTree> tree, TreeView view);

    // The host path for a DOS path (over another store: the DOS path as
    // written). Each existing component is matched
    // exactly first, then case-insensitively; components that do not exist
    // are kept as written.
    std::filesystem::path toHostPath(std::string_view dosPath) const;

    // find-first/find-next for normal files: the names (without directory)
    // of the regular files that match the wildcard in the last component,
    // sorted by name so runs are repeatable.
    std::vector<std::string> findFiles(std::string_view dosPattern) const;
    bool anyFileMatches(std::string_view dosPattern) const {
        return !findFiles(dosPattern).empty();
    }

    bool exists(std::string_view dosPath) const;
    // True when the path leads to a regular file of the host's with every
    // part spelled as it is written ('*' and '?' are then characters of a
    // name, and no part is found without regard to case), whatever its
    // length. A pack's or an in-memory disk's files never count.
    bool namesFile(std::string_view dosPath) const;
    // The size in bytes of the regular file, or nothing when there is none.
    std::optional<std::uintmax_t> fileSize(std::string_view dosPath) const;
    // The file opened for reading, or nothing when it cannot be opened.
    std::unique_ptr<std::istream> openForReading(std::string_view dosPath) const;
    // The whole file, or nothing when it cannot be opened or read.
    std::optional<std::vector<std::uint8_t>> readFile(std::string_view dosPath) const;
    // At most the first `maxBytes` of the file, or nothing when it cannot be
    // opened or read; `longer` (when given) tells whether the file holds more.
    // A caller with a limit never has to load more than one byte past it.
    std::optional<std::vector<std::uint8_t>> readFileUpTo(std::string_view dosPath,
                                                          std::size_t maxBytes,
                                                          bool* longer = nullptr) const;
    // Creates or truncates the file and writes `bytes`; false when the file
    // cannot be created. Returns the number of bytes written through `written`.
    bool writeFile(std::string_view dosPath, std::span<const std::uint8_t> bytes,
                   std::size_t* written = nullptr) const;
    bool removeFile(std::string_view dosPath) const;

  private:
    // The tree file a DOS path names, the written ones first; nothing for a
    // path outside the tree (or when no tree is mounted).
    const std::vector<std::uint8_t>* treeFile(std::string_view dosPath) const;
    // The tree's key for a relative DOS path, or nothing for a rooted one or
    // one that climbs out.
    std::optional<std::string> treeKey(std::string_view dosPath) const;
    bool treeOnly() const { return tree_ && view_ == TreeView::Alone; }
    bool isDataHomePath(std::string_view dosPath) const;
    std::vector<std::string> findTreeFiles(std::string_view directoryKey,
                                           std::string_view namePattern) const;
    std::vector<std::string> findHostFiles(const std::filesystem::path& directory,
                                           std::string_view namePattern) const;
    // Where a DOS path leads on the host, and whether a regular file (or a
    // link to one) is there.
    struct HostFile {
        std::filesystem::path path;
        bool regular = false;
        bool asWritten = true;  // as HostDirectories::Resolved
    };
    // What the whole DOS path names: a file (its last part is looked up
    // afresh each time) or a directory (resolved once a run).
    enum class Names { File, Directory };
    // Each existing component is matched exactly first, then without regard
    // to case.
    HostFile resolve(std::string_view dosPath, Names names = Names::File) const;
    // The entry of `directory` that is `component`: the exact name when it
    // exists, else the least name (by bytes) that differs only in case, else
    // the component as written.
    HostFile resolveComponent(const std::filesystem::path& directory,
                              std::string_view component) const;
    // `start` followed by the directories `parts`, resolved once a run.
    HostDirectories::Resolved resolveDirectory(const std::filesystem::path& start,
                                               std::span<const std::string_view> parts) const;

    std::filesystem::path dataHome_;
    std::filesystem::path currentDirectory_;
    std::shared_ptr<const MemoryTree> tree_;
    TreeView view_ = TreeView::Alone;
    // Tree files by lower-case key.
    std::map<std::string, const MemoryFile*> treeIndex_;
    mutable std::map<std::string, MemoryFile> written_;
    std::shared_ptr<FileStore> store_;              // when set, it holds the files, not the host
    std::shared_ptr<HostDirectories> directories_;  // for the host's files
};

}  // namespace vellox::dos
