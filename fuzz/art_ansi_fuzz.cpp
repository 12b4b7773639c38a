// Feeds arbitrary bytes to art mode as an ANSI art file: the SAUCE record
// read, the text read into a canvas, the font chosen from the data home, and
// the canvas drawn (when it is of a size a fuzz input can afford) with the
// piece's own letter spacing and in the blink's off phase. None of it may
// crash, read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "art/art_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static vellox::art::FontLibrary fonts(std::string(VELLOX_DATA_HOME_DIR) + "/fonts/art");
    const vellox::art::ArtPiece piece = vellox::art::readAnsiFile(std::span(data, size), fonts);
    // A few screens: enough for every drawing path, cheap enough per input.
    constexpr long kDrawnCells = 80L * 100;
    if (static_cast<long>(piece.canvas.columns()) * piece.canvas.rows() <= kDrawnCells) {
        const vellox::art::ArtPicture on = piece.draw();
        const vellox::art::ArtPicture off = piece.draw({piece.settings.nineDots, true});
        if (on.width() != off.width() || on.height() != off.height()) __builtin_trap();
    }
    return 0;
}
