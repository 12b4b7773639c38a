// What the harnesses of art mode's formats share: arbitrary bytes
// read as a file of the format the name's extension gives, and the piece
// drawn when it is of a size a fuzz input can afford, with its letter
// spacing and in the blink's off phase. None of it may crash, read out of
// bounds or hang.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "art/art_file.h"

inline int fuzzArtFile(const std::uint8_t* data, std::size_t size, std::string_view fileName) {
    static vellox::art::FontLibrary fonts(std::string(VELLOX_DATA_HOME_DIR) + "/fonts/art");
    const vellox::art::ArtPiece piece =
        vellox::art::readArtPiece(std::span(data, size), fileName, fonts);
    constexpr long kDrawnCells = 80L * 100;
    if (static_cast<long>(piece.canvas.columns()) * piece.canvas.rows() <= kDrawnCells) {
        const vellox::art::ArtPicture on = piece.draw();
        const vellox::art::ArtPicture off = piece.draw({piece.settings.nineDots, true});
        if (on.width() != off.width() || on.height() != off.height()) __builtin_trap();
    }
    return 0;
}
