#include "interp/dispatcher.h"

#include "interp/command_table.h"
#include "interp/read_scene.h"
#include "platform/dos/dos_constants.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "session/session.h"
#include "textwin/teletype.h"
#include "textwin/text_window.h"

namespace vellox {

namespace {

// The host is given a turn (screen refresh, mouse events) after this many
// scene bytes, always between two bytes so that no event lands inside a
// command.
constexpr std::uint32_t kBytesPerPump = 256;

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
    explicit OpenSceneGuard(Session& s) : s_(s) { ++s_.dispatcher.nestingDepth; }
    ~OpenSceneGuard() {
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
            if (s_.bytesSincePump >= kBytesPerPump) pumpHost(s_);
            if (d_.pendingByte != 0)
                d_.pendingByte = 0;  // the current byte already holds it
            else
                current_ = nextSceneByte(s_);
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
        const CommandEntry* entry = tables_.levelZero.find(letter);
        if (entry && entry->then == Then::LevelOne) {
            current_ = nextSceneByte(s_);
            letter = lowByte(current_);
            entry = tables_.levelOne.find(letter);
            if (!entry) show('1');
        }
        if (!entry) {
            d_.expectCommand = false;
            ordinaryByte(letter);
            return;
        }
        runCommand(*entry);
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

    Session& s_;
    DispatcherState& d_;
    const CommandTables& tables_;
    std::int16_t current_ = 0;
    std::uint8_t introducer_ = kNoIntroducer;
};

}  // namespace

void runScene(Session& s) {
    DispatcherState& d = s.dispatcher;
    d.pendingByte = 0;
    d.commandLine = false;
    d.atLineStart = true;
    s.pickListState = PickListStates::kNone;
    if (d.nestingDepth == 0) {
        d.nestedScenesRead = 0;
        d.nestedSceneBytesLeft =
            nestedSceneBytesAllowed(s.files.fileSize(s.source.scenePath).value_or(0));
    }
    if (!openScene(s)) return;

    OpenSceneGuard guard(s);
    const bool reachedEnd = SceneRun(s).interpret();
    if (reachedEnd && s.textCursorState == TextCursorState::kEnabled) toggleTextCursor(s);
}

}  // namespace vellox
