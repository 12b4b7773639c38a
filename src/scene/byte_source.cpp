#include "scene/byte_source.h"

#include <string>
#include <utility>

#include "platform/dos/dos_constants.h"
#include "scene/trace_sink.h"
#include "session/session.h"

namespace vellox {

namespace {

constexpr std::uint8_t kEmpty = 0x00;
constexpr std::uint8_t kEnd = 0xFF;
constexpr std::uint8_t kLF = '\n';

// Bytes read from the file at a time.
constexpr std::size_t kChunkBytes = 64 * 1024;
// Bytes of a call taken from the line at a time: the terminal gets its turn
// (keys, the script) at least this often while a board floods.
constexpr std::size_t kLineChunkBytes = 4096;

// Replaces the chunk by the next one from the file, keeping the last byte of
// the old chunk in front so that one step back always stays inside it.
bool readNextChunk(OpenScene& scene) {
    if (!scene.file) return false;
    const std::size_t keep = scene.bytes.empty() ? 0 : 1;
    std::vector<std::uint8_t> next(keep + kChunkBytes);
    if (keep) next[0] = scene.bytes.back();
    scene.file->read(reinterpret_cast<char*>(next.data() + keep),
                     static_cast<std::streamsize>(kChunkBytes));
    const auto got = static_cast<std::size_t>(scene.file->gcount());
    if (got == 0) {
        scene.file.reset();  // the end, or a read error, which counts as the end
        return false;
    }
    next.resize(keep + got);
    scene.bufferStart = scene.position - keep;
    scene.bytes = std::move(next);
    return true;
}

// The next bytes of a call, as they arrive. The chunk is refilled in place,
// keeping its last byte in front as a file's chunk does. False once the call
// is over.
bool readLineChunk(ByteSource& src) {
    OpenScene& scene = src.scene;
    if (!src.lineFeed) return false;
    const bool keep = !scene.bytes.empty();
    if (keep) {
        const std::uint8_t last = scene.bytes.back();
        scene.bytes.assign(1, last);
    }
    if (!src.lineFeed->awaitBytes(scene.bytes, kLineChunkBytes)) return false;
    scene.bufferStart = scene.position - (keep ? 1 : 0);
    return scene.bytes.size() > (keep ? 1U : 0U);
}

// A byte of a file on the line is waited for the first time it is read; the
// byte that a nested scene's return makes the outer file read again has
// arrived already.
void awaitArrival(Session& s, std::size_t offset) {
    ByteClock& clock = s.source.clock;
    if (offset < clock.bytesArrived) return;
    const std::uint64_t before = clock.bytesArrived;
    clock.bytesArrived = offset + 1;
    s.host.awaitSceneByte(s.gfx, lineMicrosBetween(before, clock.bytesArrived, clock.baud));
}

// The content ends at a Ctrl-Z; the trace hears how much of the file it
// leaves uninterpreted.
void reportContentEnd(Session& s, std::size_t offset) {
    if (!s.trace) return;
    const std::uintmax_t size = s.files.fileSize(s.source.scenePath).value_or(offset + 1);
    const std::uintmax_t after = size > offset ? size - offset - 1 : 0;
    s.trace->warningAt(offset, TraceWarning::ContentEnded,
                       "Ctrl-Z ends the content; what follows it (" + std::to_string(after) +
                           (after == 1 ? " byte" : " bytes") +
                           ", a SAUCE record as a rule) is not interpreted");
}

bool isFoldedPair(std::uint8_t first, std::uint8_t second) {
    return (first == dos::kCarriageReturn && second == kLF) ||
           (first == kLF && second == dos::kCarriageReturn);
}

// One read of one byte into the lookahead. A read that finds no more data
// leaves the lookahead as it is. The content of a file ends at its first
// Ctrl-Z: what follows (a SAUCE record, as a rule) is metadata, read
// elsewhere, and never interpreted.
bool readIntoLookahead(Session& s) {
    ByteSource& src = s.source;
    OpenScene& scene = src.scene;
    if (!scene.open) return false;
    if (scene.position - scene.bufferStart >= scene.bytes.size() &&
        !(scene.fromLine ? readLineChunk(src) : readNextChunk(scene)))
        return false;
    const std::uint8_t byte = scene.bytes[scene.position - scene.bufferStart];
    if (byte == dos::kEndOfFileMark && !scene.fromLine) {
        reportContentEnd(s, scene.position);
        return false;
    }
    if (scene.overTheLine) awaitArrival(s, scene.position);
    if (scene.foldWith != 0 && isFoldedPair(std::exchange(scene.foldWith, 0), byte)) {
        ++scene.position;  // the second byte of a call's line end
        return readIntoLookahead(s);
    }
    src.lookahead = byte;
    ++scene.position;
    return true;
}

// A byte 0x00 or 0xFF is dropped wherever it would become the current
// byte, so neither of them ever ends a scene while the file goes on. False at
// the end of the file.
bool fillLookahead(Session& s) {
    std::uint8_t& lookahead = s.source.lookahead;
    while (lookahead == kEmpty || lookahead == kEnd) {
        if (!readIntoLookahead(s)) return false;
    }
    return true;
}

// The file has no more bytes: every further call reports the end.
std::int16_t endOfInput(OpenScene& scene) {
    scene.ended = true;
    return END_OF_INPUT;
}

// Reads the byte behind `current` into the lookahead; false when there is
// none. A call's byte is delivered as soon as it has arrived, without the
// byte after it (the lookahead stays empty and the next call reads), but
// for a backslash, which may join two lines, and a line end of text, which
// waits so that the line end a board sends last before it hangs up is
// dropped as a file's last line end is: a capture replays the call
// exactly. A line end inside a command ends it at once (the command is
// drawn) and the other byte of a CR LF or LF CR pair is dropped when it
// comes; at the end of a call it makes no difference there.
bool readBehind(Session& s, std::uint8_t current) {
    OpenScene& scene = s.source.scene;
    if (scene.fromLine && current != '\\') {
        const bool lineEnd = isLineEnd(current);
        if (!lineEnd || !s.dispatcher.betweenCommands) {
            s.source.lookahead = kEmpty;
            if (lineEnd) scene.foldWith = current;
            return true;
        }
    }
    return readIntoLookahead(s);
}

}  // namespace

bool openScene(Session& s) {
    ByteSource& src = s.source;
    std::unique_ptr<std::istream> file = s.files.openForReading(src.scenePath);
    if (!file) return false;
    src.scene = OpenScene{};
    src.scene.file = std::move(file);
    src.scene.open = true;
    emptyLookahead(s);
    return true;
}

void startByteClock(Session& s) {
    ByteSource& src = s.source;
    if (src.clock.baud == 0 || !src.scene.open) return;
    src.scene.overTheLine = true;
    src.clock.bytesArrived = src.scene.position;
}

bool openLineScene(Session& s) {
    ByteSource& src = s.source;
    if (!src.lineFeed) return false;
    src.scene = OpenScene{};
    src.scene.open = true;
    src.scene.fromLine = true;
    emptyLookahead(s);
    return true;
}

void closeScene(Session& s) {
    s.source.scene = OpenScene{};
}

void emptyLookahead(Session& s) {
    s.source.lookahead = kEmpty;
}

// The lookahead byte decides what the current byte is: a continuation joins
// two lines and a CR LF or LF CR pair is delivered as its first byte. The
// last byte of the file is delivered too, unless it is a line end: a file's
// closing line end would only move the cursor past the last line.
std::int16_t nextSceneByte(Session& s) {
    ByteSource& src = s.source;
    OpenScene& scene = src.scene;
    ++s.bytesSincePump;  // the dispatcher pumps the host between bytes
    if (scene.ended || !scene.open) return END_OF_INPUT;
    if (!fillLookahead(s)) return endOfInput(scene);

    std::uint8_t current = src.lookahead;
    scene.deliveredOffset = scene.position - 1;
    bool transferred = readBehind(s, current);

    if (transferred && current == '\\' && isLineEnd(src.lookahead)) {
        nextSceneByte(s);  // consumes the line end, a folded pair included
        if (scene.ended || !fillLookahead(s)) return endOfInput(scene);
        current = src.lookahead;
        scene.deliveredOffset = scene.position - 1;
        transferred = readBehind(s, current);
    }

    if (transferred && isFoldedPair(current, src.lookahead)) transferred = readIntoLookahead(s);

    if (!transferred) {
        scene.ended = true;
        if (isLineEnd(current)) return END_OF_INPUT;
    }
    return static_cast<std::int16_t>(current);
}

int terminatorClass(std::uint8_t byte) {
    switch (byte) {
        case '|':
            return 2;
        case dos::kCarriageReturn:
        case kLF:
            return 1;
        case kEnd:
            return -1;
        default:
            return 0;
    }
}

}  // namespace vellox
