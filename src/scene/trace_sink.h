// The trace sink: what the interpreter reports, command by command, to a
// program that checks scenes. The Session holds a pointer to one, null when
// nobody listens, so every report costs the normal run one branch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vellox {

// What the interpreter noticed while running a command. The names that
// traceWarningName gives are part of the trace format: they never change.
enum class TraceWarning : std::uint8_t {
    CommandCutShort,        // a line end or the end of the file came before the operands
    BadOperand,             // a byte that is no base-36 digit in a numeric field
    UnknownCommand,         // a level-0 or level-1 letter that is no command
    TextTruncated,          // a text longer than its buffer
    MouseFieldRefused,      // the mouse field table or its text pool was full
    HostTextShortened,      // a field's host text cut for lack of room in the pool
    IconNotLoaded,          // an icon file missing or refused
    SceneNotRead,           // a nested scene missing or refused
    ClipboardFileUnusable,  // the clipboard file missing or refused
    ScreenFileUnusable,     // a saved-screen file missing or refused
    FileNotWritten,         // a file the scene asked for was not written
    NestingLimit,           // the nested-scene depth or count bound
    PolygonPointsDropped,   // a polygon point list over its bound
    FontFallback,           // a font that could not be used: the bitmap font (in art mode
                            // the 8x16 code page 437 font) stands in
    ParameterOutOfRange,    // a value outside what it controls accepts
    // The text side: what the teletype and the byte source take from a file.
    AnsiIgnored,         // an escape sequence consumed whole without effect
    ParameterSaturated,  // an escape sequence parameter too large, counted at the bound
    WwivCode,            // a WWIV colour code taken (Ctrl-C and a digit)
    InformationCode,     // an information code taken (Ctrl-O ...)
    ContentEnded,        // Ctrl-Z ended the content; the bytes after it are not interpreted
    // What a terminal sends.
    UnknownTextVariable,  // a $NAME$ of a query text that is no variable: sent unchanged
    // Art mode's formats (src/art).
    ArtDataCut,       // the file ends before what its header, a run or a code promised
    ArtFormatBroken,  // a header field outside its format's rules (a width of 0, a font
                      // size or a width past the bounds, an unknown identification)
    ArtCodeIgnored,   // a board's code that a canvas cannot show, consumed
};

inline constexpr std::size_t kTraceWarningKinds = 24;

// The stable kebab-case name of a kind, as the trace writes it.
std::string_view traceWarningName(TraceWarning kind);

// The kinds of human-readable text a scene shows or hands to the host.
enum class TraceText : std::uint8_t {
    Graphics,     // |@, |T and text-block lines
    ButtonLabel,  // a button's label
    PickList,     // a pick list's title and choices
    HostText,     // what a mouse field or button sends to the host
};

// What the terminal sends to the board in a call.
enum class BoardText : std::uint8_t {
    Answer,     // to a query of the board's (ESC[!, ESC[6n, ESC[5n, ESC[c)
    HostText,   // a mouse field's, button's or pick-list choice's text
    QueryText,  // a |1 ESC command's text, its variables filled in
    Key,        // a key the user typed
    Script,     // a scripted call's --send
};

class TraceSink {
  public:
    TraceSink() = default;
    TraceSink(const TraceSink&) = delete;
    TraceSink& operator=(const TraceSink&) = delete;
    virtual ~TraceSink() = default;

    // A scene file starts or ends running; nested scenes run between the
    // start and the end of their outer scene.
    virtual void sceneStarted(std::string_view scenePath) = 0;
    virtual void sceneEnded() = 0;

    // A command starts running: the offset in its file of the '|' that
    // introduced it, and its name ("|L", "|1B").
    virtual void commandStarted(std::size_t offset, std::string_view command) = 0;
    virtual void commandEnded() = 0;

    // The running command's operands, in the order it reads them: numbers
    // as decoded, texts as read (escapes resolved, what the buffer kept).
    virtual void numberRead(std::int32_t value) = 0;
    virtual void textRead(std::string_view text) = 0;

    // A problem, at the running command (or, outside one, at the last
    // command's place).
    virtual void warning(TraceWarning kind, std::string_view detail) = 0;
    // A problem at `offset` of the file, outside any command.
    virtual void warningAt(std::size_t offset, TraceWarning kind, std::string_view detail) = 0;

    // A character the text window draws (its code page 437 glyph), at
    // `row` and `column` of the window; `wrapped` when it starts the next
    // row because the one before was full.
    virtual void textDrawn(std::uint8_t /*glyph*/, int /*row*/, int /*column*/, bool /*wrapped*/) {}
    // A text the scene draws or hands to the host.
    virtual void textShown(TraceText kind, std::string_view text) = 0;

    // In a call: bytes sent to the board, and what the line's transport
    // noticed and overcame (a telnet option refused, a subnegotiation cut).
    virtual void sentToBoard(BoardText /*kind*/, std::string_view /*bytes*/) {}
    virtual void lineNotice(std::string_view /*text*/) {}
};

}  // namespace vellox
