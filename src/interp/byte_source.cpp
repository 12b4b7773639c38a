#include "interp/byte_source.h"

#include "session/session.h"

namespace vellox {

namespace {

constexpr std::uint8_t kEmpty = 0x00;
constexpr std::uint8_t kEnd = 0xFF;
constexpr std::uint8_t kCR = '\r';
constexpr std::uint8_t kLF = '\n';

bool isLineEnd(std::uint8_t b) {
    return b == kCR || b == kLF;
}

// One read of one byte into the lookahead. A read that finds no more data
// leaves the lookahead as it is.
bool readIntoLookahead(ByteSource& src) {
    OpenScene& scene = src.scene;
    if (!scene.open || scene.position >= scene.bytes.size()) return false;
    src.lookahead = scene.bytes[scene.position++];
    return true;
}

bool isFoldedPair(std::uint8_t first, std::uint8_t second) {
    return (first == kCR && second == kLF) || (first == kLF && second == kCR);
}

}  // namespace

bool openScene(Session& s) {
    ByteSource& src = s.source;
    std::optional<std::vector<std::uint8_t>> bytes = s.files.readFile(src.scenePath);
    if (!bytes) return false;
    src.scene.bytes = std::move(*bytes);
    src.scene.position = 0;
    src.scene.open = true;
    emptyLookahead(s);
    return true;
}

void closeScene(Session& s) {
    OpenScene& scene = s.source.scene;
    scene.bytes.clear();
    scene.bytes.shrink_to_fit();
    scene.position = 0;
    scene.open = false;
}

void emptyLookahead(Session& s) {
    s.source.lookahead = kEmpty;
}

// The lookahead byte decides what the current byte is: a continuation joins
// two lines, a CR LF or LF CR pair is delivered as its first byte, and the
// byte whose read finds nothing behind it is never delivered.
std::int16_t nextSceneByte(Session& s) {
    ByteSource& src = s.source;
    ++s.bytesSincePump;  // the dispatcher pumps the host between bytes
    bool transferred = true;
    if (src.lookahead == kEmpty || src.lookahead == kEnd) transferred = readIntoLookahead(src);

    std::uint8_t current = src.lookahead;
    transferred = readIntoLookahead(src);

    if (current == '\\' && isLineEnd(src.lookahead)) {
        nextSceneByte(s);  // consumes the line end, a folded pair included
        current = src.lookahead;
        transferred = readIntoLookahead(src);
    }

    if (isFoldedPair(current, src.lookahead)) transferred = readIntoLookahead(src);

    if (!transferred) {
        src.lookahead = kEnd;
        return END_OF_INPUT;
    }
    // A data byte 0xFF reads as the end, like the byte taken as signed.
    return current == kEnd ? END_OF_INPUT : static_cast<std::int16_t>(current);
}

int terminatorClass(std::uint8_t byte) {
    switch (byte) {
        case '|':
            return 2;
        case kCR:
        case kLF:
            return 1;
        case kEnd:
            return -1;
        default:
            return 0;
    }
}

}  // namespace vellox
