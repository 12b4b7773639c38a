// The state of the byte source: the scene file being read, in chunks, and
// the one byte of lookahead. The functions that read through it are in
// scene/byte_source.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace vellox {

constexpr std::size_t kScenePathMax = 66;

struct OpenScene {
    // The chunk of the file held now; it starts at file offset `bufferStart`.
    std::vector<std::uint8_t> bytes;
    std::size_t bufferStart = 0;
    std::size_t position = 0;  // file offset of the next byte a read would transfer
    // The rest of the file, or none when `bytes` holds all of it.
    std::unique_ptr<std::istream> file;
    bool open = false;
};

struct ByteSource {
    std::string scenePath;          // at most kScenePathMax characters
    OpenScene scene;                // the scene file being read ("sceneHandle")
    std::uint8_t lookahead = 0x00;  // 0x00 empty, 0xFF end
    // Set when a parameter field skips a line end; the trace clears it as a
    // command starts, to tell a command cut short by a line end.
    bool fieldSkippedLineEnd = false;
};

}  // namespace vellox
