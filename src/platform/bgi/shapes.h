// Curves and areas drawn through a Painter: elliptic outlines and arcs, pie
// sectors, polygons and the flood fill. Coordinates are the painter's
// (relative to its origin); everything is clipped by the painter.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/bgi/painter.h"

namespace vellox::bgi {

// Radii are limited to the platform's 16-bit range.
constexpr std::int64_t kMaxRadius = 65535;

struct EllipseShape {
    std::int64_t cx = 0, cy = 0;
    std::int64_t rx = 0, ry = 0;
};

// The angles an arc covers, in degrees counter-clockwise from 3 o'clock:
// from `start` over `sweep` degrees, or the whole ellipse.
struct ArcRange {
    bool full = false;
    int start = 0;  // 0..359
    int sweep = 0;  // 0..359 when not full
};

// The arc from `startAngle` to `endAngle` counter-clockwise: a difference of
// 360 or more is the whole ellipse; otherwise the angles are taken modulo
// 360, and equal angles give the single point at that angle.
ArcRange arcRange(int startAngle, int endAngle);

// The point of the ellipse at the (parametric) angle, rounded to a pixel.
std::pair<std::int64_t, std::int64_t> pointAtAngle(const EllipseShape& e, double degrees);

// The outline pixels within the arc, in the painter's colour and mode; with a
// thick pen widened by one pixel on each side across the outline (up and
// down where it runs flatter than 45 degrees, left and right elsewhere).
void strokeEllipse(Painter& painter, const EllipseShape& e, const ArcRange& arc);

// Fills the part of the ellipse within the arc (the whole ellipse, or the
// pie slice between the centre and the arc) with the painter's fill.
void fillEllipse(Painter& painter, const EllipseShape& e, const ArcRange& arc);

struct Point {
    std::int64_t x = 0, y = 0;
};

// Fills the polygon with the painter's fill by the even-odd rule: a
// pixel is inside when a ray from it crosses the outline an odd number of
// times, so the overlap of a self-intersecting outline stays open. Each
// row's spans run from the rounded crossing points, inclusive.
void fillPolygon(Painter& painter, std::span<const Point> points);

// The pixels a flood fill has taken, one bit per pixel of the screen, with
// the searches the fill needs done a word (64 pixels) at a time.
class FillMarks {
  public:
    void clear();
    bool taken(int x, int y) const;
    void take(int y, int x0, int x1);
    // The first x in [x, limit] that is free (taken), or limit + 1.
    int nextFree(int y, int x, int limit) const;
    int nextTaken(int y, int x, int limit) const;
    // The last x in [limit, x] that is taken, or limit - 1.
    int previousTaken(int y, int x, int limit) const;

  private:
    std::vector<std::uint64_t> words_;
};

// Fills the 4-connected region around the seed whose pixels are not
// `border` with the painter's fill, inside the clip rectangle. The region is
// found on the screen as it was before the fill: painted pixels are marked
// and never looked at again, so a pattern that paints the border colour (or
// anything else) cannot stop or extend the fill. `work` holds the spans whose
// neighbours are still to be looked at; each span enters it once, so it never
// holds more spans than the screen has pixels. Returns false (leaving the
// fill unfinished) only if it would outgrow that bound, which cannot happen.
struct FillSpan {
    int y, left, right;
};
bool floodFill(Painter& painter, FillMarks& taken, std::vector<FillSpan>& work, std::int64_t x,
               std::int64_t y, int border);

}  // namespace vellox::bgi
