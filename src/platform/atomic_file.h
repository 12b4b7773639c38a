// Files replaced whole: the bytes go to a temporary name beside the final
// one, which is renamed to it once they are all written, so no half-written
// file ever has the final name and a failed write leaves nothing behind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace vellox {

// A temporary name beside `path`, unique among the threads of one run and
// the runs of a machine (the process and a counter).
std::filesystem::path temporaryNameFor(const std::filesystem::path& path);

// Writes through `write` (false when it failed) to a temporary file and
// renames it to `path`. False when anything failed.
bool writeFileAtomically(const std::filesystem::path& path,
                         const std::function<bool(std::FILE* file)>& write);
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace vellox
