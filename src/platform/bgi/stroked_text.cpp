// Text in the stroked fonts (1..10 and installed ones): scaling, placement,
// direction and the measurements textwidth and textheight.
//
// Geometry. A string occupies a box textwidth long along the writing
// direction and textheight across it. Across the writing direction the box
// runs from the font's cap line (the header's "origin to top of capitals")
// to its descender line, so with TOP_TEXT the point given is the top of the
// capitals and with BOTTOM_TEXT it is the bottom of the descenders; CENTER
// puts the middle of that box on the point. Justification always refers to
// the screen axes: horizontal justification places the box's x extent and
// vertical justification its y extent, whatever the direction.
//
// Vertical text is turned 90 degrees counter-clockwise: the string reads
// from bottom to top and the glyphs' "up" points to the screen's left, so
// the cap line is the box's left edge and the first character starts at the
// box's bottom edge.
//
// Rounding. Glyph points are scaled and rounded to the nearest pixel (half
// away from zero, so glyphs stay symmetric about their origin). Advances are
// scaled and truncated character by character; textwidth is the sum of those
// truncated advances, so that the pen after drawing a string is exactly
// textwidth further on and a second string drawn there joins the first.
// textheight is (cap - descender) scaled and truncated.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "platform/bgi/graphics.h"
#include "platform/bgi/painter.h"
#include "platform/bgi/stroked_font.h"

namespace vellox::bgi {

namespace {

struct Ratio {
    int mult;
    int div;
};

// Magnification of character sizes 1..10 relative to the font's own units
// (size 4 draws the font 1:1). Our choice, fitted to the measured heights
// of the original at sizes 1 and 4; the other steps follow the usual ladder.
constexpr std::array<Ratio, 10> kCharSizeRatios{{
    {3, 5},
    {2, 3},
    {3, 4},
    {1, 1},
    {4, 3},
    {5, 3},
    {2, 1},
    {5, 2},
    {3, 1},
    {4, 1},
}};

// Coordinates handed to the line routine stay within the 16-bit range of the
// original's arithmetic; only an absurd user size gets near it.
constexpr std::int64_t kCoordinateLimit = 32767;

struct TextScale {
    Ratio x;
    Ratio y;
};

Ratio sanitized(Ratio ratio) {
    if (ratio.div <= 0 || ratio.mult < 0) return {1, 1};
    return ratio;
}

// The scale of the current character size; USER_CHAR_SIZE takes the ratios
// of setusercharsize.
TextScale textScale(int charSize, Ratio userX, Ratio userY) {
    if (charSize == USER_CHAR_SIZE) return {sanitized(userX), sanitized(userY)};
    const int index = std::clamp(charSize, 1, static_cast<int>(kCharSizeRatios.size())) - 1;
    const Ratio ratio = kCharSizeRatios[static_cast<std::size_t>(index)];
    return {ratio, ratio};
}

std::int64_t scaleTruncated(std::int64_t value, Ratio ratio) {
    return value * ratio.mult / ratio.div;
}

std::int64_t scaleRounded(std::int64_t value, Ratio ratio) {
    const std::int64_t twice = 2 * value * ratio.mult;
    const std::int64_t half = twice >= 0 ? ratio.div : -ratio.div;
    return (twice + half) / (2 * std::int64_t{ratio.div});
}

int clampCoordinate(std::int64_t value) {
    return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

std::int64_t scaledWidth(std::string_view text, const StrokedFont& font, Ratio ratio) {
    std::int64_t width = 0;
    for (char c : text) {
        width += scaleTruncated(font.advance(static_cast<std::uint8_t>(c)), ratio);
    }
    return width;
}

std::int64_t scaledHeight(const StrokedFont& font, Ratio ratio) {
    return std::max<std::int64_t>(0, scaleTruncated(font.capTop() - font.descender(), ratio));
}

// How far the box's near edge (left, or top) lies before the reference
// point for a box of `extent` pixels.
std::int64_t nearEdgeOffset(bool centred, bool farEdge, std::int64_t extent) {
    if (centred) return extent / 2;
    return farEdge ? extent : 0;
}

// Where the glyphs of a string go: the pen runs along the writing direction,
// `base` is the baseline's position across it.
struct PenLayout {
    bool vertical;
    std::int64_t pen;   // x of the next glyph origin (horizontal) or its y (vertical)
    std::int64_t base;  // y of the baseline (horizontal) or its x (vertical)
};

PenLayout layoutText(int x, int y, const TextSettings& settings, std::int64_t width,
                     std::int64_t height, std::int64_t capOffset) {
    const bool vertical = settings.direction == VERT_DIR;
    const std::int64_t boxWidth = vertical ? height : width;
    const std::int64_t boxHeight = vertical ? width : height;
    const std::int64_t left =
        x - nearEdgeOffset(settings.horiz == CENTER_TEXT, settings.horiz == RIGHT_TEXT, boxWidth);
    const std::int64_t top =
        y - nearEdgeOffset(settings.vert == VCENTER_TEXT, settings.vert == BOTTOM_TEXT, boxHeight);
    if (vertical) return {true, top + boxHeight, left + capOffset};
    return {false, left, top + capOffset};
}

// A glyph point in font units (y up) on the screen, at the current pen.
struct ScreenPoint {
    int x;
    int y;
};

ScreenPoint placeGlyphPoint(const PenLayout& layout, const TextScale& scale, int fontX, int fontY) {
    const std::int64_t along = scaleRounded(fontX, scale.x);
    const std::int64_t across = scaleRounded(fontY, scale.y);
    if (layout.vertical) {
        return {clampCoordinate(layout.base - across), clampCoordinate(layout.pen - along)};
    }
    return {clampCoordinate(layout.pen + along), clampCoordinate(layout.base - across)};
}

}  // namespace

void Graphics::drawStrokedText(int x, int y, std::string_view text, const StrokedFont& font) {
    if (text.empty()) return;
    const TextScale scale =
        textScale(text_.charSize, {userMultX_, userDivX_}, {userMultY_, userDivY_});
    PenLayout layout =
        layoutText(x, y, text_, scaledWidth(text, font, scale.x), scaledHeight(font, scale.y),
                   scaleRounded(font.capTop(), scale.y));
    // Glyph strokes are thin, solid and copied in the drawing colour,
    // whatever the line style and write mode.
    Painter painter = this->painter();
    painter.setPen(Pen{});
    for (char c : text) {
        const auto code = static_cast<std::uint8_t>(c);
        ScreenPoint from = placeGlyphPoint(layout, scale, 0, 0);
        for (const StrokeOp& op : font.strokes(code)) {
            const ScreenPoint to = placeGlyphPoint(layout, scale, op.x, op.y);
            if (op.draw) painter.line(from.x, from.y, to.x, to.y);
            from = to;
        }
        const std::int64_t advance = scaleTruncated(font.advance(code), scale.x);
        layout.pen += layout.vertical ? -advance : advance;
    }
}

int Graphics::strokedTextWidth(std::string_view text, const StrokedFont& font) const {
    const TextScale scale =
        textScale(text_.charSize, {userMultX_, userDivX_}, {userMultY_, userDivY_});
    return static_cast<int>(
        std::min<std::int64_t>(scaledWidth(text, font, scale.x), std::numeric_limits<int>::max()));
}

int Graphics::strokedTextHeight(const StrokedFont& font) const {
    const TextScale scale =
        textScale(text_.charSize, {userMultX_, userDivX_}, {userMultY_, userDivY_});
    return static_cast<int>(
        std::min<std::int64_t>(scaledHeight(font, scale.y), std::numeric_limits<int>::max()));
}

}  // namespace vellox::bgi
