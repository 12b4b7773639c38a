// What start-up found and the file loop keeps between files: the icon and
// font directories, whether a mouse is there, and a request for the next file.
#pragma once

#include <string>

namespace vellox {

struct ShellState {
    std::string iconDirectory;  // empty, or ends in '\' or ':'
    std::string fontDirectory;
    bool mousePresent = false;
    bool nextFileRequested = false;
};

}  // namespace vellox
