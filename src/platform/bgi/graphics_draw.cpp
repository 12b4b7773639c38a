// Drawing primitives. Every one goes through a Painter made from the current
// settings, clipped to the viewport (or, with clipping off, to the screen).
//
// Which settings each primitive uses:
// - line, lineto, rectangle, drawpoly: drawing colour, line style and
//   thickness, and the write mode;
// - circle, arc, ellipse: drawing colour and thickness, always solid and in
//   copy mode;
// - pieslice, sector, fillellipse: fill pattern and colour inside, then the
//   outline as for arcs (the radii of a slice too are solid);
// - fillpoly: the fill inside, then the closed outline with the line style
//   and thickness, in copy mode;
// - bar, floodfill: the fill only;
// - putpixel: the given colour, copy mode.
//
// Line styles are 16-bit words, bit 15 first: dotted 0xCCCC, centre 0xFC78,
// dashed 0xF8F8, or the user's word. The pattern starts afresh with each
// line: each call of line or lineto, each edge of a rectangle or polygon. A
// rectangle's edges run clockwise from its first corner (left, top).
//
// In exclusive-or mode a rectangle or polygon changes every pixel of its
// outline once, even where edges meet, so drawing it twice restores the
// screen; separate lineto calls each change their shared end point.
#include <algorithm>

#include "platform/bgi/graphics.h"
#include "platform/bgi/graphics_internal.h"
#include "platform/bgi/shapes.h"

namespace vellox::bgi {

namespace {

std::uint16_t linePattern(const LineSettings& line) {
    switch (line.style) {
        case DOTTED_LINE:
            return 0xCCCC;
        case CENTER_LINE:
            return 0xFC78;
        case DASHED_LINE:
            return 0xF8F8;
        case USERBIT_LINE:
            return line.pattern;
        default:
            return 0xFFFF;
    }
}

// The vertical radius of a circle, arc or pie slice: the 640x350 screen's
// pixels are taller than wide.
std::int64_t aspectRadius(int radius) {
    return static_cast<std::int64_t>(radius) * kAspectX / kAspectY;
}

std::vector<Point> polygonPoints(int numPoints, std::span<const std::int16_t> points) {
    const std::size_t count = std::min<std::size_t>(
        numPoints < 0 ? 0 : static_cast<std::size_t>(numPoints), points.size() / 2);
    std::vector<Point> result(count);
    for (std::size_t i = 0; i < count; ++i)
        result[i] = {points[2 * i], points[2 * i + 1]};
    return result;
}

void strokeOpenPolyline(Painter& painter, std::span<const Point> points) {
    if (points.size() == 1) painter.line(points[0].x, points[0].y, points[0].x, points[0].y);
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        painter.line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
}

// Negative radii draw nothing.
bool validRadii(int rx, int ry) {
    return rx >= 0 && ry >= 0;
}

// Arcs and the outlines of slices and filled ellipses are always solid;
// only the line thickness carries over to them.
void useSolidPen(Painter& p) {
    p.setPen(Pen{0xFFFF, p.thick()});
}

}  // namespace

Painter Graphics::painter() {
    const ClipRect clip = view_.clip ? ClipRect{view_.left, view_.top, view_.right, view_.bottom}
                                     : ClipRect{0, 0, kMaxX, kMaxY};
    Painter p(pixels_, clip, view_.left, view_.top);
    p.setColour(colour_);
    p.setPen(Pen{linePattern(line_), line_.thickness == THICK_WIDTH});
    Fill fill;
    fill.rows = fill_.pattern == USER_FILL ? userPattern_ : predefinedFillPattern(fill_.pattern);
    fill.colour = static_cast<std::uint8_t>(fill_.colour & 0x0F);
    p.setFill(fill);
    return p;
}

Painter Graphics::figurePainter() {
    Painter p = painter();
    p.setOp(putOperation(writeMode_));
    if (writeMode_ == XOR_PUT) {
        scratch_->marks.clear();
        p.setMarks(&scratch_->marks);
    }
    return p;
}

void Graphics::putpixel(int x, int y, int colour) {
    Painter p = painter();
    p.setColour(colour);
    p.plot(x, y);
}

// Reads the screen at viewport coordinates whatever the clip; off the screen
// it reads colour 0.
int Graphics::getpixel(int x, int y) const {
    const long long screenX = static_cast<long long>(view_.left) + x;
    const long long screenY = static_cast<long long>(view_.top) + y;
    if (screenX < 0 || screenX > kMaxX || screenY < 0 || screenY > kMaxY) return 0;
    return pixelAt(static_cast<int>(screenX), static_cast<int>(screenY));
}

void Graphics::moveto(int x, int y) {
    cpX_ = x;
    cpY_ = y;
}

void Graphics::line(int x0, int y0, int x1, int y1) {
    Painter p = painter();
    p.setOp(putOperation(writeMode_));
    p.line(x0, y0, x1, y1);
}

void Graphics::lineto(int x, int y) {
    line(cpX_, cpY_, x, y);
    moveto(x, y);
}

void Graphics::rectangle(int left, int top, int right, int bottom) {
    const Point corners[] = {
        {left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    Painter p = figurePainter();
    strokeOpenPolyline(p, corners);
}

void Graphics::drawpoly(int numPoints, std::span<const std::int16_t> points) {
    const std::vector<Point> vertices = polygonPoints(numPoints, points);
    Painter p = figurePainter();
    strokeOpenPolyline(p, vertices);
}

// The outline is closed back to the first point when the caller did not.
void Graphics::fillpoly(int numPoints, std::span<const std::int16_t> points) {
    std::vector<Point> vertices = polygonPoints(numPoints, points);
    if (vertices.empty()) return;
    Painter p = painter();
    fillPolygon(p, vertices);
    const Point first = vertices.front(), last = vertices.back();
    if (first.x != last.x || first.y != last.y) vertices.push_back(first);
    strokeOpenPolyline(p, vertices);
}

void Graphics::bar(int left, int top, int right, int bottom) {
    Painter p = painter();
    p.fillRect(left, top, right, bottom);
}

void Graphics::circle(int x, int y, int radius) {
    arc(x, y, 0, 360, radius);
}

void Graphics::arc(int x, int y, int startAngle, int endAngle, int radius) {
    ellipse(x, y, startAngle, endAngle, radius,
            static_cast<int>(std::clamp<std::int64_t>(aspectRadius(radius), 0, kMaxRadius)));
}

void Graphics::ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius) {
    if (!validRadii(xRadius, yRadius)) return;
    Painter p = painter();
    useSolidPen(p);
    strokeEllipse(p, EllipseShape{x, y, xRadius, yRadius}, arcRange(startAngle, endAngle));
}

void Graphics::fillellipse(int x, int y, int xRadius, int yRadius) {
    if (!validRadii(xRadius, yRadius)) return;
    Painter p = painter();
    const EllipseShape shape{x, y, xRadius, yRadius};
    const ArcRange whole = arcRange(0, 360);
    fillEllipse(p, shape, whole);
    useSolidPen(p);
    strokeEllipse(p, shape, whole);
}

void Graphics::pieslice(int x, int y, int startAngle, int endAngle, int radius) {
    sector(x, y, startAngle, endAngle, radius,
           static_cast<int>(std::clamp<std::int64_t>(aspectRadius(radius), 0, kMaxRadius)));
}

// The slice is filled first; its arc and the two radii to the arc's ends are
// drawn over the fill.
void Graphics::sector(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius) {
    if (!validRadii(xRadius, yRadius)) return;
    Painter p = painter();
    const EllipseShape shape{x, y, std::min<std::int64_t>(xRadius, kMaxRadius),
                             std::min<std::int64_t>(yRadius, kMaxRadius)};
    const ArcRange range = arcRange(startAngle, endAngle);
    fillEllipse(p, shape, range);
    useSolidPen(p);
    strokeEllipse(p, shape, range);
    const auto [startX, startY] = pointAtAngle(shape, range.start);
    const auto [endX, endY] =
        pointAtAngle(shape, range.full ? range.start + 360.0 : range.start + range.sweep);
    p.line(x, y, startX, startY);
    p.line(x, y, endX, endY);
}

void Graphics::floodfill(int x, int y, int border) {
    Painter p = painter();
    if (!floodFill(p, scratch_->fillMarks, scratch_->work, x, y, border)) result_ = grNoFloodMem;
}

}  // namespace vellox::bgi
