/*
 * Stores the cell grid and adds rows as they are written. Writing goes through one method that
 * keeps the count of used rows, the storage and the cut-short mark in step.
 */
#include "art/canvas.h"

#include <algorithm>

#include "platform/bgi/graphics.h"

namespace vellox::art {

const ArtPalette& vgaPalette() {
    // The VGA's text colours are the EGA's default palette.
    static const ArtPalette kVga = [] {
        const bgi::Palette ega = bgi::Graphics::getdefaultpalette();
        ArtPalette out{};
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = bgi::egaToRgb(ega.colours[i]);
        return out;
    }();
    return kVga;
}

std::uint32_t vgaRgb(int index) {
    return vgaPalette()[static_cast<std::size_t>(index & 15)];
}

// maxRows_ is computed from the clamped columns_, so columns_ must stay declared first. 160
// columns allow 5,000 rows.
Canvas::Canvas(int columns)
    : columns_(std::clamp(columns, 1, kMaxColumns)),
      maxRows_(std::min(kMaxRows, kMaxCells / columns_)) {}

Cell* Canvas::write(int column, int row) {
    if (row >= maxRows_) {
        cutShort_ = true;
        return nullptr;
    }
    if (row >= rows_) {
        rows_ = row + 1;
        if (cells_.size() < static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_)) {
            // Grown a screen at a time, so a long piece is not copied at
            // every line.
            const std::size_t wanted =
                static_cast<std::size_t>(std::min(maxRows_, (rows_ / 25 + 1) * 25)) *
                static_cast<std::size_t>(columns_);
            cells_.resize(wanted);
        }
    }
    return &cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                   static_cast<std::size_t>(column)];
}

void Canvas::useRows(int rows) {
    // Called for its row count alone; the clamp keeps cutShort_ unset.
    if (rows > rows_ && rows_ < maxRows_) write(0, std::min(rows, maxRows_) - 1);
}

void Canvas::clear() {
    std::fill(cells_.begin(), cells_.end(), Cell{});
    rows_ = 0;
}

}  // namespace vellox::art
