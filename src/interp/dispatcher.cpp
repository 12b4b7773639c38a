#include "interp/dispatcher.h"

#include "interp/command_table.h"
#include "interp/read_scene.h"
#include "platform/dos/dos_constants.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "scene/trace_sink.h"
#include "session/session.h"
#include "textwin/teletype.h"
#include "textwin/text_window.h"

namespace vellox {

namespace {

constexpr std::uint8_t kNoIntroducer = 0;
constexpr std::uint8_t kLF = '\n';

// A byte handed back by a handler, as the loop holds it: 0xFF is the end.
std::int16_t asCurrentByte(std::uint8_t b) {
    return b == 0xFF ? END_OF_INPUT : b;
}

// Closes the scene file however runScene is left, and keeps count of the
// scenes running inside one another.
class OpenSceneGuard {
  public:
    explicit OpenSceneGuard(Session& s) : s_(s) {
        ++s_.dispatcher.nestingDepth;
        if (s_.trace) s_.trace->sceneStarted(s_.source.scenePath);
    }
    ~OpenSceneGuard() {
        if (s_.trace) s_.trace->sceneEnded();
        --s_.dispatcher.nestingDepth;
        closeScene(s_);
    }
    OpenSceneGuard(const OpenSceneGuard&) = delete;
    OpenSceneGuard& operator=(const OpenSceneGuard&) = delete;

  private:
    Session& s_;
};

// One interpretation of the open scene file: the byte loop, the
// classification of each byte and the dispatch of command letters. The
// flags live in the session's DispatcherState, shared with nested scenes;
// the current byte and the introducer belong to this run.
class SceneRun {
  public:
    explicit SceneRun(Session& s)
        : s_(s),
          d_(s.dispatcher),
          tables_(s.dispatcher.commandTables ? *s.dispatcher.commandTables
                                             : standardCommandTables()) {}

    // Interprets the file to its end. False when parameters ran into the
    // end of the file, which ends the scene at once.
    bool interpret() {
        for (;;) {
            try {
                loop();
                return true;
            } catch (const CommandAborted& aborted) {
                if (s_.trace) traceAbort(aborted.offendingByte);
                if (lowByte(aborted.offendingByte) == 0xFF) return false;
                // The offending byte is dropped; the flags stay as they were
                // when the command was dispatched, so the next byte in the
                // file is taken as a command letter.
                d_.pendingByte = 0;
            }
        }
    }

  private:
    void loop() {
        while (current_ != END_OF_INPUT) {
            // The host is given a turn (screen refresh, mouse events) after
            // as many scene bytes as it asks for, always between two bytes so
            // that no event lands inside a command.
            if (s_.bytesSincePump >= s_.bytesPerPump) pumpHost(s_);
            if (d_.pendingByte != 0) {
                d_.pendingByte = 0;  // the current byte already holds it
            } else {
                d_.betweenCommands = true;
                current_ = nextSceneByte(s_);
                d_.betweenCommands = false;
            }
            if (current_ == END_OF_INPUT) break;

            if (s_.ansi.ripCommandsOff) {
                show(lowByte(current_));
                continue;
            }
            takeCursorBlockOff(s_);
            classify(lowByte(current_));
        }
    }

    void show(std::uint8_t b) {
        if (d_.textOutput)
            d_.textOutput(s_, b);
        else
            teletypeByte(s_, b);
    }

    void showLineEnd() {
        show(dos::kCarriageReturn);
        show(kLF);
    }

    void classify(std::uint8_t c) {
        switch (c) {
            case 0x01:
            case 0x02:
                introducer_ = c;
                d_.atLineStart = false;
                readIntroducerFollower();
                return;
            case '!':
                if (!d_.atLineStart) {
                    show('!');
                    return;
                }
                introducer_ = '!';
                readIntroducerFollower();
                return;
            case dos::kCarriageReturn:
            case kLF:
                d_.atLineStart = true;
                if (!d_.commandLine) showLineEnd();
                d_.commandLine = false;
                return;
            case '|':
                separator();
                return;
            default:
                if (d_.expectCommand)
                    dispatch(c);
                else
                    ordinaryByte(c);
                return;
        }
    }

    // The byte after an introducer starts a command line when it is '|';
    // any other byte is dropped with the introducer.
    void readIntroducerFollower() {
        current_ = nextSceneByte(s_);
        if (current_ == '|') {
            d_.expectCommand = true;
            d_.commandLine = true;
        }
    }

    // A '|' on a command line announces the next letter; elsewhere it is
    // text, shown after the introducer that the command line left behind.
    void separator() {
        if (d_.commandLine) {
            d_.expectCommand = true;
            return;
        }
        if (introducer_ != kNoIntroducer) show(introducer_);
        introducer_ = kNoIntroducer;
        show('|');
    }

    void dispatch(std::uint8_t letter) {
        if (s_.trace) commandOffset_ = separatorOffset();
        const CommandEntry* entry = tables_.levelZero.find(letter);
        const bool levelOne = entry && entry->then == Then::LevelOne;
        if (levelOne) {
            current_ = nextSceneByte(s_);
            letter = lowByte(current_);
            entry = tables_.levelOne.find(letter);
            if (!entry) show('1');
        }
        if (!entry) {
            if (s_.trace) traceUnknownLetter(letter, levelOne);
            d_.expectCommand = false;
            ordinaryByte(letter);
            return;
        }
        if (s_.trace) traceCommandStart(letter, levelOne);
        runCommand(*entry);
        if (s_.trace) traceCommandEnd();
        continueAfterCommand();
    }

    void runCommand(const CommandEntry& entry) {
        const std::int16_t result = entry.handler ? entry.handler(s_) : 0;
        d_.pendingByte = entry.handler.result() == Result::None ? 0 : lowByte(result);
        if (entry.then == Then::SkipRest) d_.pendingByte = skipRestOfCommand();
        // The nested scene cleared commandLine; a '|' after it goes on with
        // this line's chain.
        if (entry.handler.result() == Result::ByteAfterScene && d_.pendingByte == '|')
            d_.commandLine = true;
    }

    std::uint8_t skipRestOfCommand() {
        for (;;) {
            const std::uint8_t b = lowByte(nextSceneByte(s_));
            if (terminatorClass(b) != 0) return b;
        }
    }

    void continueAfterCommand() {
        if (d_.pendingByte != 0) {
            // The returned byte runs through the loop like a byte of the file.
            d_.expectCommand = d_.pendingByte == '|';
            current_ = asCurrentByte(d_.pendingByte);
            d_.atLineStart = false;
            return;
        }
        if (!d_.expectCommand) return;
        current_ = nextSceneByte(s_);
        if (current_ == '|') {
            d_.atLineStart = false;  // the chain goes on
            return;
        }
        d_.expectCommand = false;
        ordinaryByte(lowByte(current_));
    }

    // Text, or the line end (or the end of input) that closes a command.
    void ordinaryByte(std::uint8_t c) {
        d_.atLineStart = false;
        if (d_.expectCommand) return;
        if (terminatorClass(c) == 0) {
            show(c);
            return;
        }
        d_.atLineStart = true;
        if (d_.commandLine)
            d_.commandLine = false;
        else
            showLineEnd();
    }

    // ---- reports to the trace, made only while somebody traces ------------

    // The letter is the byte delivered last; the '|' stands in front of it.
    std::size_t separatorOffset() const {
        const std::size_t letter = s_.source.scene.deliveredOffset;
        return letter >= 1 ? letter - 1 : 0;
    }

    static std::string commandName(std::uint8_t letter, bool levelOne) {
        std::string name = levelOne ? "|1" : "|";
        name.push_back(static_cast<char>(letter));
        return name;
    }

    void traceCommandStart(std::uint8_t letter, bool levelOne) {
        // Results of earlier device calls say nothing about this command.
        s_.gfx.graphresult();
        s_.source.fieldSkippedLineEnd = false;
        s_.trace->commandStarted(commandOffset_, commandName(letter, levelOne));
    }

    // A setting the graphics device refused, or a font it could not use,
    // is recorded in its result code; nothing else reads it.
    void traceCommandEnd() {
        const int result = s_.gfx.graphresult();
        if (result == bgi::grError)
            s_.trace->warning(TraceWarning::ParameterOutOfRange,
                              "a value the graphics device does not accept; the setting it "
                              "names stays as it was");
        else if (result == bgi::grFontNotFound || result == bgi::grInvalidFont ||
                 result == bgi::grInvalidFontNum || result == bgi::grNoFontMem)
            s_.trace->warning(TraceWarning::FontFallback,
                              "the font file is missing or unusable; the bitmap font 0 at size 1 "
                              "stands in");
        s_.trace->commandEnded();
    }

    void traceUnknownLetter(std::uint8_t letter, bool levelOne) {
        s_.trace->warningAt(commandOffset_, TraceWarning::UnknownCommand,
                            describeByte(letter) + " is no level-" + (levelOne ? "1" : "0") +
                                " command; it is shown as text");
    }

    void traceAbort(std::int16_t offendingByte) {
        const std::uint8_t b = lowByte(offendingByte);
        if (b == 0xFF)
            s_.trace->warning(TraceWarning::CommandCutShort,
                              "the end of the file came before the operands were complete");
        else if (s_.source.fieldSkippedLineEnd)
            s_.trace->warning(TraceWarning::CommandCutShort,
                              "a line end came before the operands were complete; the command "
                              "was abandoned at " +
                                  describeByte(b) + " on a later line");
        else
            s_.trace->warning(TraceWarning::BadOperand,
                              describeByte(b) +
                                  " where a base-36 digit was expected; the "
                                  "command was abandoned");
        s_.trace->commandEnded();
    }

    static std::string describeByte(std::uint8_t b) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string text = "byte 0x";
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 0xF]);
        if (b >= 0x20 && b < 0x7F) {
            text += " '";
            text.push_back(static_cast<char>(b));
            text += "'";
        }
        return text;
    }

    Session& s_;
    DispatcherState& d_;
    const CommandTables& tables_;
    std::int16_t current_ = 0;
    std::uint8_t introducer_ = kNoIntroducer;
    std::size_t commandOffset_ = 0;  // of the running command's '|', kept only while tracing
};

void startScene(Session& s, std::uintmax_t sceneBytes) {
    DispatcherState& d = s.dispatcher;
    d.pendingByte = 0;
    d.commandLine = false;
    d.atLineStart = true;
    s.pickListState = PickListStates::kNone;
    if (d.nestingDepth == 0) {
        d.nestedScenesRead = 0;
        d.nestedSceneBytesLeft = nestedSceneBytesAllowed(sceneBytes);
    }
}

void interpretOpenScene(Session& s) {
    OpenSceneGuard guard(s);
    const bool reachedEnd = SceneRun(s).interpret();
    if (reachedEnd && s.textCursorState == TextCursorState::kEnabled) toggleTextCursor(s);
}

}  // namespace

void runScene(Session& s) {
    startScene(s, s.files.fileSize(s.source.scenePath).value_or(0));
    if (!openScene(s)) return;
    // Only the file the loop shows comes over the line; a nested scene is
    // read from disk at once.
    if (s.dispatcher.nestingDepth == 0) startByteClock(s);
    interpretOpenScene(s);
}

void runLineScene(Session& s) {
    // A call has no size: its nested scenes get the least allowance.
    startScene(s, 0);
    if (!openLineScene(s)) return;
    interpretOpenScene(s);
}

}  // namespace vellox
