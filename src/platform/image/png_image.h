// The screen as a PNG file: indexed colour with the sixteen entries of the
// current EGA palette, so a pixel's index in the file is its colour index on
// the screen. Archives and tests compare pictures by these indexes. Pictures
// whose indexes all fit in four bits are stored with four bits a pixel.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/image/indexed_picture.h"

namespace vellox {

namespace bgi {
class Graphics;
}

// Writes the 640x350 framebuffer of `screen` to `path`, replacing any file of
// that name only once the whole picture was written. Returns false when the
// file cannot be written (nothing is left behind then).
bool writeIndexedPng(const std::filesystem::path& path, const bgi::Graphics& screen);

// Text chunks: keyword and value (UTF-8; stored as plain Latin-1 text when
// the value is ASCII, else as international text).
using PngTextChunks = std::vector<std::pair<std::string, std::string>>;

// How rows are filtered and compressed. The default is what measurement on
// the examples and on generated ANSI art chose (bench/png_bench.cpp):
// unfiltered rows are the smallest at every level for four-bit pictures;
// libdeflate at level 3 takes about the time of zlib at level 1 (and half
// that of libpng with zlib at level 3) for files 10-20% smaller.
struct PngEncoding {
    enum class RowFilter { None, Sub, Up, Paeth, Adaptive };
    // libpng with zlib, or our own chunk writer with libdeflate (unfiltered
    // rows only; it ignores `filter`).
    enum class Compressor { Zlib, Libdeflate };
    RowFilter filter = RowFilter::None;
    Compressor compressor = Compressor::Libdeflate;
    int level = 3;  // 0..9 for zlib, 0..12 for libdeflate
};

// The whole PNG file for a picture, or nothing when the encoder fails. (It
// and readIndexedPng use libpng, which the web page's build leaves out.)
std::optional<std::vector<std::uint8_t>> encodeIndexedPng(const IndexedPicture& picture,
                                                          const PngTextChunks& text = {},
                                                          const PngEncoding& encoding = {});
// The same with our chunk writer over libdeflate at `level` (0..12), in every
// build: the default PngEncoding's bytes.
std::optional<std::vector<std::uint8_t>> encodeIndexedPngWithLibdeflate(
    const IndexedPicture& picture, const PngTextChunks& text, int level);
// The same from rows already laid out as the file holds them: each its
// filter byte (0) and (width + 1) / 2 bytes, the left pixel of a pair in the
// high nibble. Nothing when the rows do not make the picture.
std::optional<std::vector<std::uint8_t>> encodeFourBitPng(
    int width, int height, const std::array<std::uint32_t, 16>& palette,
    const std::vector<std::uint8_t>& rows, const PngTextChunks& text);
// A true-colour picture (art with 24-bit colours): three bytes a pixel, red
// first, row by row.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};
// The whole PNG file (8-bit RGB) for it, or nothing when it is malformed.
std::optional<std::vector<std::uint8_t>> encodeRgbPng(const RgbPicture& picture,
                                                      const PngTextChunks& text = {});

bool writeIndexedPng(const std::filesystem::path& path, const IndexedPicture& picture,
                     const PngTextChunks& text = {});

// An indexed picture as read back from a PNG: one byte per pixel, row by row,
// and the palette as 0xRRGGBB values.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> pixels;
    PngTextChunks text;

    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Reads an 8-bit (or smaller) palette PNG without converting its pixels to
// colours; nothing for any other kind of file.
std::optional<IndexedImage> readIndexedPng(const std::filesystem::path& path);

// Reads any PNG as 8-bit RGB (palettes looked up, alpha dropped over black);
// nothing when it cannot be read.
std::optional<RgbPicture> readPngAsRgb(const std::filesystem::path& path);

}  // namespace vellox
