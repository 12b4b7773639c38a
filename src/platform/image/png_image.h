// The screen as a PNG file: 8-bit indexed colour with the sixteen entries of
// the current EGA palette, so a pixel's index in the file is its colour index
// on the screen. Archives and tests compare pictures by these indexes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vellox {

namespace bgi {
class Graphics;
}

// Writes the 640x350 framebuffer of `screen` to `path`, replacing any file of
// that name only once the whole picture was written. Returns false when the
// file cannot be written (nothing is left behind then).
bool writeIndexedPng(const std::filesystem::path& path, const bgi::Graphics& screen);

// An indexed picture as read back from a PNG: one byte per pixel, row by row,
// and the palette as 0xRRGGBB values.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> pixels;

    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Reads an 8-bit (or smaller) palette PNG without converting its pixels to
// colours; nothing for any other kind of file.
std::optional<IndexedImage> readIndexedPng(const std::filesystem::path& path);

}  // namespace vellox
