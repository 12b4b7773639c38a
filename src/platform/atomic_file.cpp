/*
 * Both writers share one path: a callback fills a temporary file, and only a successful close lets
 * the rename put it in place.
 */
#include "platform/atomic_file.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

namespace vellox {

std::filesystem::path temporaryNameFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path partial = path;
    // += adds no separator, so data.bin becomes data.bin.part812-0 in the same directory, and the
    // rename need not cross file systems.
    partial += ".part" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return partial;
}

bool writeFileAtomically(const std::filesystem::path& path,
                         const std::function<bool(std::FILE* file)>& write) {
    const std::filesystem::path partial = temporaryNameFor(path);
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return false;
    bool ok = write(file);
    // Closing flushes buffered bytes, so a full disk may show only here, after write returned
    // true.
    if (std::fclose(file) != 0) ok = false;
    std::error_code error;
    if (ok) std::filesystem::rename(partial, path, error);
    if (!ok || error) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::filesystem::path& path,
                         const std::vector<std::uint8_t>& bytes) {
    return writeFileAtomically(path, [&bytes](std::FILE* file) {
        // An empty vector compares 0 with 0 and counts as written.
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
}

}  // namespace vellox
