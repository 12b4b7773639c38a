/*
 * Draws a canvas of character cells into pixels and turns pixels into PNG bytes. One walk over the
 * cells, drawCells, serves three outputs: indexed pictures with a byte a pixel, RGB pictures, and
 * the packed four-bit rows of a PNG. Each output passes in how a colour is represented and how a
 * row of glyph bits is stored. The stretching and scaling functions work on finished pictures and
 * return new ones. The two indexed outputs must agree pixel for pixel, so a change to the shape of
 * glyphs belongs in cellBits, which all three share.
 */
#include "art/art_picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/atomic_file.h"

namespace vellox::art {

namespace {

bool repeatsEighthColumn(std::uint8_t glyph) {
    return glyph >= 0xC0 && glyph <= 0xDF;
}

// The bits of a glyph row widened to the cell: bit (cellWidth - 1) is the
// leftmost pixel.
unsigned cellBits(const Font& font, const Cell& cell, int y, bool nineDots) {
    // A 512-glyph font's second half, for the cells that ask for it.
    const unsigned half =
        (cell.flags & Cell::kSecondFont) != 0 && font.glyphCount > 256 ? 256u : 0u;
    // The second half starts at glyph 256: code 65 with the flag set reads glyph 321. With a
    // 256-glyph font the flag is ignored, which keeps the read inside the glyphs.
    const unsigned row = font.row(half + cell.glyph, y);
    if (!nineDots) return row;
    // Bit 0 of the shifted row is the ninth pixel: a full row 0xFF becomes 0x1FF for code 0xC4 but
    // 0x1FE for code 0x41, whose ninth pixel is background.
    return row << 1 | (repeatsEighthColumn(cell.glyph) ? row & 1 : 0);
}

// Calls storeRow(x, y of the row's first pixel, bits, foreground,
// background, cell width) for every pixel row of every cell, the colours as
// colourOf gives them; bit (cell width - 1) is the leftmost pixel.
template <typename ColourOf, typename StoreRow>
void drawCells(const Canvas& canvas, const Font& font, const DrawOptions& options,
               ColourOf colourOf, StoreRow storeRow) {
    const int cellWidth = options.nineDots ? 9 : 8;
    for (int row = 0; row < canvas.rows(); ++row)
        for (int column = 0; column < canvas.columns(); ++column) {
            const Cell& cell = canvas.at(column, row);
            const auto fg = colourOf(cell.foreground);
            const auto bg = colourOf(cell.background);
            // A hidden cell is still stored, with no bits set, so its background fills the place
            // of the glyph.
            const bool hidden = options.blinkOff && (cell.flags & Cell::kBlink) != 0;
            const int x = column * cellWidth;
            for (int y = 0; y < font.height; ++y)
                storeRow(x, row * font.height + y,
                         hidden ? 0 : cellBits(font, cell, y, options.nineDots), fg, bg, cellWidth);
        }
}

// For each byte of glyph bits, eight bytes 0xFF where a bit is set, the
// leftmost pixel first: a row of an indexed cell is then one blend.
constexpr std::array<std::uint64_t, 256> makeByteMasks() {
    // Bit 7 goes to byte 0 and bit 0 to byte 7, so 0x80 gives 0xFF and 0x01 gives
    // 0xFF00000000000000.
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned x = 0; x < 8; ++x)
            if ((bits >> (7 - x)) & 1) masks[bits] |= std::uint64_t{0xFF} << (8 * x);
    return masks;
}
constexpr auto kByteMasks = makeByteMasks();
// The masks put the leftmost pixel in the lowest byte, first in memory.
static_assert(std::endian::native == std::endian::little);

// The same for four-bit pixels, two to a byte, the left one in the high
// nibble: eight pixels are four bytes.
constexpr std::array<std::uint32_t, 256> makeNibbleMasks() {
    // Within a byte the even pixel takes the upper four bits: 0x80 gives 0xF0, 0x40 gives 0x0F and
    // 0x20 gives 0xF000.
    std::array<std::uint32_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned x = 0; x < 8; ++x)
            if ((bits >> (7 - x)) & 1)
                masks[bits] |= std::uint32_t{0xF} << (8 * (x / 2) + 4 * (1 - x % 2));
    return masks;
}
constexpr auto kNibbleMasks = makeNibbleMasks();

}  // namespace

std::pair<int, int> pictureSize(const Canvas& canvas, const Font& font,
                                const DrawOptions& options) {
    // An empty piece is one blank row.
    return {canvas.columns() * (options.nineDots ? 9 : 8),
            std::max(canvas.rows(), 1) * font.height};
}

std::uint32_t ArtPicture::rgbAt(int x, int y) const {
    if (!trueColour) return indexed.palette[indexed.at(x, y)];
    const std::size_t at = (static_cast<std::size_t>(y) * rgb.width + x) * 3;
    return std::uint32_t{rgb.pixels[at]} << 16 | std::uint32_t{rgb.pixels[at + 1]} << 8 |
           rgb.pixels[at + 2];
}

ArtPicture drawCanvas(const Canvas& canvas, const Font& font, const DrawOptions& options) {
    ArtPicture picture;
    picture.trueColour = canvas.usesTrueColour();
    const auto [width, height] = pictureSize(canvas, font, options);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const auto at = [stride = static_cast<std::size_t>(width)](int x, int y) {
        return static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x);
    };
    if (!picture.trueColour) {
        IndexedPicture& out = picture.indexed;
        out.width = width;
        out.height = height;
        // The zero fill is what an empty canvas shows: drawCells then stores nothing, and the one
        // blank row keeps colour 0.
        out.pixels.assign(count, 0);
        std::copy(canvas.palette().begin(), canvas.palette().end(), out.palette.begin());
        std::uint8_t* pixels = out.pixels.data();
        // A colour becomes its index repeated in eight bytes, 7 as 0x0707070707070707, so that one
        // mask can choose between two colours for eight pixels.
        drawCells(
            canvas, font, options,
            [](Colour c) { return std::uint64_t{0x0101010101010101} * c.index(); },
            [pixels, at](int x, int y, unsigned bits, std::uint64_t fg, std::uint64_t bg,
                         int cellWidth) {
                // The first eight pixels at once.
                const unsigned first = cellWidth == 9 ? bits >> 1 : bits;
                // Where the mask is 0xFF the two XORs leave fg, and where it is 0 they leave bg:
                // bits 0xC0 in colour 7 on 1 store two 7s and then six 1s.
                const std::uint64_t row = bg ^ ((fg ^ bg) & kByteMasks[first]);
                std::uint8_t* p = pixels + at(x, y);
                // Copied with memcpy because nine-pixel cells can start at addresses that are not
                // multiples of eight. The eight bytes stay inside the cell, which is never
                // narrower.
                std::memcpy(p, &row, 8);
                if (cellWidth == 9) p[8] = static_cast<std::uint8_t>(bits & 1 ? fg : bg);
            });
        return picture;
    }
    RgbPicture& out = picture.rgb;
    out.width = width;
    out.height = height;
    out.pixels.assign(count * 3, 0);
    std::uint8_t* pixels = out.pixels.data();
    drawCells(
        canvas, font, options,
        [&palette = canvas.palette()](Colour c) {
            // A true-colour canvas can still hold palette colours, so each one is resolved by
            // itself.
            return c.isRgb() ? c.rgbValue() : palette[static_cast<std::size_t>(c.index())];
        },
        [pixels, at](int x, int y, unsigned bits, std::uint32_t fg, std::uint32_t bg,
                     int cellWidth) {
            std::uint8_t* p = pixels + at(x, y) * 3;
            for (int i = 0; i < cellWidth; ++i, p += 3) {
                const std::uint32_t rgb = (bits >> (cellWidth - 1 - i)) & 1 ? fg : bg;
                p[0] = static_cast<std::uint8_t>(rgb >> 16);
                p[1] = static_cast<std::uint8_t>(rgb >> 8);
                p[2] = static_cast<std::uint8_t>(rgb);
            }
        });
    return picture;
}

std::optional<std::vector<std::uint8_t>> encodeCanvasPng(const Canvas& canvas, const Font& font,
                                                         const DrawOptions& options,
                                                         const PngTextChunks& text) {
    // True colours do not fit four-bit rows, so such a canvas goes through an RGB picture instead.
    if (canvas.usesTrueColour()) return encodeArtPng(drawCanvas(canvas, font, options), text);
    const auto [width, height] = pictureSize(canvas, font, options);
    // Each row: its filter byte, then the pixels; the padding nibble of an
    // odd width stays 0.
    const std::size_t rowBytes = static_cast<std::size_t>(width + 1) / 2 + 1;
    // A width of 640 takes 321 bytes a row, and 729 takes 366. The zeros also serve as filter type
    // 0 (no filtering) in the first byte of each row, which the storing code skips.
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(height), 0);
    std::uint8_t* bytes = rows.data();
    drawCells(
        canvas, font, options, [](Colour c) { return std::uint32_t{0x11111111} * c.index(); },
        [bytes, rowBytes](int x, int y, unsigned bits, std::uint32_t fg, std::uint32_t bg,
                          int cellWidth) {
            std::uint8_t* row = bytes + static_cast<std::size_t>(y) * rowBytes + 1;
            const auto eight = [fg, bg](std::uint8_t* at, unsigned eightBits) {
                const std::uint32_t four = bg ^ ((fg ^ bg) & kNibbleMasks[eightBits]);
                std::memcpy(at, &four, 4);
            };
            const auto nibble = [fg, bg](unsigned bit) { return (bit != 0 ? fg : bg) & 15; };
            // At eight pixels x is a multiple of 8 and a cell covers four whole bytes. At nine,
            // neighbours share a byte: column 0 fills bytes 0-3 and the high half of 4, column 1
            // (x = 9) the low half of 4 and bytes 5-8, and column 2 starts at byte 9.
            if (cellWidth == 8) {
                eight(row + x / 2, bits);
            } else if (x % 2 == 0) {  // eight pixels, then the high half of a byte
                eight(row + x / 2, bits >> 1);
                std::uint8_t& last = row[x / 2 + 4];
                // Only this cell's half changes; the other belongs to the next column, or is the
                // padding at the end of an odd row.
                last = static_cast<std::uint8_t>(nibble(bits & 1) << 4 | (last & 0x0F));
            } else {  // the low half of a byte, then eight pixels
                std::uint8_t& first = row[x / 2];
                first = static_cast<std::uint8_t>((first & 0xF0) | nibble(bits >> 8 & 1));
                eight(row + x / 2 + 1, bits & 0xFF);
            }
        });
    return encodeFourBitPng(width, height, canvas.palette(), rows, text);
}

namespace {

// Rows of `rowBytes` bytes stretched to `height` rows by nearest neighbour.
std::vector<std::uint8_t> stretchedRows(const std::vector<std::uint8_t>& pixels,
                                        std::size_t rowBytes, int sourceHeight, int height) {
    std::vector<std::uint8_t> out(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // The centre of output row y lies (2y + 1) / (2 * height) of the way down, and the integer
        // division turns that into a source row. From 16 rows to 22, output rows 0 to 3 come from
        // 0, 1, 1 and 2, and row 21 comes from 15.
        const auto source = static_cast<std::size_t>(std::min(
            sourceHeight - 1, static_cast<int>((2L * y + 1) * sourceHeight / (2L * height))));
        std::copy_n(
            pixels.begin() + static_cast<std::ptrdiff_t>(source * rowBytes), rowBytes,
            out.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes));
    }
    return out;
}

}  // namespace

int legacyAspectHeight(int height) {
    // Adding 50 rounds to the nearest row: 16 gives 2210 / 100 = 22, and 400 gives 540.
    return (height * 135 + 50) / 100;
}

ArtPicture withLegacyAspect(const ArtPicture& picture) {
    const int height = legacyAspectHeight(picture.height());
    const auto width = static_cast<std::size_t>(picture.width());
    ArtPicture out;
    out.trueColour = picture.trueColour;
    if (picture.trueColour) {
        // The width stays the same, so rows are copied whole: three bytes a pixel here, one in the
        // indexed branch.
        out.rgb = {picture.rgb.width, height,
                   stretchedRows(picture.rgb.pixels, width * 3, picture.height(), height)};
    } else {
        out.indexed = {picture.indexed.width, height,
                       stretchedRows(picture.indexed.pixels, width, picture.height(), height),
                       picture.indexed.palette};
    }
    return out;
}

ArtPicture scaledBy(const ArtPicture& picture, int factor) {
    // Factors of 0 and below count as 1, which keeps them out of the divisions further down.
    if (factor <= 1) return picture;
    ArtPicture out;
    out.trueColour = picture.trueColour;
    if (!picture.trueColour) {
        // The qualified name reaches the indexed function of the outer namespace instead of
        // calling this one again.
        out.indexed = vellox::scaledBy(picture.indexed, factor);
        return out;
    }
    const RgbPicture& in = picture.rgb;
    out.rgb.width = in.width * factor;
    out.rgb.height = in.height * factor;
    out.rgb.pixels.resize(static_cast<std::size_t>(out.rgb.width) * out.rgb.height * 3);
    std::uint8_t* to = out.rgb.pixels.data();
    for (int y = 0; y < out.rgb.height; ++y) {
        // Integer division repeats the source: at factor 3, output rows 0-2 read row 0 and rows
        // 3-5 read row 1, and columns go likewise.
        const std::uint8_t* row =
            in.pixels.data() + static_cast<std::size_t>(y / factor) * in.width * 3;
        for (int x = 0; x < out.rgb.width; ++x, to += 3)
            std::copy_n(row + static_cast<std::size_t>(x / factor) * 3, 3, to);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> encodeArtPng(const ArtPicture& picture,
                                                      const PngTextChunks& text) {
    return picture.trueColour ? encodeRgbPng(picture.rgb, text)
                              : encodeIndexedPng(picture.indexed, text);
}

bool writeArtPng(const std::filesystem::path& path, const ArtPicture& picture,
                 const PngTextChunks& text) {
    const auto bytes = encodeArtPng(picture, text);
    // A failed encoding returns false before anything is written, so a file already at the path
    // stays as it was.
    return bytes && writeFileAtomically(path, *bytes);
}

}  // namespace vellox::art
