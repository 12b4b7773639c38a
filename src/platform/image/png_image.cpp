#include "platform/image/png_image.h"

#include <png.h>
#include <unistd.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/bgi/graphics.h"

namespace vellox {

namespace {

// libpng reports errors with longjmp. The functions that call setjmp below
// hold no object with a destructor, so the jump never skips one.

constexpr int kMaxReadDimension = 16384;

using PngPalette = std::array<png_color, bgi::kColourCount>;

PngPalette paletteOf(const bgi::Graphics& screen) {
    PngPalette out{};
    const bgi::Palette palette = screen.getpalette();
    for (int i = 0; i < bgi::kColourCount; ++i) {
        const std::uint32_t rgb = bgi::egaToRgb(palette.colours[static_cast<std::size_t>(i)] & 63);
        out[static_cast<std::size_t>(i)] =
            png_color{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                      static_cast<png_byte>(rgb)};
    }
    return out;
}

// Quiet handlers: a failed write or read is reported through the result.
void ignoreWarning(png_structp, png_const_charp) {}
void jumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

bool encode(png_structp png, png_infop info, std::FILE* file, const std::uint8_t* pixels,
            const png_color* palette) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, bgi::kScreenWidth, bgi::kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, bgi::kColourCount);
    png_write_info(png, info);
    for (int y = 0; y < bgi::kScreenHeight; ++y)
        png_write_row(png, pixels + static_cast<std::size_t>(y) * bgi::kScreenWidth);
    png_write_end(png, info);
    return true;
}

bool writePngFile(const std::string& path, const std::uint8_t* pixels, const png_color* palette) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && encode(png, info, file, pixels, palette);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int paletteSize = 0;
    png_color palette[PNG_MAX_PALETTE_LENGTH];
};

bool decodeHeader(png_structp png, png_infop info, std::FILE* file, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_user_limits(png, kMaxReadDimension, kMaxReadDimension);
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->bitDepth = png_get_bit_depth(png, info);
    header->colourType = png_get_color_type(png, info);
    if (header->colourType != PNG_COLOR_TYPE_PALETTE) return true;
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count) != 0) {
        header->paletteSize = count;
        for (int i = 0; i < count && i < PNG_MAX_PALETTE_LENGTH; ++i)
            header->palette[i] = palette[i];
    }
    if (header->bitDepth < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool decodeRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

}  // namespace

bool writeIndexedPng(const std::filesystem::path& path, const bgi::Graphics& screen) {
    const PngPalette palette = paletteOf(screen);
    const std::string partial = path.string() + ".part" + std::to_string(::getpid());
    std::error_code ignored;
    if (!writePngFile(partial, screen.pixels().data(), palette.data())) {
        std::filesystem::remove(partial, ignored);
        return false;
    }
    std::error_code renameError;
    std::filesystem::rename(partial, path, renameError);
    if (renameError) {
        std::filesystem::remove(partial, ignored);
        return false;
    }
    return true;
}

std::optional<IndexedImage> readIndexedPng(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file) return std::nullopt;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::optional<IndexedImage> result;
    PngHeader header;
    if (png && info && decodeHeader(png, info, file, &header) &&
        header.colourType == PNG_COLOR_TYPE_PALETTE && header.bitDepth <= 8) {
        IndexedImage image;
        image.width = static_cast<int>(header.width);
        image.height = static_cast<int>(header.height);
        for (int i = 0; i < header.paletteSize; ++i) {
            const png_color& c = header.palette[i];
            image.palette.push_back((std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) |
                                    c.blue);
        }
        image.pixels.resize(static_cast<std::size_t>(header.width) * header.height);
        std::vector<png_bytep> rows(header.height);
        for (png_uint_32 y = 0; y < header.height; ++y)
            rows[y] = image.pixels.data() + static_cast<std::size_t>(y) * header.width;
        if (decodeRows(png, info, rows.data())) result = std::move(image);
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    std::fclose(file);
    return result;
}

}  // namespace vellox
