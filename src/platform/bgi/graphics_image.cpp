// Images in the planar layout of the 16-colour screen, and the two direct
// screen operations (row moves for scrolling, inversion for highlights).
//
// Layout: word width - 1, word height - 1 (little-endian), then per pixel
// row the four plane rows 3, 2, 1, 0 of B = (width + 7) / 8 bytes each, bit 7
// of a byte being its leftmost pixel and the bits past the right edge 0; then
// two bytes without meaning, written as 0.
//
// Both image calls take coordinates relative to the viewport, but neither is
// clipped by it: getimage reads the screen wherever the rectangle lies (a
// pixel off the screen reads as colour 0), and putimage follows only the
// screen-edge rules: nothing is drawn when the image would start left of or
// above the screen or reach past its right edge, and the rows below the
// bottom edge are cut off.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/bgi/graphics.h"
#include "platform/bgi/graphics_internal.h"

namespace vellox::bgi {

namespace {

constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kPlanes = 4;

std::uint64_t rowBytes(std::uint64_t width) {
    return (width + 7) / 8;
}

std::uint64_t pixelDataBytes(std::uint64_t width, std::uint64_t height) {
    return kPlanes * rowBytes(width) * height;
}

void putWord(std::span<std::uint8_t> out, std::size_t at, unsigned value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

unsigned getWord(std::span<const std::uint8_t> in, std::size_t at) {
    return in[at] | static_cast<unsigned>(in[at + 1]) << 8;
}

}  // namespace

PixelOp putOperation(int op) {
    switch (op) {
        case XOR_PUT:
            return PixelOp::Xor;
        case OR_PUT:
            return PixelOp::Or;
        case AND_PUT:
            return PixelOp::And;
        case NOT_PUT:
            return PixelOp::Not;
        default:
            return PixelOp::Copy;
    }
}

unsigned Graphics::imagesize(int left, int top, int right, int bottom) {
    const std::uint64_t width =
        static_cast<std::uint64_t>(std::llabs(static_cast<long long>(right) - left)) + 1;
    const std::uint64_t height =
        static_cast<std::uint64_t>(std::llabs(static_cast<long long>(bottom) - top)) + 1;
    const std::uint64_t size = kHeaderBytes + pixelDataBytes(width, height) + 2;
    return size >= 65536 ? kImageTooLarge : static_cast<unsigned>(size);
}

void Graphics::getimage(int left, int top, int right, int bottom,
                        std::span<std::uint8_t> out) const {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const unsigned size = imagesize(left, top, right, bottom);
    if (size == kImageTooLarge || out.size() < size) return;
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    const std::size_t bytesPerPlaneRow = rowBytes(static_cast<std::uint64_t>(width));
    std::fill(out.begin(), out.begin() + size, 0);
    putWord(out, 0, static_cast<unsigned>(width - 1));
    putWord(out, 2, static_cast<unsigned>(height - 1));
    // One pixel row at a time: the on-screen part is read from the frame
    // buffer, eight pixels to a byte of each plane; the rest stays 0.
    const long long firstX = static_cast<long long>(view_.left) + left;
    const int onLeft = static_cast<int>(std::clamp<long long>(-firstX, 0, width));
    const int onRight = static_cast<int>(std::clamp<long long>(kMaxX - firstX, -1, width - 1));
    for (int row = 0; row < height; ++row) {
        const long long screenY = static_cast<long long>(view_.top) + top + row;
        if (screenY < 0 || screenY > kMaxY) continue;
        std::uint8_t* planeRows =
            out.data() + kHeaderBytes + static_cast<std::size_t>(row) * kPlanes * bytesPerPlaneRow;
        const std::uint8_t* screenRow = pixels_.data() + screenY * kScreenWidth;
        for (int column = onLeft; column <= onRight; ++column) {
            const std::uint8_t colour = screenRow[firstX + column];
            const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (column & 7));
            const std::size_t byte = static_cast<std::size_t>(column >> 3);
            for (int plane = 0; plane < 4; ++plane)
                if ((colour >> (3 - plane)) & 1) planeRows[plane * bytesPerPlaneRow + byte] |= bit;
        }
    }
}

// An operation outside the five put modes draws nothing (grError). Only the
// pixel rows must be present in `image`; the two bytes after them may be
// missing.
void Graphics::putimage(int x, int y, std::span<const std::uint8_t> image, int op) {
    if (op < COPY_PUT || op > NOT_PUT) {
        result_ = grError;
        return;
    }
    if (image.size() < kHeaderBytes) return;
    const std::uint64_t width = getWord(image, 0) + 1ULL;
    const std::uint64_t height = getWord(image, 2) + 1ULL;
    if (image.size() < kHeaderBytes + pixelDataBytes(width, height)) return;
    const long long screenLeft = static_cast<long long>(view_.left) + x;
    const long long screenTop = static_cast<long long>(view_.top) + y;
    if (screenLeft < 0 || screenTop < 0 || screenLeft + static_cast<long long>(width) - 1 > kMaxX)
        return;
    const long long rows =
        std::min<long long>(static_cast<long long>(height), kMaxY - screenTop + 1);
    const std::size_t bytesPerPlaneRow = rowBytes(width);
    const PixelOp pixelOp = putOperation(op);
    for (long long row = 0; row < rows; ++row) {
        const std::uint8_t* planeRows = image.data() + kHeaderBytes +
                                        static_cast<std::size_t>(row) * kPlanes * bytesPerPlaneRow;
        std::uint8_t* target = pixels_.data() + (screenTop + row) * kScreenWidth + screenLeft;
        for (std::uint64_t column = 0; column < width; ++column) {
            const std::size_t byte = static_cast<std::size_t>(column >> 3);
            const int shift = 7 - static_cast<int>(column & 7);
            const std::uint8_t colour = static_cast<std::uint8_t>(
                ((planeRows[byte] >> shift) & 1) << 3 |
                ((planeRows[bytesPerPlaneRow + byte] >> shift) & 1) << 2 |
                ((planeRows[2 * bytesPerPlaneRow + byte] >> shift) & 1) << 1 |
                ((planeRows[3 * bytesPerPlaneRow + byte] >> shift) & 1));
            target[column] = applyPixelOp(target[column], colour, pixelOp);
        }
    }
}

// Rows are copied in the order that reads each source row before it is
// overwritten: top row first when moving up, bottom row first when moving
// down. Source or target rows off the screen are skipped.
void Graphics::moveScreenRows(int dy, int x0, int y0, int x1, int y1) {
    if (dy == 0) return;
    const int left = std::max(x0, 0);
    const int right = std::min(x1, kMaxX);
    if (left > right || y0 > y1) return;
    const int width = right - left + 1;
    const auto count = static_cast<std::size_t>(width);
    const auto copyRow = [&](long long source) {
        const long long target = source + dy;
        if (source < 0 || source > kMaxY || target < 0 || target > kMaxY) return;
        std::memmove(pixels_.data() + target * kScreenWidth + left,
                     pixels_.data() + source * kScreenWidth + left, count);
    };
    // Only rows whose source is on the screen can move.
    const long long first = std::max(y0, 0);
    const long long last = std::min(y1, kMaxY);
    if (left == 0 && right == kMaxX) {
        // Whole rows lie end to end: the band moves in one copy, as the rows
        // would one by one in the order that never reads a row already moved.
        const long long from = std::max<long long>(first, -static_cast<long long>(dy));
        const long long to = std::min<long long>(last, kMaxY - static_cast<long long>(dy));
        if (from <= to)
            std::memmove(pixels_.data() + (from + dy) * kScreenWidth,
                         pixels_.data() + from * kScreenWidth,
                         static_cast<std::size_t>(to - from + 1) * kScreenWidth);
        return;
    }
    if (dy < 0) {
        for (long long row = first; row <= last; ++row)
            copyRow(row);
    } else {
        for (long long row = last; row >= first; --row)
            copyRow(row);
    }
}

// A rectangle with its corners the wrong way round is empty.
void Graphics::invertScreenRect(int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kMaxX);
    bottom = std::min(bottom, kMaxY);
    constexpr std::uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0FULL;
    for (int y = top; y <= bottom; ++y) {
        std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(y) * kScreenWidth;
        int x = left;
        // Eight pixels at a time: a text cell's row is one word.
        for (; x + 7 <= right; x += 8) {
            std::uint64_t word;
            std::memcpy(&word, row + x, sizeof word);
            word ^= kLowNibbles;
            std::memcpy(row + x, &word, sizeof word);
        }
        for (; x <= right; ++x)
            row[x] ^= 0x0F;
    }
}

}  // namespace vellox::bgi
