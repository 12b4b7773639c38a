#include "draw/text_commands.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "scene/byte_source.h"
#include "scene/params.h"
#include "scene/trace_sink.h"
#include "session/session.h"

namespace vellox {

namespace {

// The text of T lives only while the command runs: 255 characters.
constexpr std::size_t kCurrentPositionTextMax = 255;

// The text of @ stays in the session's buffer as a NUL-terminated string.
void keepPositionedText(Session& s, std::string_view text) {
    std::array<char, kPositionedTextCapacity>& buffer = s.draw.textBuffer;
    std::copy(text.begin(), text.end(), buffer.begin());
    buffer[text.size()] = '\0';
}

}  // namespace

// The reserved field is read (and checked) but means nothing.
void selectFontStyle(Session& s) {
    const std::int16_t font = readNumber(s, 2);
    const std::int16_t direction = readNumber(s, 2);
    const std::int16_t size = readNumber(s, 2);
    readNumber(s, 2);
    s.gfx.settextstyle(font, direction, size);
}

// A bad coordinate abandons the command before any of the text is read. A
// backslash takes the byte after it literally, so "\|", "\\" and "\!" are
// characters of the text.
std::int16_t drawTextAt(Session& s) {
    const std::int16_t x = readNumber(s, 2);
    const std::int16_t y = readNumber(s, 2);
    std::string text;
    const std::int16_t terminator = readEscapedText(s, text, s.draw.textBuffer.size() - 1);
    keepPositionedText(s, text);
    if (s.trace) s.trace->textShown(TraceText::Graphics, upToNul(text));
    // The device sees the text up to its first NUL.
    s.gfx.outtextxy(x, y, upToNul(text));
    return terminator;
}

// The device moves the current position past horizontal text. A backslash
// is an ordinary character here.
std::int16_t drawTextHere(Session& s) {
    std::string text;
    const std::int16_t terminator = readText(s, text, kCurrentPositionTextMax);
    if (s.trace) s.trace->textShown(TraceText::Graphics, upToNul(text));
    s.gfx.outtext(upToNul(text));
    return terminator;
}

}  // namespace vellox
