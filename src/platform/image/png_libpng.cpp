// The half of the PNG code that uses libpng: the encoder with zlib and row
// filters (which the benchmarks compare libdeflate with), and the reader.
// The web page is built without it and without libpng.
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <string>

#include "platform/image/png_image.h"
#include "platform/image/png_libpng.h"

namespace vellox {

namespace {

// libpng reports errors with longjmp. The functions that call setjmp below
// hold no object with a destructor, so the jump never skips one.

constexpr int kMaxReadDimension = 65536;
// Adaptive hands libpng every filter, and it then picks one for each row; the other choices fix a
// single filter for the whole picture.
int filterFlags(PngEncoding::RowFilter filter) {
    switch (filter) {
        case PngEncoding::RowFilter::None:
            return PNG_FILTER_NONE;
        case PngEncoding::RowFilter::Sub:
            return PNG_FILTER_SUB;
        case PngEncoding::RowFilter::Up:
            return PNG_FILTER_UP;
        case PngEncoding::RowFilter::Paeth:
            return PNG_FILTER_PAETH;
        case PngEncoding::RowFilter::Adaptive:
            return PNG_ALL_FILTERS;
    }
    return PNG_FILTER_NONE;
}

// Quiet handlers: a failed write or read is reported through the result.
void ignoreWarning(png_structp, png_const_charp) {}
// libpng does not allow an error handler to return. The jump lands in the setjmp of whichever of
// encode, decodeHeader or decodeRows ran last, and the 1 makes that function return false.
void jumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void appendToBuffer(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// The output is in memory, so there is nothing to flush. A null pointer in its place would make
// libpng fall back on its own flush, which takes the io pointer for a FILE.
void noFlush(png_structp) {}

// Borrowed pointers only: encodeWithLibpng owns what they point to and keeps it alive until encode
// returns. Everything is allocated before encode starts, so a jump out of libpng leaks none of it.
struct EncodeInput {
    const IndexedPicture* picture;
    const png_color* palette;
    png_text* text;
    int textCount;
    bool fourBits;
    std::uint8_t* rowBuffer;
    PngEncoding encoding;
};

bool encode(png_structp png, png_infop info, std::vector<std::uint8_t>* out,
            const EncodeInput& in) {
    // Has to stand before the first libpng call that can fail. After a jump `out` may hold the
    // start of a file, which the caller throws away.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendToBuffer, noFlush);
    const IndexedPicture& picture = *in.picture;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), in.fourBits ? 4 : 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, in.palette, static_cast<int>(picture.palette.size()));
    if (in.textCount > 0) png_set_text(png, info, in.text, in.textCount);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filterFlags(in.encoding.filter));
    png_set_compression_level(png, in.encoding.level);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row =
            picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        // At four bits a row of 5 pixels goes out as 3 bytes by way of rowBuffer; at eight bits
        // libpng reads the picture's own row.
        if (in.fourBits) {
            packFourBits(row, picture.width, in.rowBuffer);
            png_write_row(png, in.rowBuffer);
        } else {
            png_write_row(png, row);
        }
    }
    png_write_end(png, info);
    return true;
}

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int paletteSize = 0;
    png_color palette[PNG_MAX_PALETTE_LENGTH];
    PngTextChunks text;
};

// Reads up to the pixel data and sets up the row format that decodeRows relies on. The header
// belongs to the caller, so a jump cannot skip the destructor of its strings.
bool decodeHeader(png_structp png, png_infop info, std::FILE* file, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    // Set before png_read_info, which then fails on a larger picture before any pixel memory is
    // asked for.
    png_set_user_limits(png, kMaxReadDimension, kMaxReadDimension);
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->bitDepth = png_get_bit_depth(png, info);
    header->colourType = png_get_color_type(png, info);
    png_textp text = nullptr;
    int textCount = 0;
    png_get_text(png, info, &text, &textCount);
    // No libpng call is made inside this loop, so no jump can skip the temporary string.
    for (int i = 0; i < textCount; ++i) {
        // libpng keeps the length of international text in itxt_length and leaves text_length at 0
        // for it.
        const std::size_t length = text[i].compression >= PNG_ITXT_COMPRESSION_NONE
                                       ? text[i].itxt_length
                                       : text[i].text_length;
        header->text.emplace_back(text[i].key, std::string(text[i].text, length));
    }
    // Still a success: the caller has to check the colour type itself before it goes on to
    // decodeRows.
    if (header->colourType != PNG_COLOR_TYPE_PALETTE) return true;
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count) != 0) {
        header->paletteSize = count;
        for (int i = 0; i < count && i < PNG_MAX_PALETTE_LENGTH; ++i)
            header->palette[i] = palette[i];
    }
    // Spreads pixels of 1, 2 or 4 bits to a byte each, so that a row is exactly `width` bytes, as
    // readIndexedPng lays out its buffer. It must be requested before png_read_update_info, which
    // settles the row layout.
    if (header->bitDepth < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Needs a successful decodeHeader on the same structures and one pointer for each row. Reading on
// to the end makes a file cut short after its pixels fail too.
bool decodeRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

std::optional<std::vector<std::uint8_t>> encodeWithLibpng(const IndexedPicture& picture,
                                                          const PngTextChunks& text,
                                                          const PngEncoding& encoding) {
    std::array<png_color, 16> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::uint32_t rgb = picture.palette[i];
        // The casts keep the low byte of each shift: 0xAA5500 gives red 0xAA, green 0x55 (from
        // 0xAA55) and blue 0.
        palette[i] = png_color{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                               static_cast<png_byte>(rgb)};
    }
    std::vector<png_text> chunks(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        png_text& chunk = chunks[i];
        chunk.compression =
            isAscii(text[i].second) ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
        // png_text wants pointers to non-const, but libpng only reads these strings; they stay
        // owned by `text`.
        chunk.key = const_cast<char*>(text[i].first.c_str());
        chunk.text = const_cast<char*>(text[i].second.c_str());
        chunk.text_length =
            chunk.compression == PNG_TEXT_COMPRESSION_NONE ? text[i].second.size() : 0;
        chunk.itxt_length =
            chunk.compression == PNG_TEXT_COMPRESSION_NONE ? 0 : text[i].second.size();
        chunk.lang = nullptr;
        chunk.lang_key = nullptr;
    }
    // Enough for odd widths: 5 pixels need 3 bytes and get 3, 6 need 3 and get 4.
    std::vector<std::uint8_t> rowBuffer(static_cast<std::size_t>(picture.width) / 2 + 1);
    const EncodeInput in{&picture,
                         palette.data(),
                         chunks.data(),
                         static_cast<int>(chunks.size()),
                         fitsFourBits(picture),
                         rowBuffer.data(),
                         encoding};
    std::vector<std::uint8_t> out;
    out.reserve(8192);
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = png && info && encode(png, info, &out, in);
    // Reached on success and failure alike, also when only the first of the two structures could
    // be made.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodeIndexedPng(const IndexedPicture& picture,
                                                          const PngTextChunks& text,
                                                          const PngEncoding& encoding) {
    // Checked ahead of both encoders, since encodeWithLibpng reads pixels by width and height
    // without a check of its own.
    if (!isWholePicture(picture)) return std::nullopt;
    if (encoding.compressor == PngEncoding::Compressor::Libdeflate)
        return encodeIndexedPngWithLibdeflate(picture, text, encoding.level);
    return encodeWithLibpng(picture, text, encoding);
}

std::optional<IndexedImage> readIndexedPng(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file) return std::nullopt;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::optional<IndexedImage> result;
    // Declared outside decodeHeader because it holds strings and a vector, which a jump within
    // that function must not skip.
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
        // One byte a pixel whatever the file's depth. The cast comes first because 65536 x 65536
        // does not fit in 32 bits.
        image.pixels.resize(static_cast<std::size_t>(header.width) * header.height);
        // These point into image.pixels, which must not be resized until decodeRows is done.
        std::vector<png_bytep> rows(header.height);
        for (png_uint_32 y = 0; y < header.height; ++y)
            rows[y] = image.pixels.data() + static_cast<std::size_t>(y) * header.width;
        image.text = header.text;
        // The result is set only once all rows were read, so a damaged file never yields half a
        // picture.
        if (decodeRows(png, info, rows.data())) result = std::move(image);
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    std::fclose(file);
    return result;
}

// Uses libpng's simplified interface, which reports errors through return values, so no setjmp is
// needed here.
std::optional<RgbPicture> readPngAsRgb(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    constexpr auto kMax = static_cast<png_uint_32>(kMaxReadDimension);
    // Tested before the pixels are allocated; leaving before the read is finished means freeing
    // libpng's state by hand.
    if (image.width > kMax || image.height > kMax) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Must be set before PNG_IMAGE_SIZE, which works from it: 640x350 at three bytes a pixel makes
    // 672000 bytes.
    image.format = PNG_FORMAT_RGB;
    RgbPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    const png_color black{0, 0, 0};
    // Transparent pixels are blended over `black`; the stride of 0 asks for rows packed without
    // gaps, top row first.
    if (!png_image_finish_read(&image, &black, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

}  // namespace vellox
