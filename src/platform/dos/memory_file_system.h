// A DOS disk held in memory, for runs that must not touch the host: the
// fuzzers and the tests that compare it with the host file system. Paths
// follow FileSystem's rules: '\' or '/' separate, a drive prefix "X:" is
// dropped, names match case-insensitively (a file keeps the spelling it was
// created with), "\duravov\" is the data home and relative paths start in
// the current directory. A file can only be created in a directory that
// exists, as on a disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_store.h"

namespace vellox::dos {

class MemoryFileSystem : public FileStore {
  public:
    // An empty disk holding only the data home and the current directory.
    MemoryFileSystem();

    // Copies the regular files under `hostDirectory` (and its directories)
    // into the DOS directory `dosDirectory`, creating the directories.
    // False when the host directory cannot be read.
    bool copyFromHost(const std::filesystem::path& hostDirectory, std::string_view dosDirectory);
    // Creates the directory and those above it.
    void makeDirectories(std::string_view dosDirectory);
    std::size_t fileCount() const { return files_.size(); }

    std::vector<std::string> findFiles(std::string_view dosPattern) const override;
    bool exists(std::string_view dosPath) const override;
    std::optional<std::uintmax_t> fileSize(std::string_view dosPath) const override;
    std::unique_ptr<std::istream> openForReading(std::string_view dosPath) const override;
    std::optional<std::vector<std::uint8_t>> readFileUpTo(std::string_view dosPath,
                                                          std::size_t maxBytes,
                                                          bool* longer) const override;
    bool writeFile(std::string_view dosPath, std::span<const std::uint8_t> bytes) override;
    bool removeFile(std::string_view dosPath) override;

  private:
    using Bytes = std::vector<std::uint8_t>;
    struct File {
        std::string name;                    // as first written, for listings
        std::shared_ptr<const Bytes> bytes;  // shared with readers still open
    };
    // Keys are whole paths, folded to lower case, from one of two roots
    // ("home" for the data home, "disk" for everything else), components
    // joined by '\'.
    std::string keyOf(std::string_view dosPath) const;
    const File* find(std::string_view dosPath) const;

    std::map<std::string, File> files_;
    std::set<std::string> directories_;
};

}  // namespace vellox::dos
