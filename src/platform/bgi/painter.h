// The pen of the graphics platform's drawing. Every pixel, outline, arc,
// curve, fill and glyph goes through a Painter, so clipping and the write
// mode behave the same in every primitive. A Painter works in the coordinates
// of its origin (the viewport's top-left corner) with 64-bit positions, so no
// argument, however large, can overflow or reach outside the frame buffer:
// everything is clipped to the clip rectangle, which itself always lies
// inside the screen.
//
// The operations that move whole blocks of the screen write the framebuffer
// themselves, in Graphics (graphics_image.cpp), with their own bounds: images
// (putimage, with its own screen-edge rules and the viewport not clipping),
// scrolling (moveScreenRows) and inversion (invertScreenRect); initgraph
// clears it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vellox::bgi {

// Inclusive rectangle in absolute screen coordinates.
struct ClipRect {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return left > right || top > bottom; }
    bool contains(std::int64_t x, std::int64_t y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
    bool operator==(const ClipRect&) const = default;
};

// How a written colour combines with the pixel already there.
enum class PixelOp : std::uint8_t { Copy, Xor, Or, And, Not };

// Combines a 4-bit source colour with the pixel under it.
inline std::uint8_t applyPixelOp(std::uint8_t dst, std::uint8_t src, PixelOp op) {
    switch (op) {
        case PixelOp::Copy:
            return src & 0x0F;
        case PixelOp::Xor:
            return (dst ^ src) & 0x0F;
        case PixelOp::Or:
            return (dst | src) & 0x0F;
        case PixelOp::And:
            return (dst & src) & 0x0F;
        case PixelOp::Not:
            return ~src & 0x0F;
    }
    return dst;
}

// Line pen: a 16-bit on/off pattern (bit 15 = first pixel of each line) and
// the width, 1 or 3 pixels.
struct Pen {
    std::uint16_t pattern = 0xFFFF;
    bool thick = false;
    bool operator==(const Pen&) const = default;
};

// An 8x8 fill: 1 bits in `colour`, 0 bits in colour 0. Rows and columns are
// taken from absolute screen coordinates (row y mod 8, bit 7 - x mod 8), so
// adjacent fills line up whatever their viewport or position.
struct Fill {
    std::array<std::uint8_t, 8> rows{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::uint8_t colour = 15;
    bool operator==(const Fill&) const = default;
};

// Marks pixels already written during one figure, so that an exclusive-or
// outline changes each of its pixels exactly once even where its edges meet.
class PixelMarks {
  public:
    // Forgets every mark (in constant time, except once every 65535 figures).
    void clear();
    // Marks the pixel; returns false if it was marked before.
    bool mark(int screenX, int screenY);

  private:
    std::vector<std::uint16_t> stamps_;
    std::uint16_t generation_ = 0;
};

class Painter {
    struct State {
        ClipRect clip;
        std::uint8_t colour = 15;
        PixelOp op = PixelOp::Copy;
        Pen pen;
        Fill fill;
        PixelMarks* marks = nullptr;
    };

  public:
    Painter(std::span<std::uint8_t> pixels, ClipRect clip, int originX, int originY);

    void setColour(int colour) { state_.colour = static_cast<std::uint8_t>(colour & 0x0F); }
    void setOp(PixelOp op) { state_.op = op; }
    void setPen(Pen pen) { state_.pen = pen; }
    void setFill(const Fill& fill) { state_.fill = fill; }
    // While set, every pixel is written at most once until the marks are
    // cleared; nullptr writes every pixel each time.
    void setMarks(PixelMarks* marks) { state_.marks = marks; }

    const ClipRect& clip() const { return state_.clip; }
    int originX() const { return originX_; }
    int originY() const { return originY_; }
    bool thick() const { return state_.pen.thick; }
    // The pixel at absolute screen coordinates inside the screen.
    const std::uint8_t& pixelAbsolute(int x, int y) const;

    // One pixel in the current colour and mode.
    void plot(std::int64_t x, std::int64_t y);
    // A line in the current colour, mode and pen; the pen pattern starts
    // afresh at (x0, y0).
    void line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    // Rectangle (corners in any order) with the fill, in copy mode.
    void fillRect(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    // Rectangle (corners in any order) in the current colour and mode.
    void solidRect(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);

    // Absolute screen coordinates, for the fills that work on the screen.
    void plotAbsolute(std::int64_t x, std::int64_t y);
    void fillSpanAbsolute(std::int64_t y, std::int64_t x0, std::int64_t x1);

  private:
    void writePixel(int x, int y);
    void lineAbsolute(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);

    std::uint8_t* pixels_;
    int originX_;
    int originY_;
    State state_;
};

}  // namespace vellox::bgi
