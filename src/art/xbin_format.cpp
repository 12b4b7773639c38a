/*
 * Reads an XBin image: the header, then an optional palette, an optional font and the cells,
 * either packed in runs or as plain pairs. One Bytes cursor passes through these stages in file
 * order, so each must consume exactly its own part for the next to start in the right place. The
 * cells go through a CellWriter whose count of written cells is compared with width times height
 * to tell a complete image from one that ends early. Problems are collected in the result, which
 * is returned in every case.
 */
#include "art/binary_formats.h"

#include <algorithm>

#include "art/binary_text.h"

namespace vellox::art {

namespace {

constexpr std::size_t kXBinHeader = 11;
constexpr std::uint8_t kXBinPalette = 1, kXBinFont = 2, kXBinCompressed = 4, kXBinNonBlink = 8,
                       kXBin512 = 16;

// XBin's runs: a byte whose top two bits say what repeats (nothing, the
// glyph, the attribute, both) and whose low six bits are the count less one.
// False when a run went past the end (and that is reported).
bool readXBinRuns(FormatRead& read, Bytes& in, CellWriter& writer, std::uint64_t cells) {
    while (writer.written() < cells && in.has(1)) {
        const std::size_t start = in.at();
        const std::uint8_t head = in.u8();
        const int kind = head >> 6;
        const int count = (head & 63) + 1;
        // For example, head 45 (hex) is kind 1 with a count of 6: one glyph and six attributes, 7
        // bytes. Kind 0 with that count needs 12 bytes, kind 3 always 2.
        const std::size_t needed = kind == 0 ? 2U * count : kind == 3 ? 2U : 1U + count;
        // Checked for the whole run at once, so the loop below can read without checking; an
        // incomplete run draws none of its cells.
        if (!in.has(needed)) {
            addProblem(read, start, TraceWarning::ArtDataCut,
                       "a run of " + std::to_string(count) + " cells goes past the end");
            return false;
        }
        // The repeated value comes first: the glyph for kinds 1 and 3, the attribute for kind 2.
        // Kind 0 repeats nothing, so nothing may be taken here.
        const std::uint8_t first = kind == 0 ? 0 : in.u8();
        const std::uint8_t second = kind == 3 ? in.u8() : 0;
        // A run longer than what remains of the image is cut at the last cell.
        for (int i = 0; i < count && writer.written() < cells; ++i) {
            bool room = true;
            if (kind == 0) {
                // Taken in a statement of its own because C++ does not fix the order in which
                // arguments are evaluated, and glyph and attribute could be swapped.
                const std::uint8_t glyph = in.u8();
                room = writer.put(glyph, in.u8());
            } else if (kind == 1) {
                room = writer.put(first, in.u8());
            } else if (kind == 2) {
                room = writer.put(in.u8(), first);
            } else {
                room = writer.put(first, second);
            }
            // A writer that takes no more is not damaged data, hence true.
            if (!room) return true;
        }
    }
    return true;
}

// The palette and the font of an XBin; false when what follows cannot be
// found.
bool readXBinExtras(FormatRead& read, Bytes& in, std::uint8_t flags, int fontSize) {
    if (flags & kXBinPalette) {
        if (!in.has(kPaletteBytes)) {
            addProblem(read, in.at(), TraceWarning::ArtDataCut,
                       cutShort("XBin palette", kPaletteBytes, in.left()));
            return false;
        }
        read.canvas.setPalette(paletteOf(in.take(kPaletteBytes)));
    }
    if (!(flags & kXBinFont)) {
        // Without a font of its own, the file's size is only passed on as a height, with no range
        // check.
        read.fontHeight = fontSize;
        return true;
    }
    // The font's length depends on this size, so with a bad one the start of the cells is unknown.
    // A palette already read stays set.
    if (fontSize < 1 || fontSize > Font::kMaxHeight) {
        addProblem(
            read, 9, TraceWarning::ArtFormatBroken,
            "XBin font size " + std::to_string(fontSize) + " (1-32): the image cannot be found");
        return false;
    }
    const int glyphs = (flags & kXBin512) ? 512 : 256;
    const std::size_t bytes = static_cast<std::size_t>(glyphs) * static_cast<std::size_t>(fontSize);
    if (!in.has(bytes)) {
        addProblem(read, in.at(), TraceWarning::ArtDataCut,
                   cutShort("XBin font", bytes, in.left()));
        return false;
    }
    read.font = fontOf(in.take(bytes), fontSize, glyphs);
    return true;
}

}  // namespace

FormatRead readXBin(std::span<const std::uint8_t> content, std::optional<bool> iceColours) {
    FormatRead read;
    read.canvas = Canvas(80);
    Bytes in(content);
    if (!in.has(kXBinHeader)) {
        addProblem(read, 0, TraceWarning::ArtDataCut,
                   cutShort("XBin header", kXBinHeader, content.size()));
        return read;
    }
    in.take(5);  // "XBIN" and Ctrl-Z, checked by whoever chose the format
    const unsigned width = in.u16();
    const unsigned height = in.u16();
    const int fontSize = in.u8();
    const std::uint8_t flags = in.u8();
    // The caller's choice, when there is one, wins over the file's flag.
    read.iceColours = iceColours.value_or((flags & kXBinNonBlink) != 0);
    if (width == 0) {
        addProblem(read, 5, TraceWarning::ArtFormatBroken, "XBin width 0: nothing to draw");
        return read;
    }
    if (width > static_cast<unsigned>(Canvas::kMaxColumns))
        addProblem(read, 5, TraceWarning::ArtFormatBroken,
                   "XBin width " + std::to_string(width) + ": the columns past " +
                       std::to_string(Canvas::kMaxColumns) + " not drawn");
    read.canvas = Canvas(static_cast<int>(std::min(width, unsigned{Canvas::kMaxColumns})));
    if (!readXBinExtras(read, in, flags, fontSize)) return read;
    // Asks the font that was really read: the 512 flag in a file without a font does not count.
    const bool fiveTwelve = read.font && read.font->font.glyphCount == 512;
    CellWriter writer(read.canvas, width, {*read.iceColours, fiveTwelve});
    const std::uint64_t cells = std::uint64_t{width} * height;
    const bool sound = (flags & kXBinCompressed) ? readXBinRuns(read, in, writer, cells)
                                                 : writePairs(read, in, writer, cells);
    // Silent when a run was already reported or the canvas itself was cut short, so that one cause
    // gives one problem. A height of 0 asks for no cells and passes.
    if (sound && writer.written() < cells && !read.canvas.cutShort())
        addProblem(read, in.at(), TraceWarning::ArtDataCut,
                   "XBin image ends after " + std::to_string(writer.written()) + " of " +
                       std::to_string(cells) + " cells");
    return read;
}

}  // namespace vellox::art
