// Art packs as they are distributed (zip, lzh, arj, rar, 7z, tar with any
// compression): read whole into memory with bounds, never extracted to disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellox::dos {

// One file of a tree held in memory; the path is relative, its parts
// separated by '/'.
struct MemoryFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

struct MemoryTree {
    std::vector<MemoryFile> files;
};

struct PackBounds {
    std::size_t memberBytesMax = std::size_t{64} << 20;
    std::size_t totalBytesMax = std::size_t{512} << 20;
    std::size_t membersMax = 100000;
};

struct PackReading {
    // The pack's regular files, or nothing when the pack could not be read
    // or broke a bound (then `error` says why).
    std::optional<MemoryTree> tree;
    std::string error;
    // Members whose names climb out of the pack (a ".." part, or an absolute
    // or drive path): left out and named here.
    std::vector<std::string> refused;
};

PackReading readPack(const std::filesystem::path& path, const PackBounds& bounds = {});

// True for a member name that would land outside the pack's own tree.
bool climbsOut(std::string_view memberName);

// The pack extension of a file name (".zip", ".tar.gz", ...), any case, or
// empty when the name is no pack's.
std::string packExtensionOf(std::string_view fileName);

}  // namespace vellox::dos
