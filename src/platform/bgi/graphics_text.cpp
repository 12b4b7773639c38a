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
#include <climits>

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
