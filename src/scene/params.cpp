#include "scene/params.h"

#include <algorithm>
#include <array>
#include <limits>

#include "scene/byte_source.h"
#include "scene/trace_sink.h"
#include "session/session.h"

namespace vellox {

namespace {

// The conversion saturates at the bounds of a 32-bit long, the width a long
// had where scene files were written, so every platform converts the long
// reserved fields alike.
constexpr std::int64_t kLongMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLongMin = std::numeric_limits<std::int32_t>::min();

constexpr int kNumberBufferSize = 10;  // nine digits and a NUL

// The white space the C library skips before a number.
bool isCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The worth of a base-36 digit, or -1 for any other character.
int base36Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}

// The next byte of a field: line ends inside a field are skipped.
std::uint8_t nextFieldByte(Session& s) {
    for (;;) {
        const std::uint8_t b = lowByte(nextSceneByte(s));
        if (!isLineEnd(b)) return b;
        s.source.fieldSkippedLineEnd = true;
    }
}

// A free text as read, and what did not fit in its buffer.
void traceText(Session& s, std::string_view text, std::size_t dropped) {
    s.trace->textRead(text);
    if (dropped == 0) return;
    s.trace->warning(TraceWarning::TextTruncated, std::to_string(dropped) + " bytes past the " +
                                                      std::to_string(text.size()) +
                                                      " that the buffer holds were dropped");
}

// The end of a free text: the byte that ended it, reported with the text.
std::int16_t textEndedBy(Session& s, std::int16_t end, std::string_view text, std::size_t dropped) {
    if (s.trace) traceText(s, text, dropped);
    return end;
}

}  // namespace

[[noreturn]] void abortCommand(std::int16_t offendingByte) {
    throw CommandAborted{offendingByte};
}

void readField(Session& s, std::span<char> buffer, bool check) {
    if (buffer.empty()) return;
    const std::size_t characters = buffer.size() - 1;
    for (std::size_t i = 0; i < characters; ++i) {
        const std::uint8_t b = nextFieldByte(s);
        buffer[i] = static_cast<char>(b);
        // Taken as signed, so the end of input travels as -1.
        if (check && !isAsciiAlphanumeric(b)) abortCommand(static_cast<std::int8_t>(b));
    }
    buffer[characters] = '\0';
}

void readCheckedField(Session& s, std::span<char> buffer) {
    readField(s, buffer, true);
}

std::int16_t readNumber(Session& s, int digits) {
    std::array<char, kNumberBufferSize> buffer{};
    const auto width = static_cast<std::size_t>(std::clamp(digits, 0, kNumberBufferSize - 1));
    readCheckedField(s, std::span<char>(buffer.data(), width + 1));
    const std::int16_t value = base36Value(buffer.data());
    if (s.trace) s.trace->numberRead(value);
    return value;
}

std::int16_t base36Value(const char* text) {
    const char* p = text;
    while (isCSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');

    std::int64_t value = 0;  // the magnitude, held at most one past kLongMax
    for (int digit = base36Digit(*p); digit >= 0; digit = base36Digit(*++p))
        value = std::min(value * 36 + digit, kLongMax + 1);

    const std::int64_t result = negative ? std::max(-value, kLongMin) : std::min(value, kLongMax);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(result & 0xFFFF));
}

bool isAsciiAlphanumeric(std::uint8_t b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

std::int16_t readText(Session& s, std::string& text, std::size_t keep) {
    std::size_t dropped = 0;
    for (;;) {
        const std::int16_t b = nextSceneByte(s);
        if (endsText(b)) return textEndedBy(s, b, text, dropped);
        if (text.size() < keep)
            text.push_back(static_cast<char>(lowByte(b)));
        else
            ++dropped;
    }
}

std::int16_t readEscapedText(Session& s, std::int16_t first, std::string& text, std::size_t keep,
                             TextStop stops) {
    std::size_t dropped = 0;
    for (std::int16_t b = first;; b = nextSceneByte(s)) {
        if (stops(b)) return textEndedBy(s, b, text, dropped);
        if (b == '\\') {
            b = nextSceneByte(s);
            if (b == END_OF_INPUT) return textEndedBy(s, b, text, dropped);
        }
        if (text.size() < keep)
            text.push_back(static_cast<char>(lowByte(b)));
        else
            ++dropped;
    }
}

std::int16_t readEscapedText(Session& s, std::string& text, std::size_t keep) {
    return readEscapedText(s, nextSceneByte(s), text, keep, endsText);
}

std::string_view upToNul(std::string_view text) {
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

}  // namespace vellox
