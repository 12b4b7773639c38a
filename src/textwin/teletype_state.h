// The teletype's parser state: where in an escape sequence, WWIV code or
// information code the byte stream is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vellox {

enum class AnsiState : std::uint8_t {
    Normal,
    Escape,
    Sequence,        // after ESC [: parameters, up to the final byte
    IgnoreSequence,  // a sequence nothing acts on, consumed up to its final byte
    WwivColour,
    InfoFirst,
    InfoCode,  // the last: the teletype's table counts the states by it
};

// A sequence acts on four parameters at most.
inline constexpr std::size_t kAnsiParamsMax = 4;
// A parameter of any length is read whole and stops growing here, the
// largest value a window coordinate holds.
inline constexpr std::int32_t kAnsiParamMax = 32767;
// The bytes of the sequence being read, kept to name it to the trace.
inline constexpr std::size_t kAnsiSequenceKept = 32;

// The sequence state is never reset: a sequence left open at the end of one file continues with
// the bytes of the next.
struct AnsiParser {
    AnsiState state = AnsiState::Normal;
    // The parameters read so far: `paramCount` of them once the sequence
    // has begun (its first one may be empty), each 0 when empty.
    std::array<std::int32_t, kAnsiParamsMax> params{};
    std::uint8_t paramCount = 0;
    bool paramSaturated = false;
    // The sequence as received from its ESC, cut at kAnsiSequenceKept bytes;
    // `sequenceLength` counts every byte.
    std::array<std::uint8_t, kAnsiSequenceKept> sequence{};
    std::size_t sequenceLength = 0;
    std::size_t sequenceOffset = 0;  // in the file, of its ESC
    // Why the sequence is being consumed without effect.
    std::string_view ignoredBecause;
    std::int16_t savedColumn = 0;
    std::int16_t savedRow = 0;
    // Set by ESC[1!, cleared by ESC[2! and when a file starts: the
    // dispatcher then hands every byte to the teletype.
    bool ripCommandsOff = false;
};

}  // namespace vellox
