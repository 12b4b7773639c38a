// The working buffers the drawing commands share. They keep nothing a later
// command relies on: each polygon or text command fills its buffer afresh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vellox {

// x0, y0, x1, y1, ...: room for 249 points as read plus the point that
// closes the outline.
constexpr std::size_t kPolygonValueCapacity = 500;
constexpr std::size_t kPolygonPointsAsRead = kPolygonValueCapacity / 2 - 1;

// The text of a positioned text command: 254 characters and a NUL.
constexpr std::size_t kPositionedTextCapacity = 255;

struct DrawState {
    std::array<std::int16_t, kPolygonValueCapacity> polygonPoints{};
    std::array<char, kPositionedTextCapacity> textBuffer{};
};

}  // namespace vellox
