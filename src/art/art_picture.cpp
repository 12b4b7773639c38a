#include "art/art_picture.h"

#include <algorithm>

namespace vellox::art {

namespace {

bool repeatsEighthColumn(std::uint8_t glyph) {
    return glyph >= 0xC0 && glyph <= 0xDF;
}

// The bits of a glyph row widened to the cell: bit (cellWidth - 1) is the
// leftmost pixel.
unsigned cellBits(const Font& font, const Cell& cell, int y, bool nineDots) {
    const unsigned row = font.row(cell.glyph, y);
    if (!nineDots) return row;
    return row << 1 | (repeatsEighthColumn(cell.glyph) ? row & 1 : 0);
}

// Calls store(pixel index, value) for every pixel, the value colourOf gives
// for the cell's foreground or background.
template <typename ColourOf, typename Store>
void drawCells(const Canvas& canvas, const Font& font, const DrawOptions& options,
               ColourOf colourOf, Store store) {
    const int cellWidth = options.nineDots ? 9 : 8;
    const std::size_t stride = static_cast<std::size_t>(canvas.columns()) * cellWidth;
    for (int row = 0; row < canvas.rows(); ++row)
        for (int column = 0; column < canvas.columns(); ++column) {
            const Cell& cell = canvas.at(column, row);
            const auto fg = colourOf(cell.foreground);
            const auto bg = colourOf(cell.background);
            const bool hidden = options.blinkOff && (cell.flags & Cell::kBlink) != 0;
            std::size_t at = static_cast<std::size_t>(row) * font.height * stride +
                             static_cast<std::size_t>(column) * cellWidth;
            for (int y = 0; y < font.height; ++y, at += stride) {
                const unsigned bits = hidden ? 0 : cellBits(font, cell, y, options.nineDots);
                for (int x = 0; x < cellWidth; ++x)
                    store(at + static_cast<std::size_t>(x),
                          (bits >> (cellWidth - 1 - x)) & 1 ? fg : bg);
            }
        }
}

}  // namespace

std::uint32_t ArtPicture::rgbAt(int x, int y) const {
    if (!trueColour) return indexed.palette[indexed.at(x, y)];
    const std::size_t at = (static_cast<std::size_t>(y) * rgb.width + x) * 3;
    return std::uint32_t{rgb.pixels[at]} << 16 | std::uint32_t{rgb.pixels[at + 1]} << 8 |
           rgb.pixels[at + 2];
}

ArtPicture drawCanvas(const Canvas& canvas, const Font& font, const DrawOptions& options) {
    ArtPicture picture;
    picture.trueColour = canvas.usesTrueColour();
    const int width = canvas.columns() * (options.nineDots ? 9 : 8);
    // An empty piece is one blank row.
    const int height = std::max(canvas.rows(), 1) * font.height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!picture.trueColour) {
        IndexedPicture& out = picture.indexed;
        out.width = width;
        out.height = height;
        out.pixels.assign(count, 0);
        for (int i = 0; i < 16; ++i)
            out.palette[static_cast<std::size_t>(i)] = vgaRgb(i);
        std::uint8_t* pixels = out.pixels.data();
        drawCells(
            canvas, font, options, [](Colour c) { return static_cast<std::uint8_t>(c.index()); },
            [pixels](std::size_t at, std::uint8_t index) { pixels[at] = index; });
        return picture;
    }
    RgbPicture& out = picture.rgb;
    out.width = width;
    out.height = height;
    out.pixels.assign(count * 3, 0);
    std::uint8_t* pixels = out.pixels.data();
    drawCells(
        canvas, font, options,
        [](Colour c) { return c.isRgb() ? c.rgbValue() : vgaRgb(c.index()); },
        [pixels](std::size_t at, std::uint32_t rgb) {
            pixels[at * 3] = static_cast<std::uint8_t>(rgb >> 16);
            pixels[at * 3 + 1] = static_cast<std::uint8_t>(rgb >> 8);
            pixels[at * 3 + 2] = static_cast<std::uint8_t>(rgb);
        });
    return picture;
}

std::optional<std::vector<std::uint8_t>> encodeArtPng(const ArtPicture& picture,
                                                      const PngTextChunks& text) {
    return picture.trueColour ? encodeRgbPng(picture.rgb, text)
                              : encodeIndexedPng(picture.indexed, text);
}

bool writeArtPng(const std::filesystem::path& path, const ArtPicture& picture,
                 const PngTextChunks& text) {
    const auto bytes = encodeArtPng(picture, text);
    return bytes && writeFileAtomically(path, *bytes);
}

}  // namespace vellox::art
