// What start-up found and the file loop keeps between files: the icon and
// font directories, whether a mouse is there, and a request for the next file.
#pragma once

#include <cstddef>
#include <string>

namespace vellox {

constexpr std::size_t kDirectoryMax = 66;

struct ShellState {
    std::string iconDirectory;  // empty, or ends in '\' or ':'
    std::string fontDirectory;
    bool mousePresent = false;
    bool nextFileRequested = false;
};

}  // namespace vellox
