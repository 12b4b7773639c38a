// Where the program's own data lies: share/vellox beside the bin/ directory
// of the running executable, in an installation and in a build tree alike.
#pragma once

#include <filesystem>
#include <system_error>

namespace vellox::app {

inline std::filesystem::path dataHomeOfExecutable() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe", error);
    if (error) return std::filesystem::path("share") / "vellox";
    return (executable.parent_path() / ".." / "share" / "vellox").lexically_normal();
}

}  // namespace vellox::app
