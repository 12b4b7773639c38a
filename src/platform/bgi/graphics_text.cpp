// Graphics text: font 0, the 8x8 bitmap font, drawn here; stroked fonts are
// drawn by stroked_text.cpp. Both use the current justification:
//
// The text occupies a box of textwidth x textheight pixels (turned on its
// side for vertical text: textheight wide, textwidth high). The reference
// point (x, y) is placed on that box in screen terms: LEFT_TEXT puts the
// box's left edge at x, CENTER_TEXT its left edge at x - width / 2,
// RIGHT_TEXT at x - width (the box ends just left of x); TOP_TEXT puts its
// top edge at y, VCENTER_TEXT at y - height / 2, BOTTOM_TEXT at y - height.
// Halves are truncated toward zero. Vertical text reads from bottom to top:
// its first character is at the bottom of the box, each glyph turned 90
// degrees counter-clockwise (its top row on the left).
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "platform/bgi/font8x8.h"
#include "platform/bgi/graphics.h"
#include "platform/bgi/graphics_internal.h"

namespace vellox::bgi {

namespace {

constexpr int kCell = 8;

// USER_CHAR_SIZE has no meaning for the bitmap font: it draws at size 1.
// Sizes above 10 draw at 10.
int bitmapScale(int charSize) {
    return std::clamp(charSize, 1, 10);
}

int saturate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

std::int64_t justifyOffset(int justify, int centre, int far, std::int64_t extent) {
    if (justify == centre) return extent / 2;
    if (justify == far) return extent;
    return 0;
}

bool glyphBit(std::uint8_t code, int column, int row) {
    return (kFont8x8[static_cast<std::size_t>(code) * kFont8x8GlyphRows + row] >> (7 - column)) & 1;
}

// Draws one glyph scaled by n with its unrotated top-left corner at
// (left, top), or turned counter-clockwise inside the box at (left, top).
void drawGlyph(Painter& painter, std::uint8_t code, std::int64_t left, std::int64_t top, int n,
               bool vertical) {
    for (int row = 0; row < kCell; ++row) {
        for (int column = 0; column < kCell; ++column) {
            if (!glyphBit(code, column, row)) continue;
            const std::int64_t x = vertical ? left + row * n : left + column * n;
            const std::int64_t y = vertical ? top + (kCell - 1 - column) * n : top + row * n;
            if (n == 1)
                painter.plot(x, y);
            else
                painter.solidRect(x, y, x + n - 1, y + n - 1);
        }
    }
}

}  // namespace

void Graphics::drawBitmapText(int x, int y, std::string_view text) {
    const int n = bitmapScale(text_.charSize);
    const std::int64_t cell = static_cast<std::int64_t>(kCell) * n;
    const std::int64_t length = static_cast<std::int64_t>(text.size()) * cell;
    const bool vertical = text_.direction == VERT_DIR;
    const std::int64_t boxWidth = vertical ? cell : length;
    const std::int64_t boxHeight = vertical ? length : cell;
    const std::int64_t left = x - justifyOffset(text_.horiz, CENTER_TEXT, RIGHT_TEXT, boxWidth);
    const std::int64_t top = y - justifyOffset(text_.vert, VCENTER_TEXT, BOTTOM_TEXT, boxHeight);

    Painter p = painter();
    const ClipRect& clip = p.clip();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int64_t along = static_cast<std::int64_t>(i) * cell;
        const std::int64_t glyphLeft = vertical ? left : left + along;
        const std::int64_t glyphTop = vertical ? top + length - along - cell : top;
        const std::int64_t screenLeft = glyphLeft + p.originX();
        const std::int64_t screenTop = glyphTop + p.originY();
        if (screenLeft > clip.right || screenLeft + cell <= clip.left || screenTop > clip.bottom ||
            screenTop + cell <= clip.top)
            continue;
        drawGlyph(p, static_cast<std::uint8_t>(text[i]), glyphLeft, glyphTop, n, vertical);
    }
}

void Graphics::drawTextCell(int left, int top, int width, int height, std::uint8_t code,
                            int foreground, int background) {
    const auto paper = static_cast<std::uint8_t>(background & 0x0F);
    const auto ink = static_cast<std::uint8_t>(foreground & 0x0F);
    const std::uint8_t* glyph = &kFont8x8[static_cast<std::size_t>(code) * kFont8x8GlyphRows];
    // The word-at-a-time path puts byte i of a word at pixel i.
    const bool inside = std::endian::native == std::endian::little && left >= 0 && top >= 0 &&
                        left + kCell - 1 <= kMaxX && top + kCell - 1 <= kMaxY && height == kCell &&
                        width >= 1 && width <= kCell;
    if (inside) {
        drawTextCellRows(left, top, width, glyph, ink, paper);
        return;
    }
    const int x0 = std::max(left, 0);
    const int x1 = std::min(left + width - 1, kMaxX);
    const int y0 = std::max(top, 0);
    const int y1 = std::min(top + height - 1, kMaxY);
    const int spanWidth = x1 - x0 + 1;
    if (spanWidth > 0)
        for (int y = y0; y <= y1; ++y)
            std::memset(pixels_.data() + static_cast<std::size_t>(y) * kScreenWidth + x0, paper,
                        static_cast<std::size_t>(spanWidth));
    for (int row = 0; row < kCell; ++row) {
        const int y = top + row;
        const std::uint8_t bits = glyph[row];
        if (bits == 0 || y < 0 || y > kMaxY) continue;
        std::uint8_t* line = pixels_.data() + static_cast<std::size_t>(y) * kScreenWidth;
        for (int column = 0; column < kCell; ++column) {
            const int x = left + column;
            if (((bits >> (7 - column)) & 1) != 0 && x >= 0 && x <= kMaxX) line[x] = ink;
        }
    }
}

// A cell wholly on the screen, 8 rows high and at most 8 pixels wide: each
// row of the cell and the glyph is one 8-byte word, merged without a branch.
void Graphics::drawTextCellRows(int left, int top, int width, const std::uint8_t* glyph,
                                std::uint8_t ink, std::uint8_t paper) {
    // Byte i of kSpread[bits] is 0xFF when glyph column i is set.
    static constexpr auto kSpread = [] {
        std::array<std::uint64_t, 256> table{};
        for (unsigned bits = 0; bits < 256; ++bits)
            for (unsigned column = 0; column < 8; ++column)
                if ((bits >> (7 - column)) & 1) table[bits] |= std::uint64_t{0xFF} << (8 * column);
        return table;
    }();
    constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
    const std::uint64_t paperWord = kEveryByte * paper;
    const std::uint64_t inkWord = kEveryByte * ink;
    const std::uint64_t cellMask =
        width >= kCell ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1;
    std::uint8_t* line = pixels_.data() + static_cast<std::size_t>(top) * kScreenWidth + left;
    for (int row = 0; row < kCell; ++row, line += kScreenWidth) {
        std::uint64_t word;
        std::memcpy(&word, line, sizeof word);
        word = (word & ~cellMask) | (paperWord & cellMask);
        const std::uint64_t glyphMask = kSpread[glyph[row]];
        word = (word & ~glyphMask) | (inkWord & glyphMask);
        std::memcpy(line, &word, sizeof word);
    }
}

void Graphics::drawText(int x, int y, std::string_view text) {
    if (const StrokedFont* font = selectedStrokedFont())
        drawStrokedText(x, y, text, *font);
    else
        drawBitmapText(x, y, text);
}

void Graphics::outtextxy(int x, int y, std::string_view text) {
    drawText(x, y, text);
}

// The current position moves only for horizontal, left-justified text.
void Graphics::outtext(std::string_view text) {
    drawText(cpX_, cpY_, text);
    if (text_.direction == HORIZ_DIR && text_.horiz == LEFT_TEXT)
        cpX_ = saturate(static_cast<std::int64_t>(cpX_) + textwidth(text));
}

int Graphics::textwidth(std::string_view text) {
    if (const StrokedFont* font = selectedStrokedFont()) return strokedTextWidth(text, *font);
    return saturate(static_cast<std::int64_t>(text.size()) * kCell * bitmapScale(text_.charSize));
}

int Graphics::textheight(std::string_view) {
    if (const StrokedFont* font = selectedStrokedFont()) return strokedTextHeight(*font);
    return kCell * bitmapScale(text_.charSize);
}

}  // namespace vellox::bgi
