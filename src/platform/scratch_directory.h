// A fresh, private, empty directory under the system's temporary directory,
// removed with its contents at the end: where a thumbnail's scene runs and
// may write, and where a test or a benchmark keeps its files.
#pragma once

#include <filesystem>
#include <string_view>

namespace vellox {

class ScratchDirectory {
  public:
    // Named from `prefix` and six random characters; path() is empty when
    // the directory could not be made.
    explicit ScratchDirectory(std::string_view prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Removes everything inside, so what one run wrote cannot change the next.
    void empty() const;

  private:
    std::filesystem::path path_;
};

}  // namespace vellox
