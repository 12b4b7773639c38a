#include "platform/bgi/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "platform/bgi/graphics.h"

namespace vellox::bgi {

namespace {

using i64 = std::int64_t;
using i128 = __int128;

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

i64 floorDiv(i128 numerator, i128 denominator) {
    i128 quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --quotient;
    return static_cast<i64>(quotient);
}

// Visits the outline points of one quadrant of the ellipse, as offsets
// (dx, dy) >= 0 from the centre, with the midpoint algorithm in integers.
// `flat` is true where the outline steps along x (slope below 1).
template <typename Visit>
void forEachQuadrantPoint(i64 rx, i64 ry, Visit&& visit) {
    if (rx == 0 || ry == 0) {
        for (i64 dx = 0; dx <= rx; ++dx)
            visit(dx, i64{0}, true);
        for (i64 dy = 1; dy <= ry; ++dy)
            visit(i64{0}, dy, false);
        return;
    }
    const i128 rx2 = static_cast<i128>(rx) * rx;
    const i128 ry2 = static_cast<i128>(ry) * ry;
    i64 x = 0, y = ry;
    // Decision values are kept four times their textbook value so that the
    // half-pixel midpoints stay whole numbers.
    i128 d = 4 * ry2 - 4 * rx2 * ry + rx2;
    while (ry2 * x < rx2 * y) {
        visit(x, y, true);
        ++x;
        if (d < 0) {
            d += 4 * (2 * ry2 * x + ry2);
        } else {
            --y;
            d += 4 * (2 * ry2 * x - 2 * rx2 * y + ry2);
        }
    }
    d = 4 * ry2 * (static_cast<i128>(x) * x + x) + ry2 +
        4 * rx2 * (static_cast<i128>(y - 1) * (y - 1)) - 4 * rx2 * ry2;
    while (y >= 0) {
        visit(x, y, false);
        if (y == 0) break;
        --y;
        if (d > 0) {
            d += 4 * (rx2 - 2 * rx2 * y);
        } else {
            ++x;
            d += 4 * (2 * ry2 * x - 2 * rx2 * y + rx2);
        }
    }
    // A very flat ellipse comes down to its axis before x reaches rx.
    for (++x; x <= rx; ++x)
        visit(x, i64{0}, true);
}

// Parametric angle in degrees (0..360) of the offset (dx, up), up = -dy.
double angleOf(const EllipseShape& e, double dx, double up) {
    const double a = (e.rx > 0 && e.ry > 0) ? std::atan2(up * static_cast<double>(e.rx),
                                                         dx * static_cast<double>(e.ry))
                                            : std::atan2(up, dx);
    double degrees = a / kRadiansPerDegree;
    if (degrees < 0) degrees += 360.0;
    return degrees;
}

bool withinArc(const ArcRange& arc, double degrees) {
    if (arc.full) return true;
    double from = degrees - arc.start;
    if (from < 0) from += 360.0;
    constexpr double kTolerance = 1e-9;
    return from <= arc.sweep + kTolerance || from >= 360.0 - kTolerance;
}

EllipseShape clampRadii(EllipseShape e) {
    e.rx = std::clamp<i64>(e.rx, 0, kMaxRadius);
    e.ry = std::clamp<i64>(e.ry, 0, kMaxRadius);
    return e;
}

// Whether a box around the ellipse (with `margin`) meets the clip rectangle.
bool touchesClip(const Painter& painter, const EllipseShape& e, i64 margin) {
    const ClipRect& clip = painter.clip();
    const i64 cx = e.cx + painter.originX(), cy = e.cy + painter.originY();
    return !clip.empty() && cx + e.rx + margin >= clip.left && cx - e.rx - margin <= clip.right &&
           cy + e.ry + margin >= clip.top && cy - e.ry - margin <= clip.bottom;
}

// Membership of an offset in the pie slice, by the side of the two bounding
// rays it lies on (in the space where the ellipse is a circle).
class Wedge {
  public:
    Wedge(const EllipseShape& e, const ArcRange& arc)
        : full_(arc.full),
          reflex_(arc.sweep > 180),
          scaleX_(e.rx > 0 && e.ry > 0 ? static_cast<double>(e.ry) : 1.0),
          scaleY_(e.rx > 0 && e.ry > 0 ? static_cast<double>(e.rx) : 1.0),
          startX_(std::cos(arc.start * kRadiansPerDegree)),
          startY_(std::sin(arc.start * kRadiansPerDegree)),
          endX_(std::cos((arc.start + arc.sweep) * kRadiansPerDegree)),
          endY_(std::sin((arc.start + arc.sweep) * kRadiansPerDegree)) {}

    bool contains(i64 dx, i64 dy) const {
        if (full_) return true;
        const double qx = static_cast<double>(dx) * scaleX_;
        const double qy = -static_cast<double>(dy) * scaleY_;
        const double tolerance = 1e-9 * (std::abs(qx) + std::abs(qy));
        const double fromStart = startX_ * qy - startY_ * qx;  // > 0: counter-clockwise of start
        const double toEnd = qx * endY_ - qy * endX_;          // > 0: clockwise of end
        // A slice of less than 180 degrees lies also on the near side of its
        // bisector, which keeps a zero-degree slice to one ray.
        const double alongBisector = qx * (startX_ + endX_) + qy * (startY_ + endY_);
        if (!reflex_)
            return fromStart >= -tolerance && toEnd >= -tolerance && alongBisector >= -tolerance;
        return !(fromStart < -tolerance && toEnd < -tolerance);
    }

  private:
    bool full_;
    bool reflex_;
    double scaleX_, scaleY_;
    double startX_, startY_, endX_, endY_;
};

}  // namespace

ArcRange arcRange(int startAngle, int endAngle) {
    const i64 difference = static_cast<i64>(endAngle) - startAngle;
    ArcRange arc;
    arc.start = static_cast<int>(((static_cast<i64>(startAngle) % 360) + 360) % 360);
    if (difference >= 360) {
        arc.full = true;
        return arc;
    }
    arc.sweep = static_cast<int>(((difference % 360) + 360) % 360);
    return arc;
}

std::pair<i64, i64> pointAtAngle(const EllipseShape& e, double degrees) {
    const double radians = degrees * kRadiansPerDegree;
    const i64 dx = std::llround(static_cast<double>(e.rx) * std::cos(radians));
    const i64 up = std::llround(static_cast<double>(e.ry) * std::sin(radians));
    return {e.cx + dx, e.cy - up};
}

namespace {

// The outline pixel nearest to an exact end point of an arc: the arc's pixels
// are chosen by angle, and none of them may lie exactly at the end angle.
struct NearestOutlinePixel {
    i64 targetX, targetY;
    i64 bestDistance = INT64_MAX;
    i64 x = 0, y = 0;
    bool flat = true;

    void consider(i64 px, i64 py, bool isFlat) {
        const i64 dx = px - targetX, dy = py - targetY;
        if (dx < -2 || dx > 2 || dy < -2 || dy > 2) return;
        const i64 distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            x = px;
            y = py;
            flat = isFlat;
        }
    }
};

}  // namespace

void strokeEllipse(Painter& painter, const EllipseShape& shape, const ArcRange& arc) {
    const EllipseShape e = clampRadii(shape);
    const int widen = painter.thick() ? 1 : 0;
    if (!touchesClip(painter, e, widen)) return;
    const ClipRect& clip = painter.clip();
    const i64 cx = e.cx + painter.originX(), cy = e.cy + painter.originY();
    const auto plotWidened = [&](i64 x, i64 y, bool flat) {
        for (int k = -widen; k <= widen; ++k) {
            if (flat)
                painter.plotAbsolute(x, y + k);
            else
                painter.plotAbsolute(x + k, y);
        }
    };
    const EllipseShape absolute{cx, cy, e.rx, e.ry};
    const auto [startX, startY] = pointAtAngle(absolute, arc.start);
    const auto [endX, endY] = pointAtAngle(absolute, arc.start + arc.sweep);
    NearestOutlinePixel start{startX, startY}, end{endX, endY};
    const auto visit = [&](i64 x, i64 y, bool flat) {
        if (!arc.full) {
            start.consider(x, y, flat);
            end.consider(x, y, flat);
        }
        if (x < clip.left - widen || x > clip.right + widen || y < clip.top - widen ||
            y > clip.bottom + widen)
            return;
        if (!withinArc(arc, angleOf(e, static_cast<double>(x - cx), static_cast<double>(cy - y))))
            return;
        plotWidened(x, y, flat);
    };
    forEachQuadrantPoint(e.rx, e.ry, [&](i64 dx, i64 dy, bool flat) {
        visit(cx + dx, cy - dy, flat);
        visit(cx - dx, cy - dy, flat);
        visit(cx - dx, cy + dy, flat);
        visit(cx + dx, cy + dy, flat);
    });
    if (arc.full) return;
    for (const NearestOutlinePixel* ending : {&start, &end})
        if (ending->bestDistance != INT64_MAX) plotWidened(ending->x, ending->y, ending->flat);
}

void fillEllipse(Painter& painter, const EllipseShape& shape, const ArcRange& arc) {
    const EllipseShape e = clampRadii(shape);
    if (!touchesClip(painter, e, 0)) return;
    const ClipRect& clip = painter.clip();
    const i64 cx = e.cx + painter.originX(), cy = e.cy + painter.originY();
    const i64 top = std::max<i64>(cy - e.ry, clip.top);
    const i64 bottom = std::min<i64>(cy + e.ry, clip.bottom);
    if (top > bottom) return;
    // Half width of the outline on each visible row, from the same points
    // the outline is drawn with, so the fill meets the outline. The table
    // covers only the distances from the centre that visible rows have, so
    // its size is bounded by the screen's height whatever the radius.
    const i64 topDistance = cy - top, bottomDistance = bottom - cy;
    const i64 nearest =
        top <= cy && cy <= bottom ? 0 : std::min(std::abs(topDistance), std::abs(bottomDistance));
    const i64 farthest = std::max(std::abs(topDistance), std::abs(bottomDistance));
    std::vector<i64> halfWidth(static_cast<std::size_t>(farthest - nearest) + 1, 0);
    forEachQuadrantPoint(e.rx, e.ry, [&](i64 dx, i64 dy, bool) {
        if (dy < nearest || dy > farthest) return;
        i64& width = halfWidth[static_cast<std::size_t>(dy - nearest)];
        width = std::max(width, dx);
    });
    const Wedge wedge(e, arc);
    for (i64 y = top; y <= bottom; ++y) {
        const i64 dy = y - cy;
        const i64 width = halfWidth[static_cast<std::size_t>((dy < 0 ? -dy : dy) - nearest)];
        const i64 left = std::max<i64>(cx - width, clip.left);
        const i64 right = std::min<i64>(cx + width, clip.right);
        if (arc.full) {
            painter.fillSpanAbsolute(y, left, right);
            continue;
        }
        i64 runStart = -1;
        for (i64 x = left; x <= right + 1; ++x) {
            const bool inside = x <= right && wedge.contains(x - cx, dy);
            if (inside && runStart < 0) runStart = x;
            if (!inside && runStart >= 0) {
                painter.fillSpanAbsolute(y, runStart, x - 1);
                runStart = -1;
            }
        }
    }
}

void fillPolygon(Painter& painter, std::span<const Point> points) {
    struct Edge {
        i64 x0, y0, x1, y1;  // y0 < y1
    };
    const ClipRect& clip = painter.clip();
    if (points.size() < 2 || clip.empty()) return;
    std::vector<Edge> edges;
    edges.reserve(points.size());
    i64 top = INT64_MAX, bottom = INT64_MIN;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point a{points[i].x + painter.originX(), points[i].y + painter.originY()};
        const Point& next = points[(i + 1) % points.size()];
        const Point b{next.x + painter.originX(), next.y + painter.originY()};
        top = std::min({top, a.y});
        bottom = std::max({bottom, a.y});
        if (a.y == b.y) continue;  // horizontal edges cross no row
        edges.push_back(a.y < b.y ? Edge{a.x, a.y, b.x, b.y} : Edge{b.x, b.y, a.x, a.y});
    }
    top = std::max<i64>(top, clip.top);
    bottom = std::min<i64>(bottom, clip.bottom);
    std::vector<i64> crossings;
    for (i64 y = top; y <= bottom; ++y) {
        crossings.clear();
        // Each edge covers the rows y0 <= y < y1, so a vertex shared by two
        // edges counts once, and a peak or valley vertex twice or not at all.
        for (const Edge& edge : edges) {
            if (y < edge.y0 || y >= edge.y1) continue;
            const i128 rise = edge.y1 - edge.y0;
            const i128 run = static_cast<i128>(edge.x1) - edge.x0;
            crossings.push_back(edge.x0 + floorDiv(2 * (y - edge.y0) * run + rise, 2 * rise));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            painter.fillSpanAbsolute(y, crossings[i], crossings[i + 1]);
    }
}

// ---- flood fill ------------------------------------------------------------

namespace {

constexpr int kWordsPerRow = (kScreenWidth + 63) / 64;

int lowestBit(std::uint64_t word) {
    return __builtin_ctzll(word);
}
int highestBit(std::uint64_t word) {
    return 63 - __builtin_clzll(word);
}

}  // namespace

void FillMarks::clear() {
    words_.assign(static_cast<std::size_t>(kWordsPerRow) * kScreenHeight, 0);
}

bool FillMarks::taken(int x, int y) const {
    return (words_[static_cast<std::size_t>(y) * kWordsPerRow + (x >> 6)] >> (x & 63)) & 1;
}

void FillMarks::take(int y, int x0, int x1) {
    std::uint64_t* row = words_.data() + static_cast<std::size_t>(y) * kWordsPerRow;
    const int first = x0 >> 6, last = x1 >> 6;
    const std::uint64_t firstMask = ~0ULL << (x0 & 63);
    const std::uint64_t lastMask = ~0ULL >> (63 - (x1 & 63));
    if (first == last) {
        row[first] |= firstMask & lastMask;
        return;
    }
    row[first] |= firstMask;
    for (int word = first + 1; word < last; ++word)
        row[word] = ~0ULL;
    row[last] |= lastMask;
}

int FillMarks::nextTaken(int y, int x, int limit) const {
    const std::uint64_t* row = words_.data() + static_cast<std::size_t>(y) * kWordsPerRow;
    for (int word = x >> 6; word <= limit >> 6; ++word) {
        std::uint64_t bits = row[word];
        if (word == x >> 6) bits &= ~0ULL << (x & 63);
        if (bits != 0) return std::min(word * 64 + lowestBit(bits), limit + 1);
    }
    return limit + 1;
}

int FillMarks::nextFree(int y, int x, int limit) const {
    const std::uint64_t* row = words_.data() + static_cast<std::size_t>(y) * kWordsPerRow;
    for (int word = x >> 6; word <= limit >> 6; ++word) {
        std::uint64_t bits = ~row[word];
        if (word == x >> 6) bits &= ~0ULL << (x & 63);
        if (bits != 0) return std::min(word * 64 + lowestBit(bits), limit + 1);
    }
    return limit + 1;
}

int FillMarks::previousTaken(int y, int x, int limit) const {
    const std::uint64_t* row = words_.data() + static_cast<std::size_t>(y) * kWordsPerRow;
    for (int word = x >> 6; word >= limit >> 6; --word) {
        std::uint64_t bits = row[word];
        if (word == x >> 6 && (x & 63) != 63) bits &= (1ULL << ((x & 63) + 1)) - 1;
        if (bits != 0) return std::max(word * 64 + highestBit(bits), limit - 1);
    }
    return limit - 1;
}

namespace {

// One row of the screen as the flood fill sees it: a pixel is blocked when
// it has the border colour or the fill has taken it already.
class FillRow {
  public:
    FillRow(const Painter& painter, const FillMarks& taken, int y, int border)
        : taken_(taken),
          y_(y),
          row_(&painter.pixelAbsolute(0, y)),
          border_(border),
          borderOnScreen_(border >= 0 && border < kColourCount) {}

    bool open(int x) const { return !taken_.taken(x, y_) && !isBorder(x); }

    // The first blocked x in [x, limit], or limit + 1.
    int nextBlocked(int x, int limit) const {
        if (x > limit) return limit + 1;
        int blocked = taken_.nextTaken(y_, x, limit);
        if (borderOnScreen_ && blocked > x) {
            const void* found =
                std::memchr(row_ + x, border_, static_cast<std::size_t>(blocked - x));
            if (found != nullptr)
                blocked = static_cast<int>(static_cast<const std::uint8_t*>(found) - row_);
        }
        return blocked;
    }

    // The last blocked x in [limit, x], or limit - 1.
    int previousBlocked(int x, int limit) const {
        if (x < limit) return limit - 1;
        int blocked = taken_.previousTaken(y_, x, limit);
        for (int at = x; borderOnScreen_ && at > blocked; --at)
            if (row_[at] == border_) return at;
        return blocked;
    }

    // The first open x in [x, limit], or limit + 1.
    int nextOpen(int x, int limit) const {
        while (x <= limit) {
            x = taken_.nextFree(y_, x, limit);
            if (x > limit || !isBorder(x)) return x;
            while (x <= limit && isBorder(x))
                ++x;
        }
        return limit + 1;
    }

  private:
    bool isBorder(int x) const { return borderOnScreen_ && row_[x] == border_; }

    const FillMarks& taken_;
    int y_;
    const std::uint8_t* row_;
    int border_;
    bool borderOnScreen_;  // a border colour above 15 matches no pixel
};

}  // namespace

bool floodFill(Painter& painter, FillMarks& taken, std::vector<FillSpan>& work, i64 x, i64 y,
               int border) {
    const ClipRect& clip = painter.clip();
    const i64 seedX = x + painter.originX(), seedY = y + painter.originY();
    if (!clip.contains(seedX, seedY)) return true;
    taken.clear();
    work.clear();
    const std::size_t limit = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
    // Takes and paints the whole open run through (at, row), and queues it so
    // that its neighbours are looked at later; returns its right end.
    const auto fillRun = [&](const FillRow& fillRow, int row, int at) {
        const int left = fillRow.previousBlocked(at - 1, clip.left) + 1;
        const int right = fillRow.nextBlocked(at + 1, clip.right) - 1;
        taken.take(row, left, right);
        painter.fillSpanAbsolute(row, left, right);
        if (work.size() < limit) work.push_back({row, left, right});
        return right;
    };
    const FillRow seedRow(painter, taken, static_cast<int>(seedY), border);
    if (!seedRow.open(static_cast<int>(seedX))) return true;
    fillRun(seedRow, static_cast<int>(seedY), static_cast<int>(seedX));
    while (!work.empty()) {
        const FillSpan span = work.back();
        work.pop_back();
        for (const int row : {span.y - 1, span.y + 1}) {
            if (row < clip.top || row > clip.bottom) continue;
            const FillRow next(painter, taken, row, border);
            for (int at = next.nextOpen(span.left, span.right); at <= span.right;
                 at = next.nextOpen(fillRun(next, row, at) + 1, span.right)) {
                if (work.size() >= limit) return false;
            }
        }
    }
    return true;
}

}  // namespace vellox::bgi
