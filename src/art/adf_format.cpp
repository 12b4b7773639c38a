/*
 * Reads ADF art: a version byte, a 64-colour palette, an 8x16 font, then character and attribute
 * pairs to the end. The parts are taken from one cursor in that order, so the takes cannot be
 * rearranged, and the size check at the top covers all three header parts at once.
 */
#include "art/binary_formats.h"

#include <algorithm>
#include <array>

#include "art/binary_text.h"

namespace vellox::art {

FormatRead readAdf(std::span<const std::uint8_t> content, bool iceColours) {
    // The 16 text colours are these of the 64 EGA colours the file holds.
    static constexpr std::array<std::size_t, 16> kTextColours = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                 56, 57, 58, 59, 60, 61, 62, 63};
    constexpr std::size_t kEgaPaletteBytes = 64 * 3;
    FormatRead read;
    read.canvas = Canvas(80);
    Bytes in(content);
    if (!in.has(1 + kEgaPaletteBytes + kFont8x16Bytes)) {
        addProblem(read, 0, TraceWarning::ArtDataCut,
                   cutShort("ADF header, palette and font", 1 + kEgaPaletteBytes + kFont8x16Bytes,
                            content.size()));
        return read;
    }
    in.u8();  // the version
    const std::span<const std::uint8_t> ega = in.take(kEgaPaletteBytes);
    std::array<std::uint8_t, kPaletteBytes> levels{};
    // Each colour is three bytes. Text colour 6 is entry 20, so bytes 60-62 of the file's palette
    // go to bytes 18-20 here.
    for (std::size_t i = 0; i < kTextColours.size(); ++i)
        std::copy_n(ega.begin() + static_cast<std::ptrdiff_t>(kTextColours[i] * 3), 3,
                    levels.begin() + static_cast<std::ptrdiff_t>(i * 3));
    read.canvas.setPalette(paletteOf(levels));
    read.font = fontOf(in.take(kFont8x16Bytes), 16, 256);
    CellWriter writer(read.canvas, 80, {iceColours});
    writePairs(read, in, writer, UINT64_MAX);
    return read;
}

}  // namespace vellox::art
