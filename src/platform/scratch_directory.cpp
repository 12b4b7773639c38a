/*
 * Makes a uniquely named directory on construction and deletes its tree on destruction; an empty
 * path_ marks a failed creation and makes both removals do nothing.
 */
#include "platform/scratch_directory.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace vellox {

ScratchDirectory::ScratchDirectory(std::string_view prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string pattern =
        ((error ? std::filesystem::path("/tmp") : base) / (std::string(prefix) + "-XXXXXX"))
            .string();
    // mkdtemp writes the final name into pattern itself, so path_ copies it only after success.
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::empty() const {
    if (path_.empty()) return;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
        std::filesystem::remove_all(entry, ignored);
}

}  // namespace vellox
