#include "platform/bgi/painter.h"

#include <algorithm>
#include <cstring>

#include "platform/bgi/graphics.h"

namespace vellox::bgi {

namespace {

using i64 = std::int64_t;
using i128 = __int128;

constexpr std::size_t kPixelCount = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

ClipRect intersectWithScreen(ClipRect clip) {
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, kMaxX);
    clip.bottom = std::min(clip.bottom, kMaxY);
    return clip;
}

// A line of n steps along its major axis and m along its minor one puts
// step i at minor offset round(i * m / n), halves rounded away from the
// start: floor((2im + n) / 2n). The closed form lets a clipped line start
// in the middle and still hit exactly the pixels of the whole line.
i64 minorOffset(i64 step, i64 minorSteps, i64 majorSteps) {
    if (majorSteps == 0) return 0;
    return static_cast<i64>((static_cast<i128>(2) * step * minorSteps + majorSteps) /
                            (static_cast<i128>(2) * majorSteps));
}

bool patternBit(std::uint16_t pattern, i64 step) {
    return (pattern >> (15 - (step & 15))) & 1;
}

}  // namespace

// ---- PixelMarks ------------------------------------------------------------

void PixelMarks::clear() {
    if (stamps_.empty()) stamps_.assign(kPixelCount, 0);
    if (++generation_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        generation_ = 1;
    }
}

bool PixelMarks::mark(int screenX, int screenY) {
    if (stamps_.empty()) clear();
    std::uint16_t& stamp = stamps_[static_cast<std::size_t>(screenY) * kScreenWidth + screenX];
    if (stamp == generation_) return false;
    stamp = generation_;
    return true;
}

// ---- Painter ---------------------------------------------------------------

Painter::Painter(std::span<std::uint8_t> pixels, ClipRect clip, int originX, int originY)
    : pixels_(pixels.data()), originX_(originX), originY_(originY) {
    state_.clip = intersectWithScreen(clip);
}

const std::uint8_t& Painter::pixelAbsolute(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * kScreenWidth + x];
}

void Painter::writePixel(int x, int y) {
    if (state_.marks != nullptr && !state_.marks->mark(x, y)) return;
    std::uint8_t& pixel = pixels_[static_cast<std::size_t>(y) * kScreenWidth + x];
    pixel = applyPixelOp(pixel, state_.colour, state_.op);
}

void Painter::plotAbsolute(i64 x, i64 y) {
    if (state_.clip.contains(x, y)) writePixel(static_cast<int>(x), static_cast<int>(y));
}

void Painter::plot(i64 x, i64 y) {
    plotAbsolute(x + originX_, y + originY_);
}

void Painter::line(i64 x0, i64 y0, i64 x1, i64 y1) {
    lineAbsolute(x0 + originX_, y0 + originY_, x1 + originX_, y1 + originY_);
}

// Steps along the major axis (the one with the larger extent; x on a tie),
// visiting only the steps whose pixels can fall inside the clip rectangle,
// so the cost is bounded by the screen size whatever the end points.
void Painter::lineAbsolute(i64 x0, i64 y0, i64 x1, i64 y1) {
    const ClipRect& c = state_.clip;
    if (c.empty()) return;
    const i64 dx = x1 - x0, dy = y1 - y0;
    const i64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const i64 n = xMajor ? adx : ady;
    const i64 m = xMajor ? ady : adx;
    const i64 major0 = xMajor ? x0 : y0;
    const i64 minor0 = xMajor ? y0 : x0;
    const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    // A thick line is widened by one pixel on each side across its minor axis.
    const int widen = state_.pen.thick ? 1 : 0;
    const i64 majorLo = xMajor ? c.left : c.top, majorHi = xMajor ? c.right : c.bottom;
    const i64 minorLo = (xMajor ? c.top : c.left) - widen;
    const i64 minorHi = (xMajor ? c.bottom : c.right) + widen;

    i64 first = majorSign > 0 ? majorLo - major0 : major0 - majorHi;
    i64 last = majorSign > 0 ? majorHi - major0 : major0 - majorLo;
    first = std::max<i64>(first, 0);
    last = std::min<i64>(last, n);
    if (first > last) return;
    const i64 offsetLo = minorSign > 0 ? minorLo - minor0 : minor0 - minorHi;
    const i64 offsetHi = minorSign > 0 ? minorHi - minor0 : minor0 - minorLo;
    // The minor offset never decreases along the line: search both ends.
    i64 lo = first, hi = last + 1;
    while (lo < hi) {
        const i64 mid = lo + (hi - lo) / 2;
        if (minorOffset(mid, m, n) >= offsetLo)
            hi = mid;
        else
            lo = mid + 1;
    }
    first = lo;
    hi = last + 1;
    while (lo < hi) {
        const i64 mid = lo + (hi - lo) / 2;
        if (minorOffset(mid, m, n) > offsetHi)
            hi = mid;
        else
            lo = mid + 1;
    }
    last = lo - 1;
    if (first > last) return;

    i64 offset = minorOffset(first, m, n);
    const i64 twoN = 2 * n;
    i64 remainder =
        n == 0 ? 0
               : static_cast<i64>((static_cast<i128>(2) * first * m + n) % static_cast<i128>(twoN));
    for (i64 step = first; step <= last; ++step) {
        if (patternBit(state_.pen.pattern, step)) {
            const i64 major = major0 + majorSign * step;
            const i64 minor = minor0 + minorSign * offset;
            for (i64 across = minor - widen; across <= minor + widen; ++across) {
                if (xMajor)
                    plotAbsolute(major, across);
                else
                    plotAbsolute(across, major);
            }
        }
        remainder += 2 * m;
        if (n != 0 && remainder >= twoN) {
            remainder -= twoN;
            ++offset;
        }
    }
}

void Painter::fillSpanAbsolute(i64 y, i64 x0, i64 x1) {
    const ClipRect& c = state_.clip;
    if (x0 > x1) std::swap(x0, x1);
    if (y < c.top || y > c.bottom) return;
    x0 = std::max<i64>(x0, c.left);
    x1 = std::min<i64>(x1, c.right);
    if (x0 > x1) return;
    std::uint8_t* row = pixels_ + static_cast<std::size_t>(y) * kScreenWidth;
    const std::uint8_t bits = state_.fill.rows[static_cast<std::size_t>(y & 7)];
    const std::uint8_t colour = state_.fill.colour & 0x0F;
    if (bits == 0xFF || bits == 0x00) {
        std::memset(row + x0, bits == 0xFF ? colour : 0, static_cast<std::size_t>(x1 - x0 + 1));
        return;
    }
    // The pattern repeats every 8 pixels from x = 0, so each aligned group of
    // 8 pixels is one copy of the same 8 bytes.
    std::array<std::uint8_t, 8> cell{};
    for (int bit = 0; bit < 8; ++bit)
        cell[bit] = ((bits >> (7 - bit)) & 1) ? colour : 0;
    i64 x = x0;
    for (; x <= x1 && (x & 7) != 0; ++x)
        row[x] = cell[x & 7];
    for (; x + 7 <= x1; x += 8)
        std::memcpy(row + x, cell.data(), cell.size());
    for (; x <= x1; ++x)
        row[x] = cell[x & 7];
}

void Painter::fillRect(i64 x0, i64 y0, i64 x1, i64 y1) {
    if (y0 > y1) std::swap(y0, y1);
    const i64 top = std::max<i64>(y0 + originY_, state_.clip.top);
    const i64 bottom = std::min<i64>(y1 + originY_, state_.clip.bottom);
    for (i64 y = top; y <= bottom; ++y)
        fillSpanAbsolute(y, x0 + originX_, x1 + originX_);
}

void Painter::solidRect(i64 x0, i64 y0, i64 x1, i64 y1) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const ClipRect& c = state_.clip;
    const i64 left = std::max<i64>(x0 + originX_, c.left);
    const i64 right = std::min<i64>(x1 + originX_, c.right);
    const i64 top = std::max<i64>(y0 + originY_, c.top);
    const i64 bottom = std::min<i64>(y1 + originY_, c.bottom);
    for (i64 y = top; y <= bottom; ++y)
        for (i64 x = left; x <= right; ++x)
            writePixel(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace vellox::bgi
