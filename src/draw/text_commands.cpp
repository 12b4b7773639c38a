#include "draw/text_commands.h"

#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "interp/byte_source.h"
#include "interp/params.h"
#include "session/session.h"

namespace vellox {

namespace {

// The text of T lives only while the command runs: 255 characters and a NUL.
constexpr std::size_t kCurrentPositionTextCapacity = 256;

bool endsText(std::int16_t b) {
    return terminatorClass(static_cast<std::uint8_t>(b & 0xFF)) != 0;
}

// Collects the characters of a text into a NUL-terminated buffer, keeping
// as many as fit and dropping the rest.
class BoundedText {
  public:
    explicit BoundedText(std::span<char> buffer) : buffer_(buffer) { buffer_[0] = '\0'; }
    void append(std::int16_t b) {
        if (length_ + 1 >= buffer_.size()) return;
        buffer_[length_++] = static_cast<char>(b);
        buffer_[length_] = '\0';
    }
    // The text as the device sees it: up to its first NUL, as a text that
    // held a zero byte ended there.
    std::string_view text() const { return std::string_view(buffer_.data()); }

  private:
    std::span<char> buffer_;
    std::size_t length_ = 0;
};

// A backslash takes the byte after it literally, so "\|", "\\" and "\!" are
// characters of the text. Returns the byte that ended the text.
std::int16_t readEscapedText(Session& s, BoundedText& text) {
    for (;;) {
        std::int16_t b = nextSceneByte(s);
        if (endsText(b)) return b;
        if (b == '\\') {
            b = nextSceneByte(s);
            if (b == END_OF_INPUT) return b;
        }
        text.append(b);
    }
}

// A backslash is an ordinary character here.
std::int16_t readPlainText(Session& s, BoundedText& text) {
    for (;;) {
        const std::int16_t b = nextSceneByte(s);
        if (endsText(b)) return b;
        text.append(b);
    }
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

// A bad coordinate abandons the command before any of the text is read.
std::int16_t drawTextAt(Session& s) {
    std::array<char, 3> xField{};
    std::array<char, 3> yField{};
    readCheckedField(s, xField);
    readCheckedField(s, yField);
    BoundedText text(s.draw.textBuffer);
    const std::int16_t terminator = readEscapedText(s, text);
    s.gfx.outtextxy(base36Value(xField.data()), base36Value(yField.data()), text.text());
    return terminator;
}

// The device moves the current position past horizontal text.
std::int16_t drawTextHere(Session& s) {
    std::array<char, kCurrentPositionTextCapacity> buffer{};
    BoundedText text(buffer);
    const std::int16_t terminator = readPlainText(s, text);
    s.gfx.outtext(text.text());
    return terminator;
}

}  // namespace vellox
