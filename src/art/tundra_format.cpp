/*
 * Decodes a TundraDraw file, a stream of glyphs mixed with codes that move the position or change
 * the colours. readTundra deals with the identification and hands the rest to a TundraReader,
 * which keeps the position and the two current colours from one byte to the next and draws
 * straight into the result's canvas. Reading stops at the end of the data, at a code whose
 * operands are incomplete, or once the canvas reports itself cut short.
 */
#include "art/binary_formats.h"

#include <algorithm>
#include <string_view>

#include "art/binary_text.h"

namespace vellox::art {

namespace {

class TundraReader {
  public:
    // Holds references into `read`, which must outlive the reader; `stream` starts after the
    // identification, which is why cut() adds kHeader to its offsets.
    TundraReader(FormatRead& read, std::span<const std::uint8_t> stream)
        : read_(read), canvas_(read.canvas), in_(stream) {}

    void run();

  private:
    bool code(std::uint8_t byte);
    void put(std::uint8_t glyph);
    Colour colour() { return Colour::rgb(in_.u32BigEndian()); }
    void cut(std::size_t start, std::string_view what) {
        addProblem(read_, kHeader + start, TraceWarning::ArtDataCut,
                   std::string(what) + " goes past the end");
    }

    static constexpr std::size_t kHeader = 9;
    FormatRead& read_;
    Canvas& canvas_;
    Bytes in_;
    Colour foreground_ = Colour::indexed(7);
    Colour background_ = Colour::indexed(0);
    int column_ = 0;
    int row_ = 0;
};

// The position advances even when the canvas gives no cell. The row stops at maxRows(), so a long
// stream cannot push it up without end.
void TundraReader::put(std::uint8_t glyph) {
    if (Cell* cell = canvas_.write(column_, row_)) {
        cell->glyph = glyph;
        cell->foreground = foreground_;
        cell->background = background_;
    }
    if (++column_ == canvas_.columns()) {
        column_ = 0;
        row_ = std::min(row_ + 1, canvas_.maxRows());
    }
}

// A code and its operands; false when the content ends inside them.
bool TundraReader::code(std::uint8_t byte) {
    // The code byte has been taken already, so one less points back at it.
    const std::size_t start = in_.at() - 1;
    if (byte == 1) {
        if (!in_.has(8)) return cut(start, "a position"), false;
        const std::uint32_t row = in_.u32BigEndian();
        const std::uint32_t column = in_.u32BigEndian();
        // Both limits are applied while the values are unsigned: FFFFFFFF becomes the largest one
        // allowed, not -1.
        row_ = static_cast<int>(std::min<std::uint32_t>(row, canvas_.maxRows()));
        column_ = static_cast<int>(std::min<std::uint32_t>(column, canvas_.columns() - 1));
        return true;
    }
    // Code 6 has both colours, 9 bytes with the glyph; codes 2 and 4 have one, 5 bytes.
    const std::size_t colours = byte == 6 ? 2 : 1;
    // The glyph, then the colours it and what follows are drawn in.
    if (!in_.has(1 + colours * 4)) return cut(start, "a glyph and its colour"), false;
    const std::uint8_t glyph = in_.u8();
    // Code 2 sets the foreground, 4 the background, 6 both in that order. The colours stay for the
    // plain glyphs that follow.
    if (byte != 4) foreground_ = colour();
    if (byte != 2) background_ = colour();
    canvas_.noteTrueColour();
    put(glyph);
    return true;
}

void TundraReader::run() {
    // Every byte but the four codes is a glyph, CR and LF included: the
    // editor saves the screen, not lines.
    while (in_.has(1) && !canvas_.cutShort()) {
        const std::uint8_t byte = in_.u8();
        if (byte == 1 || byte == 2 || byte == 4 || byte == 6) {
            if (!code(byte)) return;
        } else {
            put(byte);
        }
    }
}

}  // namespace

FormatRead readTundra(std::span<const std::uint8_t> content) {
    static constexpr std::string_view kId = "\x18TUNDRA24";
    FormatRead read;
    read.canvas = Canvas(80);
    if (content.size() < kId.size()) {
        addProblem(read, 0, TraceWarning::ArtDataCut,
                   cutShort("TundraDraw header", kId.size(), content.size()));
        return read;
    }
    if (!std::equal(kId.begin(), kId.end(), content.begin()))
        addProblem(read, 0, TraceWarning::ArtFormatBroken,
                   "no TundraDraw identification: read as if it had one");
    // A wrong identification is skipped like a right one, as only its length matters here.
    TundraReader(read, content.subspan(kId.size())).run();
    return read;
}

}  // namespace vellox::art
