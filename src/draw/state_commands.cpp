#include "draw/state_commands.h"

#include <array>

#include "scene/byte_source.h"
#include "scene/params.h"
#include "scene/trace_sink.h"
#include "session/session.h"

namespace vellox {

namespace {

// The two characters of a colour or write-mode value, read without the
// letter-or-digit test so that "5|" is the value 5 followed by the next
// command. Line ends inside the field are still skipped.
struct LenientValue {
    std::int16_t value;
    char secondCharacter;
};

LenientValue readLenientValue(Session& s) {
    std::array<char, 3> field{};
    readField(s, field, false);
    const LenientValue read{base36Value(field.data()), field[1]};
    if (s.trace) s.trace->numberRead(read.value);
    return read;
}

// The byte the dispatcher processes next: the '|' that ended a one-digit
// value, or else the byte after the field.
std::int16_t byteAfterLenientValue(Session& s, const LenientValue& read) {
    if (read.secondCharacter == '|') return '|';
    return nextSceneByte(s);
}

}  // namespace

std::int16_t selectColor(Session& s) {
    const LenientValue read = readLenientValue(s);
    if (s.trace && (read.value < 0 || read.value >= bgi::kColourCount))
        s.trace->warning(TraceWarning::ParameterOutOfRange, "colour " + std::to_string(read.value) +
                                                                " is not 0 to 15; it draws as " +
                                                                std::to_string(read.value & 0xF));
    s.gfx.setcolor(read.value);
    return byteAfterLenientValue(s, read);
}

std::int16_t selectWriteMode(Session& s) {
    const LenientValue read = readLenientValue(s);
    s.gfx.setwritemode(read.value);
    return byteAfterLenientValue(s, read);
}

void selectLineStyle(Session& s) {
    const std::int16_t style = readNumber(s, 2);
    const auto pattern = static_cast<std::uint16_t>(readNumber(s, 4));
    const std::int16_t thickness = readNumber(s, 2);
    s.gfx.setlinestyle(style, pattern, thickness);
}

void selectFillStyle(Session& s) {
    const std::int16_t pattern = readNumber(s, 2);
    const std::int16_t colour = readNumber(s, 2);
    s.gfx.setfillstyle(pattern, colour);
}

// Eight rows, the top row first, each keeping the low 8 bits of its value.
void defineFillPattern(Session& s) {
    bgi::FillPattern rows{};
    for (std::uint8_t& row : rows)
        row = static_cast<std::uint8_t>(readNumber(s, 2) & 0xFF);
    const std::int16_t colour = readNumber(s, 2);
    s.gfx.setfillpattern(rows, colour);
}

// Each entry keeps the low 8 bits of its value as a signed byte; an entry
// that is negative that way leaves its palette entry as it is.
void loadPalette(Session& s) {
    bgi::Palette palette;
    for (std::int8_t& entry : palette.colours)
        entry = static_cast<std::int8_t>(static_cast<std::uint8_t>(readNumber(s, 2) & 0xFF));
    s.gfx.setallpalette(palette);
}

void setPaletteEntry(Session& s) {
    const std::int16_t index = readNumber(s, 2);
    const std::int16_t value = readNumber(s, 2);
    s.gfx.setpalette(index, value);
}

// Always with clipping on: no scene draws outside its viewport.
void defineViewport(Session& s) {
    const std::int16_t left = readNumber(s, 2);
    const std::int16_t top = readNumber(s, 2);
    const std::int16_t right = readNumber(s, 2);
    const std::int16_t bottom = readNumber(s, 2);
    s.gfx.setviewport(left, top, right, bottom, true);
}

}  // namespace vellox
