// The images a run keeps: the clipboard, the work block that icons, screen
// files and an open pick list share, and the path buffer of icon files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_constants.h"

namespace vellox {

// Images live in blocks of this many bytes; a rectangle whose image would
// not fit in one cannot be taken.
constexpr std::size_t kImageBlockBytes = 65535;
using ImageBlock = std::vector<std::uint8_t>;

// |1W keeps this many characters of its file name; the rest is dropped.
constexpr std::size_t kIconWriteNameMax = 13;
// |1I keeps this many characters of its name; with the ".ICN" that may be
// added it must still fit in a DOS path, or the icon counts as missing.
constexpr std::size_t kIconNameMax = dos::kPathMax;

constexpr std::string_view kClipboardFileName = "RIPCLIP.BRD";
constexpr std::string_view kSavedScreenFileName = "DURAVOV.SAV";

struct Clipboard {
    std::int16_t originX = 0;  // the first corner given when the image was taken
    std::int16_t originY = 0;
    std::uint16_t size = 0;           // bytes of the image; 0 means empty
    std::optional<ImageBlock> image;  // once allocated, kept for the run
};

struct ImageState {
    Clipboard clipboard;
    // The block that holds an open pick list's saved background; loading an
    // icon and the screen files release it. None otherwise.
    std::optional<ImageBlock> imageWorkBuffer;
    // Header words (width - 1, height - 1) of the last icon file read.
    std::uint16_t lastIconSpanX = 0;
    std::uint16_t lastIconSpanY = 0;
    // The icon directory (of any length) and a file name of at most
    // dos::kPathMax characters joined, as one DOS path.
    std::string pathBuffer;
};

}  // namespace vellox
