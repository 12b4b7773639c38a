// The byte source: every byte of a scene reaches the interpreter through
// nextSceneByte, with one byte of lookahead that removes line continuations,
// folds CR LF and LF CR and reports the end of the file.
//
// The file is read in chunks, but the source behaves exactly as if it read
// one byte per call: `position` is always one past the byte held in
// `lookahead`, and that byte is always still in the chunk held, so a nested
// scene can resume its outer file by stepping back one byte and emptying the
// lookahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include "scene/byte_source_state.h"

namespace vellox {

constexpr std::int16_t END_OF_INPUT = -1;
struct Session;

bool openScene(Session& s);
// Opens the call the source's line feed delivers as the scene: its bytes go
// through the same rules as a file's, each as soon as it has arrived. False
// without a line feed.
bool openLineScene(Session& s);
// Puts the open scene on the line: from its next byte on, each byte arrives
// at the clock's rate, counted from the start of the file. Without a rate,
// nothing changes.
void startByteClock(Session& s);
void closeScene(Session& s);
void emptyLookahead(Session& s);
std::int16_t nextSceneByte(Session& s);
constexpr int kBaudMin = 300;
constexpr int kBaudMax = 115200;
constexpr int kBitsPerByte = 10;  // 8N1: start bit, eight data bits, stop bit

// When the first `bytes` bytes of a file have all arrived at `baud`, in
// microseconds from the start of the file. Exact for every count, so the
// time a single byte takes never adds up rounding errors.
constexpr std::int64_t lineMicrosFor(std::uint64_t bytes, int baud) {
    return static_cast<std::int64_t>(bytes * kBitsPerByte * 1'000'000u /
                                     static_cast<std::uint64_t>(baud));
}
// How long the bytes after the first `from` up to the first `to` take.
constexpr std::int64_t lineMicrosBetween(std::uint64_t from, std::uint64_t to, int baud) {
    return lineMicrosFor(to, baud) - lineMicrosFor(from, baud);
}

// '|' -> 2, CR or LF -> 1, 0xFF -> -1, any other byte -> 0.
int terminatorClass(std::uint8_t byte);

// The byte a scene byte stands for; the end of input becomes 0xFF.
constexpr std::uint8_t lowByte(std::int16_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

constexpr bool isLineEnd(std::uint8_t b) {
    return b == '\r' || b == '\n';
}

// True for a '|', a line end or the end of input: what ends a text.
inline bool endsText(std::int16_t b) {
    return terminatorClass(lowByte(b)) != 0;
}

}  // namespace vellox
