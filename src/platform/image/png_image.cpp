#include "platform/image/png_image.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/bgi/graphics.h"
#include "platform/image/png_libpng.h"

namespace vellox {

// Every index under 16: the bits above the fourth of all of them together
// are clear. (One pass with no early exit, which the compiler vectorises:
// most pictures fit, so a pass that stops at the first misfit saves nothing.)
bool fitsFourBits(const IndexedPicture& picture) {
    std::uint8_t bits = 0;
    for (const std::uint8_t index : picture.pixels)
        bits |= index;
    return bits < 16;
}

// Two pixels a byte, the left one in the high nibble.
void packFourBits(const std::uint8_t* row, int width, std::uint8_t* packed) {
    // Five pixels 1 2 3 4 5 make two pairs and a leftover: 0x12, 0x34, 0x50.
    const int pairs = width / 2;
    for (int i = 0; i < pairs; ++i)
        packed[i] = static_cast<std::uint8_t>((row[2 * i] << 4) | (row[2 * i + 1] & 15));
    // An odd last pixel fills the high nibble and leaves the low one zero as padding, so the
    // packed row takes (width + 1) / 2 bytes.
    if (width % 2 != 0) packed[pairs] = static_cast<std::uint8_t>(row[width - 1] << 4);
}

// Bytes below 0x80 mean the same in Latin-1 and UTF-8, so such a value can go into a plain text
// chunk unconverted. An empty string counts as ASCII.
bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isWholePicture(const IndexedPicture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.pixels.size() == static_cast<std::size_t>(picture.width) * picture.height;
}

namespace {

// ---- the chunk writer over libdeflate --------------------------------------

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // PNG integers are stored most significant byte first: 640 is written as 00 00 02 80.
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// A chunk: length, type, data, and the CRC of type and data.
void appendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
                 std::size_t size) {
    // The length counts the data alone, not the type or the CRC, so an empty chunk such as IEND
    // has length 0 and still takes 12 bytes.
    appendBigEndian32(out, static_cast<std::uint32_t>(size));
    // Kept as an index rather than a pointer, because the inserts below may move the vector's
    // storage.
    const std::size_t typeAt = out.size();
    // The array parameter holds four letters and a terminating NUL; the NUL is not part of the
    // chunk.
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    appendBigEndian32(
        out, static_cast<std::uint32_t>(libdeflate_crc32(0, out.data() + typeAt, size + 4)));
}

struct CompressorCloser {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Rows with their filter byte (0: none), packed four bits a pixel when the
// indexes allow.
std::vector<std::uint8_t> unfilteredRows(const IndexedPicture& picture, bool fourBits) {
    // Rounded up for odd widths: 5 pixels take 3 bytes. A 640x350 picture at four bits comes to
    // (320 + 1) * 350 = 112350 bytes, one filter byte a row included.
    const std::size_t rowBytes = fourBits ? (static_cast<std::size_t>(picture.width) + 1) / 2
                                          : static_cast<std::size_t>(picture.width);
    std::vector<std::uint8_t> rows((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    std::uint8_t* at = rows.data();
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row =
            picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        *at++ = 0;
        if (fourBits)
            packFourBits(row, picture.width, at);
        else
            std::memcpy(at, row, rowBytes);
        at += rowBytes;
    }
    return rows;
}

struct PngLayout {
    int width;
    int height;
    std::uint8_t bitDepth;
    std::uint8_t colourType;                   // 3 palette, 2 RGB
    const std::vector<std::uint8_t>* palette;  // PLTE's bytes; empty for RGB
};

// The file: signature, header, palette, text chunks, the rows (with their
// filter bytes) compressed by libdeflate, end.
std::optional<std::vector<std::uint8_t>> assembleWithLibdeflate(
    const PngLayout& layout, const std::vector<std::uint8_t>& rows, const PngTextChunks& text,
    int level) {
    std::unique_ptr<libdeflate_compressor, CompressorCloser> compressor(
        libdeflate_alloc_compressor(std::clamp(level, 0, 12)));
    if (!compressor) return std::nullopt;
    // The bound is far above what art and screens compress to: the buffer is
    // left uninitialised, so only the pages the compressor writes are touched.
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rows.size());
    const std::unique_ptr<std::uint8_t[]> compressed(new std::uint8_t[bound]);
    const std::size_t compressedSize = libdeflate_zlib_compress(
        compressor.get(), rows.data(), rows.size(), compressed.get(), bound);
    if (compressedSize == 0) return std::nullopt;

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(compressedSize + 256);
    std::vector<std::uint8_t> header;
    appendBigEndian32(header, static_cast<std::uint32_t>(layout.width));
    appendBigEndian32(header, static_cast<std::uint32_t>(layout.height));
    header.insert(header.end(), {layout.bitDepth, layout.colourType, 0, 0, 0});
    appendChunk(out, "IHDR", header.data(), header.size());
    if (!layout.palette->empty())
        appendChunk(out, "PLTE", layout.palette->data(), layout.palette->size());
    for (const auto& [key, value] : text) {
        // tEXt: keyword, NUL, Latin-1 text; iTXt: keyword, NUL, no
        // compression, empty language and translated keyword, UTF-8 text.
        std::vector<std::uint8_t> data(key.begin(), key.end());
        data.push_back(0);
        if (isAscii(value)) {
            data.insert(data.end(), value.begin(), value.end());
            appendChunk(out, "tEXt", data.data(), data.size());
        } else {
            data.insert(data.end(), {0, 0, 0, 0});
            data.insert(data.end(), value.begin(), value.end());
            appendChunk(out, "iTXt", data.data(), data.size());
        }
    }
    appendChunk(out, "IDAT", compressed.get(), compressedSize);
    appendChunk(out, "IEND", nullptr, 0);
    return out;
}

// PLTE's bytes: red, green, blue of each entry.
std::vector<std::uint8_t> paletteBytes(const std::array<std::uint32_t, 16>& palette) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t rgb : palette)
        bytes.insert(bytes.end(),
                     {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                      static_cast<std::uint8_t>(rgb)});
    return bytes;
}

std::optional<std::vector<std::uint8_t>> encodeWithLibdeflate(const IndexedPicture& picture,
                                                              const PngTextChunks& text,
                                                              int level) {
    const bool fourBits = fitsFourBits(picture);
    const std::vector<std::uint8_t> palette = paletteBytes(picture.palette);
    const PngLayout layout{picture.width, picture.height,
                           static_cast<std::uint8_t>(fourBits ? 4 : 8), 3, &palette};
    return assembleWithLibdeflate(layout, unfilteredRows(picture, fourBits), text, level);
}

// RGB rows, each filtered by Sub (the difference to the pixel on the left):
// true-colour art is runs of cells of one colour, which Sub makes zeros.
std::vector<std::uint8_t> subFilteredRows(const RgbPicture& picture) {
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    std::vector<std::uint8_t> rows((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    std::uint8_t* at = rows.data();
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        *at++ = 1;
        for (std::size_t i = 0; i < rowBytes; ++i)
            at[i] = static_cast<std::uint8_t>(row[i] - (i >= 3 ? row[i - 3] : 0));
        at += rowBytes;
    }
    return rows;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodeIndexedPngWithLibdeflate(
    const IndexedPicture& picture, const PngTextChunks& text, int level) {
    if (!isWholePicture(picture)) return std::nullopt;
    return encodeWithLibdeflate(picture, text, level);
}

std::optional<std::vector<std::uint8_t>> encodeFourBitPng(
    int width, int height, const std::array<std::uint32_t, 16>& palette,
    const std::vector<std::uint8_t>& rows, const PngTextChunks& text) {
    if (width <= 0 || height <= 0 ||
        rows.size() != (static_cast<std::size_t>(width + 1) / 2 + 1) * height)
        return std::nullopt;
    const std::vector<std::uint8_t> bytes = paletteBytes(palette);
    return assembleWithLibdeflate({width, height, 4, 3, &bytes}, rows, text, PngEncoding{}.level);
}

bool writeIndexedPng(const std::filesystem::path& path, const IndexedPicture& picture,
                     const PngTextChunks& text) {
    const std::optional<std::vector<std::uint8_t>> bytes =
        encodeIndexedPngWithLibdeflate(picture, text, PngEncoding{}.level);
    return bytes && writeFileAtomically(path, *bytes);
}

std::optional<std::vector<std::uint8_t>> encodeRgbPng(const RgbPicture& picture,
                                                      const PngTextChunks& text) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
        return std::nullopt;
    const std::vector<std::uint8_t> noPalette;
    const PngLayout layout{picture.width, picture.height, 8, 2, &noPalette};
    return assembleWithLibdeflate(layout, subFilteredRows(picture), text, PngEncoding{}.level);
}

bool writeIndexedPng(const std::filesystem::path& path, const bgi::Graphics& screen) {
    return writeIndexedPng(path, pictureOf(screen));
}

}  // namespace vellox
