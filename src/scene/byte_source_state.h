// The state of the byte source: the scene file being read, in chunks, the
// one byte of lookahead, and the clock of the line the bytes arrive over.
// The functions that read through it are in scene/byte_source.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_constants.h"

namespace vellox {

// Where a call's bytes come from. The terminal (src/call) waits for them and
// keeps the screen, the keyboard and the mouse going meanwhile.
class LineFeed {
  public:
    virtual ~LineFeed() = default;
    // Appends what has arrived (at most `most` bytes) to `into`, waiting
    // until something has; false once the call is over: hung up, dropped,
    // or ended by the terminal.
    virtual bool awaitBytes(std::vector<std::uint8_t>& into, std::size_t most) = 0;
};

struct OpenScene {
    // The chunk of the file held now; it starts at file offset `bufferStart`.
    std::vector<std::uint8_t> bytes;
    std::size_t bufferStart = 0;
    std::size_t position = 0;  // file offset of the next byte a read would transfer
    // The rest of the file, or none when `bytes` holds all of it.
    std::unique_ptr<std::istream> file;
    bool open = false;
    // A read found no more bytes: the file's last byte has been delivered
    // (or dropped), and every further byte is the end.
    bool ended = false;
    // The file offset of the byte delivered last, for the trace.
    std::size_t deliveredOffset = 0;
    // Its bytes come over the modem line, paced by the byte clock; a nested
    // scene is read from disk at once.
    bool overTheLine = false;
    // The bytes are a call's, from the source's line feed: they are drawn as
    // they arrive, and a Ctrl-Z is text like any other byte.
    bool fromLine = false;
    // A call's line end delivered before the byte after it arrived: that
    // byte is dropped when it is the other half of a CR LF or LF CR pair.
    std::uint8_t foldWith = 0;
};

// The modem line the shown file's bytes arrive over: `baud` bits a second,
// ten bits to a byte (a start bit, eight data bits and a stop bit). A baud of
// 0 delivers every byte at once.
struct ByteClock {
    int baud = 0;
    std::uint64_t bytesArrived = 0;  // of the file on the line now
};

struct ByteSource {
    std::string scenePath;          // at most dos::kPathMax characters
    OpenScene scene;                // the scene file being read ("sceneHandle")
    std::uint8_t lookahead = 0x00;  // 0x00 empty, 0xFF end
    ByteClock clock;
    // The call's bytes, when the scene shown is a call; nullptr otherwise.
    LineFeed* lineFeed = nullptr;
    // Set when a parameter field skips a line end; the trace clears it as a
    // command starts, to tell a command cut short by a line end.
    bool fieldSkippedLineEnd = false;
};

}  // namespace vellox
