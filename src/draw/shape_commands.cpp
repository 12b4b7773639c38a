#include "draw/shape_commands.h"

#include <array>
#include <span>

#include "scene/byte_source.h"
#include "scene/params.h"
#include "scene/trace_sink.h"
#include "session/session.h"

namespace vellox {

namespace {

// Every field is read in its own statement: the order of reads is the order
// of the fields in the file. A pair is a point, or the x and y radii of an
// oval.
struct FieldPoint {
    std::int16_t x;
    std::int16_t y;
};

FieldPoint readPoint(Session& s) {
    const std::int16_t x = readNumber(s, 2);
    const std::int16_t y = readNumber(s, 2);
    return {x, y};
}

struct Corners {
    FieldPoint first;
    FieldPoint second;
};

Corners readCorners(Session& s) {
    const FieldPoint first = readPoint(s);
    const FieldPoint second = readPoint(s);
    return {first, second};
}

// Centre and angles of the arcs, ovals and slices.
struct ArcFields {
    FieldPoint centre;
    std::int16_t startAngle;
    std::int16_t endAngle;
};

ArcFields readArcFields(Session& s) {
    const FieldPoint centre = readPoint(s);
    const std::int16_t startAngle = readNumber(s, 2);
    const std::int16_t endAngle = readNumber(s, 2);
    return {centre, startAngle, endAngle};
}

// The values of a polygon, stored into `values` as far as they fit.
struct PolygonValues {
    std::size_t stored = 0;
    std::size_t dropped = 0;    // values read that found no room
    std::int16_t stopByte = 0;  // the byte handed back to the dispatcher
};

// Point values are pairs of bytes read one by one, unchecked, until a
// terminator or until 2 * count + 1 values were read. Values that do not fit
// in the buffer beside the closing point are read and dropped, so the
// command still ends where it would with room for all of them.
PolygonValues readPolygonValues(Session& s, int count, std::span<std::int16_t> values) {
    const std::size_t capacity = kPolygonPointsAsRead * 2;
    PolygonValues result;
    std::size_t valuesRead = 0;
    do {
        const std::int16_t first = nextSceneByte(s);
        result.stopByte = first;
        if (endsText(first)) break;
        const std::int16_t second = nextSceneByte(s);
        result.stopByte = second;
        if (endsText(second)) break;
        const std::array<char, 3> digits = {static_cast<char>(first), static_cast<char>(second),
                                            '\0'};
        const std::int16_t value = base36Value(digits.data());
        ++valuesRead;
        if (s.trace) s.trace->numberRead(value);
        if (result.stored < capacity)
            values[result.stored++] = value;
        else
            ++result.dropped;
    } while (static_cast<long>((valuesRead + 1) / 2) <= count);
    return result;
}

// Drops a lone x value and repeats the first point at the end unless the
// outline already ends there. Returns the number of values to draw.
std::size_t closePolygon(std::span<std::int16_t> values, std::size_t stored) {
    stored &= ~std::size_t{1};
    if (stored < 2) return 0;
    if (values[stored - 2] != values[0] || values[stored - 1] != values[1]) {
        values[stored] = values[0];
        values[stored + 1] = values[1];
        stored += 2;
    }
    return stored;
}

}  // namespace

void drawLine(Session& s) {
    const Corners c = readCorners(s);
    s.gfx.line(c.first.x, c.first.y, c.second.x, c.second.y);
}

void drawBox(Session& s, BoxKind kind) {
    const Corners c = readCorners(s);
    if (kind == BoxKind::Filled)
        s.gfx.bar(c.first.x, c.first.y, c.second.x, c.second.y);
    else
        s.gfx.rectangle(c.first.x, c.first.y, c.second.x, c.second.y);
}

// The radius is read without the letter-or-digit test: "5|" is radius 5
// followed by the next command.
std::int16_t drawCircle(Session& s) {
    const FieldPoint centre = readPoint(s);
    std::array<char, 3> radiusField{};
    readField(s, radiusField, false);
    const std::int16_t radius = base36Value(radiusField.data());
    if (s.trace) s.trace->numberRead(radius);
    s.gfx.circle(centre.x, centre.y, radius);
    if (isAsciiAlphanumeric(radiusField[1])) return nextSceneByte(s);
    return static_cast<std::uint8_t>(radiusField[1]);
}

void drawArc(Session& s) {
    const ArcFields a = readArcFields(s);
    const std::int16_t radius = readNumber(s, 2);
    s.gfx.arc(a.centre.x, a.centre.y, a.startAngle, a.endAngle, radius);
}

void drawOval(Session& s) {
    const ArcFields a = readArcFields(s);
    const FieldPoint radii = readPoint(s);
    s.gfx.ellipse(a.centre.x, a.centre.y, a.startAngle, a.endAngle, radii.x, radii.y);
}

void drawFilledOval(Session& s) {
    const FieldPoint centre = readPoint(s);
    const FieldPoint radii = readPoint(s);
    s.gfx.fillellipse(centre.x, centre.y, radii.x, radii.y);
}

void drawPieSlice(Session& s) {
    const ArcFields a = readArcFields(s);
    const std::int16_t radius = readNumber(s, 2);
    s.gfx.pieslice(a.centre.x, a.centre.y, a.startAngle, a.endAngle, radius);
}

void drawOvalPieSlice(Session& s) {
    const ArcFields a = readArcFields(s);
    const FieldPoint radii = readPoint(s);
    s.gfx.sector(a.centre.x, a.centre.y, a.startAngle, a.endAngle, radii.x, radii.y);
}

void drawPixel(Session& s) {
    const FieldPoint p = readPoint(s);
    s.gfx.putpixel(p.x, p.y, s.gfx.getcolor());
}

void floodFillAt(Session& s) {
    const FieldPoint seed = readPoint(s);
    const std::int16_t border = readNumber(s, 2);
    s.gfx.floodfill(seed.x, seed.y, border);
}

void movePen(Session& s) {
    const FieldPoint p = readPoint(s);
    s.gfx.moveto(p.x, p.y);
}

// The first two points are always read and drawn, whatever the count; each
// further point is drawn as soon as it is read, so a bad field leaves the
// segments before it on the screen.
void drawPolyline(Session& s) {
    const std::int16_t count = readNumber(s, 2);
    const Corners firstSegment = readCorners(s);
    s.gfx.line(firstSegment.first.x, firstSegment.first.y, firstSegment.second.x,
               firstSegment.second.y);
    s.gfx.moveto(firstSegment.second.x, firstSegment.second.y);
    for (int drawn = 2; drawn < count; ++drawn) {
        const FieldPoint p = readPoint(s);
        s.gfx.lineto(p.x, p.y);
    }
}

// A polygon without a complete point draws nothing.
std::int16_t drawPolygon(Session& s, PolygonKind kind) {
    const std::int16_t count = readNumber(s, 2);
    std::span<std::int16_t> values = s.draw.polygonPoints;
    const PolygonValues read = readPolygonValues(s, count, values);
    if (read.dropped > 0 && s.trace)
        s.trace->warning(TraceWarning::PolygonPointsDropped,
                         std::to_string(read.dropped) + " values past the first " +
                             std::to_string(kPolygonPointsAsRead) + " points were dropped");
    const std::size_t valueCount = closePolygon(values, read.stored);
    if (valueCount == 0) return read.stopByte;
    const int points = static_cast<int>(valueCount / 2);
    const std::span<const std::int16_t> drawn = values.first(valueCount);
    if (kind == PolygonKind::Filled)
        s.gfx.fillpoly(points, drawn);
    else
        s.gfx.drawpoly(points, drawn);
    return read.stopByte;
}

int bezierCoordinate(std::int16_t p1, std::int16_t p2, std::int16_t p3, std::int16_t p4, int step,
                     int count) {
    const double t = static_cast<double>(step) / count;
    const double tSquared = static_cast<double>(static_cast<std::int64_t>(step) * step) /
                            static_cast<double>(static_cast<std::int64_t>(count) * count);
    const double tCubed = t * tSquared;
    // The coefficients wrap as 16-bit integers.
    const auto linear = static_cast<std::int16_t>(p2 - p1);
    const auto quadratic = static_cast<std::int16_t>(p1 - 2 * p2 + p3);
    const auto cubic = static_cast<std::int16_t>(3 * (p2 - p3) - p1 + p4);
    constexpr float kThree = 3.0f;
    const double value =
        linear * (kThree * t) + p1 + quadratic * (kThree * tSquared) + cubic * tCubed;
    return static_cast<int>(value);  // truncated toward zero, not rounded
}

// count straight segments; the last one always ends exactly on P4.
void drawBezier(Session& s) {
    std::array<FieldPoint, 4> p{};
    for (FieldPoint& point : p)
        point = readPoint(s);
    const std::int16_t count = readNumber(s, 2);
    s.gfx.moveto(p[0].x, p[0].y);
    for (int step = 1; step < count; ++step) {
        const int x = bezierCoordinate(p[0].x, p[1].x, p[2].x, p[3].x, step, count);
        const int y = bezierCoordinate(p[0].y, p[1].y, p[2].y, p[3].y, step, count);
        s.gfx.lineto(x, y);
    }
    s.gfx.lineto(p[3].x, p[3].y);
}

}  // namespace vellox
