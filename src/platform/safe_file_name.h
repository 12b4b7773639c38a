// The one rule for the name a file a board sent may be kept under, here or
// in a browser's downloads: the desktop's download and icon folders and the
// web page's both go through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellox {

// The name a file the board calls `sent` may have here: its last
// component, without a drive; none when that is empty, "." or "..", starts
// with a dot, or is a DOS device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with
// or without an extension), which old programs would open as the device.
std::optional<std::string> safeFileName(std::string_view sent);

}  // namespace vellox
