// The shape commands: lines, boxes, circles, arcs, ovals, pie slices, pixels,
// flood fill, pen moves, polylines, polygons and a cubic curve. Coordinates
// go to the graphics device as read, relative to its viewport.
#pragma once

#include <cstdint>

namespace vellox {

struct Session;

enum class BoxKind : std::uint8_t { Outline, Filled };
enum class PolygonKind : std::uint8_t { Outline, Filled };

void drawLine(Session& s);
void drawBox(Session& s, BoxKind kind);
// The radius may be a single digit directly followed by the next byte, which
// is handed back.
std::int16_t drawCircle(Session& s);
void drawArc(Session& s);
void drawOval(Session& s);
void drawFilledOval(Session& s);
void drawPieSlice(Session& s);
void drawOvalPieSlice(Session& s);
void drawPixel(Session& s);
void floodFillAt(Session& s);
void movePen(Session& s);
void drawPolyline(Session& s);
// Reads points up to the next terminator (or the count) and hands back the
// byte that stopped the reading.
std::int16_t drawPolygon(Session& s, PolygonKind kind);
void drawBezier(Session& s);

// One coordinate of the curve through p1..p4 at step `step` of `count`
// (0 < step < count): the coefficients in 16-bit integers, the powers of t
// in double precision, the sum truncated toward zero.
int bezierCoordinate(std::int16_t p1, std::int16_t p2, std::int16_t p3, std::int16_t p4, int step,
                     int count);

}  // namespace vellox
