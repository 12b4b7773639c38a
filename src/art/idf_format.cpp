/*
 * Turns the bytes of an IDF drawing into a canvas with its font and palette. The width comes from
 * the 12-byte header, while the font and palette are located from the end of the content, so the
 * cell data is whatever lies between. That middle part is decoded as glyph and attribute pairs and
 * runs, fed cell by cell to a CellWriter. Damage is added to the result as a problem, and what was
 * decoded before it is still returned.
 */
#include "art/binary_formats.h"

#include <algorithm>

#include "art/binary_text.h"

namespace vellox::art {

FormatRead readIdf(std::span<const std::uint8_t> content, std::optional<bool> iceColours) {
    constexpr std::size_t kHeader = 12;
    constexpr std::size_t kTail = kFont8x16Bytes + kPaletteBytes;
    FormatRead read;
    read.canvas = Canvas(80);
    // The editor's own colours: blink is a bright background.
    read.iceColours = iceColours.value_or(true);
    if (content.size() < kHeader) {
        addProblem(read, 0, TraceWarning::ArtDataCut,
                   cutShort("IDF header", kHeader, content.size()));
        return read;
    }
    Bytes header(content.first(kHeader));
    header.take(8);  // the identification, the window's left and top
    // The header holds the last column, not the count: 79 means 80 columns.
    const unsigned width = header.u16() + 1;
    if (width > static_cast<unsigned>(Canvas::kMaxColumns))
        addProblem(read, 8, TraceWarning::ArtFormatBroken,
                   "IDF width " + std::to_string(width) + ": the columns past " +
                       std::to_string(Canvas::kMaxColumns) + " not drawn");
    read.canvas = Canvas(static_cast<int>(std::min(width, unsigned{Canvas::kMaxColumns})));
    std::size_t dataEnd = content.size();
    // Without room for the whole tail, no font or palette is set and everything after the header
    // is read as cells.
    if (content.size() >= kHeader + kTail) {
        dataEnd -= kTail;
        read.font = fontOf(content.subspan(dataEnd, kFont8x16Bytes), 16, 256);
        read.canvas.setPalette(paletteOf(content.subspan(dataEnd + kFont8x16Bytes)));
    } else {
        addProblem(read, content.size(), TraceWarning::ArtDataCut,
                   "IDF font and palette: " + std::to_string(kTail) +
                       " bytes at the end, the file has " +
                       std::to_string(content.size() - kHeader) + " after its header");
    }
    Bytes in(content.subspan(kHeader, dataEnd - kHeader));
    // The writer gets the file's width, not the clamped one of the canvas, because the data holds
    // that many cells for each row.
    CellWriter writer(read.canvas, width, {*read.iceColours});
    while (in.has(2)) {
        const std::size_t start = in.at();
        const std::uint8_t glyph = in.u8();
        const std::uint8_t attribute = in.u8();
        // A run: 01 04, the count (16 bits), the glyph and the attribute.
        if (glyph != 1 || attribute != 4) {
            if (!writer.put(glyph, attribute)) return read;
            continue;
        }
        // Four operand bytes follow the two of the mark, so a run of 5 takes six bytes and fills
        // five cells; a count of 0 fills none.
        if (!in.has(4)) {
            addProblem(read, kHeader + start, TraceWarning::ArtDataCut,
                       "an IDF run goes past the end");
            return read;
        }
        const unsigned count = in.u16();
        const std::uint8_t runGlyph = in.u8();
        const std::uint8_t runAttribute = in.u8();
        for (unsigned i = 0; i < count; ++i)
            if (!writer.put(runGlyph, runAttribute)) return read;
    }
    if (in.left() == 1)
        addProblem(read, kHeader + in.at(), TraceWarning::ArtDataCut,
                   "a glyph without its attribute at the end");
    return read;
}

}  // namespace vellox::art
