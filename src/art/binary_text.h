// What the readers of the binary formats share: a cursor over the bytes
// that never reads past their end, the cells in the order of the screen's
// memory, and the palettes and fonts files carry.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "art/binary_formats.h"

namespace vellox::art {

// A cursor over the content that never reads past its end.
class Bytes {
  public:
    explicit Bytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t at() const { return at_; }
    std::size_t left() const { return bytes_.size() - at_; }
    bool has(std::size_t n) const { return left() >= n; }
    // The caller has checked has().
    std::uint8_t u8() { return bytes_[at_++]; }
    unsigned u16() {
        const unsigned low = u8();
        return low | static_cast<unsigned>(u8()) << 8;
    }
    std::uint32_t u32BigEndian() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | u8();
        return value;
    }
    std::span<const std::uint8_t> take(std::size_t n) {
        const auto part = bytes_.subspan(at_, n);
        at_ += n;
        return part;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Cells in the order of the screen's memory: rows of `fileColumns`, of
// which the canvas keeps the columns it has.
class CellWriter {
  public:
    CellWriter(Canvas& canvas, unsigned fileColumns, const AttributeMode& mode)
        : canvas_(canvas), fileColumns_(std::max(fileColumns, 1u)), mode_(mode) {}

    // False once the canvas is full.
    bool put(std::uint8_t glyph, std::uint8_t attribute) {
        const auto column = static_cast<int>(written_ % fileColumns_);
        const auto row = static_cast<int>(std::min<std::uint64_t>(
            written_ / fileColumns_, static_cast<std::uint64_t>(canvas_.maxRows())));
        ++written_;
        if (column >= canvas_.columns()) return true;
        Cell* cell = canvas_.write(column, row);
        if (!cell) return false;
        *cell = attributeCell(glyph, attribute, mode_);
        if (cell->flags & Cell::kBlink) canvas_.noteBlink();
        return true;
    }
    std::uint64_t written() const { return written_; }

  private:
    Canvas& canvas_;
    unsigned fileColumns_;
    AttributeMode mode_;
    std::uint64_t written_ = 0;
};

void addProblem(FormatRead& read, std::size_t offset, TraceWarning kind, std::string detail);
// "what: N bytes, the file has M".
std::string cutShort(std::string_view what, std::size_t wanted, std::size_t left);
// Pairs until the bytes end, the writer is full or `limit` cells are
// written; an odd byte at the end is reported (and false returned).
bool writePairs(FormatRead& read, Bytes& in, CellWriter& writer, std::uint64_t limit);
// 16 colours of three 6-bit levels each.
ArtPalette paletteOf(std::span<const std::uint8_t> levels);
std::shared_ptr<const OwnedFont> fontOf(std::span<const std::uint8_t> bytes, int height,
                                        int glyphCount);

inline constexpr std::size_t kFont8x16Bytes = 256 * 16;
inline constexpr std::size_t kPaletteBytes = 16 * 3;

}  // namespace vellox::art
