// Where a FileSystem keeps its files when they are not the host's: the same
// DOS-path services, over some other store. The scene, icons, clipboard,
// saved screens and field files all go through FileSystem, so a store
// behind it holds everything a run reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellox::dos {

class FileStore {
  public:
    virtual ~FileStore() = default;

    // The meanings are FileSystem's, for the same DOS paths.
    virtual std::vector<std::string> findFiles(std::string_view dosPattern) const = 0;
    virtual bool exists(std::string_view dosPath) const = 0;
    virtual std::optional<std::uintmax_t> fileSize(std::string_view dosPath) const = 0;
    virtual std::unique_ptr<std::istream> openForReading(std::string_view dosPath) const = 0;
    virtual std::optional<std::vector<std::uint8_t>> readFileUpTo(std::string_view dosPath,
                                                                  std::size_t maxBytes,
                                                                  bool* longer) const = 0;
    virtual bool writeFile(std::string_view dosPath, std::span<const std::uint8_t> bytes) = 0;
    virtual bool removeFile(std::string_view dosPath) = 0;
};

}  // namespace vellox::dos
