/*
 * Fills canvas cells from glyph and attribute bytes and unpacks the palettes and fonts that files
 * carry. The bare pair reader joins one Bytes cursor and one CellWriter to the same canvas;
 * writePairs moves bytes between them and attributeCell decodes each kept pair.
 */
#include "art/binary_text.h"

namespace vellox::art {

void addProblem(FormatRead& read, std::size_t offset, TraceWarning kind, std::string detail) {
    read.problems.push_back({offset, kind, std::move(detail)});
}

std::string cutShort(std::string_view what, std::size_t wanted, std::size_t left) {
    return std::string(what) + ": " + std::to_string(wanted) + " bytes, the file has " +
           std::to_string(left);
}

bool writePairs(FormatRead& read, Bytes& in, CellWriter& writer, std::uint64_t limit) {
    while (writer.written() < limit && in.has(2)) {
        // The glyph needs its own statement: two u8() calls as arguments of one call could run in
        // either order.
        const std::uint8_t glyph = in.u8();
        if (!writer.put(glyph, in.u8())) return true;
    }
    // At the limit a leftover byte is no error, as it may belong to what follows the cells.
    if (writer.written() == limit || in.left() != 1) return true;
    addProblem(read, in.at(), TraceWarning::ArtDataCut, "a glyph without its attribute at the end");
    return false;
}

ArtPalette paletteOf(std::span<const std::uint8_t> levels) {
    ArtPalette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = std::uint32_t{dacLevel(levels[i * 3])} << 16 |
                     std::uint32_t{dacLevel(levels[i * 3 + 1])} << 8 | dacLevel(levels[i * 3 + 2]);
    return palette;
}

std::shared_ptr<const OwnedFont> fontOf(std::span<const std::uint8_t> bytes, int height,
                                        int glyphCount) {
    return makeOwnedFont(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), height, glyphCount);
}

std::uint8_t dacLevel(std::uint8_t value) {
    value &= 63;
    // Copying the top bits into the low ones stretches 0-63 over 0-255: 32 gives 130 and 63 gives
    // 255.
    return static_cast<std::uint8_t>(value << 2 | value >> 4);
}

Cell attributeCell(std::uint8_t glyph, std::uint8_t attribute, const AttributeMode& mode) {
    Cell cell;
    cell.glyph = glyph;
    int foreground = attribute & 15;
    if (mode.secondFontByBright && (foreground & 8) != 0) {
        cell.flags |= Cell::kSecondFont;
        foreground &= 7;
    }
    // Attribute 0x9E is foreground 14 on background 1 with blink, or on background 9 with iCE
    // colours.
    int background = (attribute >> 4) & 7;
    if ((attribute & 0x80) != 0) {
        if (mode.iceColours)
            background += 8;
        else
            cell.flags |= Cell::kBlink;
    }
    cell.foreground = Colour::indexed(foreground);
    cell.background = Colour::indexed(background);
    return cell;
}

FormatRead readBin(std::span<const std::uint8_t> content, int columns, bool iceColours) {
    FormatRead read;
    read.canvas = Canvas(columns);
    Bytes in(content);
    CellWriter writer(read.canvas, static_cast<unsigned>(read.canvas.columns()), {iceColours});
    writePairs(read, in, writer, UINT64_MAX);
    return read;
}

}  // namespace vellox::art
