// A file manager's picture of a scene. The scene runs through the
// viewer's start-up and file loop on the headless host (runScreens); its
// screen is scaled to the 4:3 picture the desktop viewer shows and written
// as an RGB PNG. A file in art mode is drawn by the art layer, and the top
// of the piece, the 80x25 cells the viewer shows first, is the thumbnail.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "art/art_mode.h"
#include "art/board_codes.h"
#include "platform/image/png_image.h"

namespace vellox::thumbnail {

// The longer side may be 1 to this many pixels; file managers ask for 128
// to 1024.
constexpr int kMaxSizePx = 4096;

struct Options {
    int sizePx = 0;
    std::string input;   // a path, or a file:// URI
    std::string output;  // a path, or "-" for standard output
    art::ModeChoice mode = art::ModeChoice::Auto;
    std::optional<art::CodeSet> codes{};  // --codes; unset, by the file
};

// The path a file:// URI names (percent escapes decoded); other text is a
// path already. Empty for a URI of another host or a broken escape.
std::filesystem::path inputPath(const std::string& input);

struct Size {
    int widthPx = 0;
    int heightPx = 0;
};
// The desktop shows the 640x350 screen as a 4:3 picture: the longer side,
// the width, is `longerSidePx`.
Size thumbnailSize(int longerSidePx);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // three bytes a pixel, row by row
};

// Scales an indexed picture (`palette` as 0xRRGGBB) to `size`: each
// thumbnail pixel is the mean, in linear light, of the picture area it
// covers, weighted by how much of each pixel lies under it.
RgbImage scaleByArea(std::span<const std::uint8_t> indexes, int width, int height,
                     const std::array<std::uint32_t, 16>& palette, Size size);

// The same for an RGB picture.
RgbImage scaleByArea(const RgbPicture& picture, Size size);

// Writes an 8-bit RGB PNG to `path` ("-" for standard output), replacing a
// file of that name only once the whole picture was written.
bool writeRgbPng(const std::string& path, const RgbImage& image);

// Makes the thumbnail and writes it: empty when it was written, else what
// went wrong, after the path it concerns.
std::string writeThumbnail(const Options& options, const std::filesystem::path& dataHome);

}  // namespace vellox::thumbnail
