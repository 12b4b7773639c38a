// The teletype is driven by one transition table: for each parser state and
// each class of byte, the action to run and the state that follows. Each
// state is written as what it does with most bytes plus the byte classes
// that do otherwise. The actions are small functions; the table is the
// whole grammar.
//
// An escape sequence has the standard's shape: ESC [, parameter bytes
// 0x30-0x3F, intermediate bytes 0x20-0x2F, and a final byte 0x40-0x7E. A
// sequence the teletype does not act on (a private parameter byte, an
// intermediate byte, more parameters than it keeps, a final byte it does
// not know) is consumed whole and draws nothing. '!' ends a sequence as a
// final byte would: ESC[1! and ESC[2! switch the scene commands off and on.
#include "textwin/teletype.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_constants.h"
#include "scene/board_text.h"
#include "scene/trace_sink.h"
#include "session/session.h"
#include "textwin/text_window.h"
#include "textwin/wwiv_colours.h"

namespace vellox {

namespace {

constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kCtrlO = 0x0F;
constexpr std::uint8_t kTilde = 0x7E;

// ---- byte classes ---------------------------------------------------------

enum class ByteClass : std::uint8_t {
    Other,         // text; inside a sequence, a byte that cannot be part of one
    Zero,          // '0': a parameter digit, but no WWIV colour
    Digit,         // '1'..'9'
    Semicolon,     // parameter separator
    PrivateParam,  // ':' '<' '=' '>' '?': parameter bytes nothing here acts on
    Intermediate,  // 0x20..0x2F but '!'
    Bang,          // '!': the final byte of the command switch
    Bracket,       // '[' after ESC
    Final,         // 0x40..0x7E but '['
    Escape,
    CtrlC,
    FormFeed,
    CtrlO,
    Count,  // not a class: the number of them
};
constexpr std::size_t kByteClassCount = static_cast<std::size_t>(ByteClass::Count);
static_assert(kByteClassCount == 13, "a new byte class: see which states except it");

ByteClass classifyControl(std::uint8_t c) {
    switch (c) {
        case dos::kEscape:
            return ByteClass::Escape;
        case kCtrlC:
            return ByteClass::CtrlC;
        case kFormFeed:
            return ByteClass::FormFeed;
        case kCtrlO:
            return ByteClass::CtrlO;
        default:
            return ByteClass::Other;
    }
}

ByteClass classify(std::uint8_t c) {
    if (c == '0') return ByteClass::Zero;
    if (c >= '1' && c <= '9') return ByteClass::Digit;
    if (c == ';') return ByteClass::Semicolon;
    if (c >= 0x3A && c <= 0x3F) return ByteClass::PrivateParam;
    if (c == '!') return ByteClass::Bang;
    if (c >= 0x20 && c <= 0x2F) return ByteClass::Intermediate;
    if (c == '[') return ByteClass::Bracket;
    if (c >= 0x40 && c <= 0x7E) return ByteClass::Final;
    return classifyControl(c);
}

// ---- actions ----------------------------------------------------------------

enum class Action : std::uint8_t {
    None,
    Print,              // putTextChar of the byte
    EraseWindow,        // form feed
    WwivColour,         // Ctrl-C and a digit 1..9
    PrintCtrlCAndByte,  // Ctrl-C followed by anything else
    StartEscape,        // ESC: a sequence may begin
    PrintEscAndByte,    // ESC followed by anything but '[' or ESC
    SwallowInfo,        // a single Ctrl-O and the byte after it
    InfoCode,           // Ctrl-O Ctrl-O and a code byte
    StartSequence,      // '[' after ESC
    ParamDigit,         // a digit of the current parameter
    NextParam,          // ';'
    Ignore,             // a byte that makes the sequence one nothing acts on
    Keep,               // a byte of a sequence being ignored
    FinalByte,          // the end of a sequence: act on it, or not
    EndIgnored,         // the end of a sequence being ignored
    Abandon,            // ESC inside a sequence: it ends unfinished, a new one begins
    Cancel,             // a byte no sequence holds: the sequence ends, the byte is text
};

struct Transition {
    Action action;
    AnsiState next;
};

constexpr std::size_t kStateCount = static_cast<std::size_t>(AnsiState::InfoCode) + 1;
static_assert(kStateCount == 7, "a new parser state: give it its rules below");

using TransitionGrid = std::array<std::array<Transition, kByteClassCount>, kStateCount>;

// A byte class for which a state does something other than its default.
struct Exception {
    ByteClass byteClass;
    Transition transition;
};

// Builds the grid from each state's rules, given in the order of the states.
// A state left out or given twice, or a class excepted twice in one state,
// stops the compilation: the grid is built as a constant.
class GridBuilder {
  public:
    constexpr void state(AnsiState state, Transition otherwise,
                         std::initializer_list<Exception> exceptions) {
        const auto row = static_cast<std::size_t>(state);
        if (row != statesWritten_) throw "the states' rules are out of order or repeated";
        grid_[row].fill(otherwise);
        std::array<bool, kByteClassCount> excepted{};
        for (const Exception& e : exceptions) {
            const auto column = static_cast<std::size_t>(e.byteClass);
            if (excepted[column]) throw "a byte class is excepted twice in one state";
            excepted[column] = true;
            grid_[row][column] = e.transition;
        }
        ++statesWritten_;
    }

    constexpr TransitionGrid grid() const {
        if (statesWritten_ != kStateCount) throw "a state has no rules";
        return grid_;
    }

  private:
    TransitionGrid grid_{};
    std::size_t statesWritten_ = 0;
};

using S = AnsiState;
using A = Action;
using B = ByteClass;

// clang-format off
constexpr TransitionGrid kTransitions = [] {
    GridBuilder g;
    //      state              any other byte
    //          the byte classes that do otherwise
    g.state(S::Normal,         {A::Print, S::Normal}, {
        {B::Escape,       {A::StartEscape, S::Escape}},
        {B::CtrlC,        {A::None, S::WwivColour}},
        {B::FormFeed,     {A::EraseWindow, S::Normal}},
        {B::CtrlO,        {A::None, S::InfoFirst}},
    });
    g.state(S::Escape,         {A::PrintEscAndByte, S::Normal}, {
        {B::Bracket,      {A::StartSequence, S::Sequence}},
        {B::Escape,       {A::StartEscape, S::Escape}},
    });
    // Digits and ';' build the parameters; a final byte ends the sequence.
    g.state(S::Sequence,       {A::Cancel, S::Normal}, {
        {B::Zero,         {A::ParamDigit, S::Sequence}},
        {B::Digit,        {A::ParamDigit, S::Sequence}},
        {B::Semicolon,    {A::NextParam, S::Sequence}},
        {B::PrivateParam, {A::Ignore, S::IgnoreSequence}},
        {B::Intermediate, {A::Ignore, S::IgnoreSequence}},
        {B::Bang,         {A::FinalByte, S::Normal}},
        {B::Bracket,      {A::FinalByte, S::Normal}},
        {B::Final,        {A::FinalByte, S::Normal}},
        {B::Escape,       {A::Abandon, S::Escape}},
    });
    g.state(S::IgnoreSequence, {A::Cancel, S::Normal}, {
        {B::Zero,         {A::Keep, S::IgnoreSequence}},
        {B::Digit,        {A::Keep, S::IgnoreSequence}},
        {B::Semicolon,    {A::Keep, S::IgnoreSequence}},
        {B::PrivateParam, {A::Keep, S::IgnoreSequence}},
        {B::Intermediate, {A::Keep, S::IgnoreSequence}},
        {B::Bang,         {A::Keep, S::IgnoreSequence}},
        {B::Bracket,      {A::EndIgnored, S::Normal}},
        {B::Final,        {A::EndIgnored, S::Normal}},
        {B::Escape,       {A::Abandon, S::Escape}},
    });
    g.state(S::WwivColour,     {A::PrintCtrlCAndByte, S::Normal}, {
        {B::Digit,        {A::WwivColour, S::Normal}},
    });
    // A single Ctrl-O swallows the byte after it.
    g.state(S::InfoFirst,      {A::SwallowInfo, S::Normal}, {
        {B::CtrlO,        {A::None, S::InfoCode}},
    });
    g.state(S::InfoCode,       {A::InfoCode, S::Normal}, {});
    return g.grid();
}();
// clang-format on

// ---- tables -------------------------------------------------------------------

// ANSI colour numbers 0..7 (black, red, green, yellow, blue, magenta, cyan,
// white) as EGA colour indexes.
constexpr std::uint8_t kAnsiColourMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The information codes print placeholders for what a host system would
// fill in; the viewer has none of it. '!' pauses instead.
struct InfoCode {
    char code;
    std::string_view text;
};
constexpr char kPauseCode = '!';
constexpr InfoCode kInfoCodeTable[] = {
    {'%', "##:##:##"},       {'t', "##:##:##"},  {'&', "RIP"},
    {'/', "##/##/##"},       {'B', "##/##/##"},  {'L', "##/##/##"},
    {'f', "##/##/##"},       {'C', "City"},      {'J', "Area Name"},
    {'j', "Area Name"},      {'N', "User Name"}, {'P', "###-###-####"},
    {'p', "###-###-####"},   {'R', "Real Name"}, {'T', "ST"},
    {'Y', "BBS Name"},       {'a', "English"},   {'c', "Country"},
    {'s', "Street Address"},
};

std::optional<std::string_view> infoCodeText(std::uint8_t c) {
    for (const InfoCode& entry : kInfoCodeTable) {
        if (static_cast<std::uint8_t>(entry.code) == c) return entry.text;
    }
    return std::nullopt;
}

// ---- reports to the trace, made only while somebody traces ------------------

// A byte as a reader of the trace sees it: printable ones as themselves.
std::string byteName(std::uint8_t c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (c > 0x20 && c < 0x7F) return {'\'', static_cast<char>(c), '\''};
    return {'0', 'x', kHex[c >> 4], kHex[c & 0xF]};
}

// The sequence as received, its ESC written out.
std::string sequenceText(const AnsiParser& p) {
    std::string text;
    const std::size_t kept = std::min(p.sequenceLength, kAnsiSequenceKept);
    for (std::size_t i = 0; i < kept; ++i) {
        if (p.sequence[i] == dos::kEscape)
            text += "ESC";
        else
            text.push_back(static_cast<char>(p.sequence[i]));
    }
    if (p.sequenceLength > kept) text += "...";
    return text;
}

std::size_t offsetNow(const Session& s) {
    return s.source.scene.deliveredOffset;
}

void reportIgnored(Session& s, std::string_view why) {
    if (!s.trace) return;
    s.trace->warningAt(s.ansi.sequenceOffset, TraceWarning::AnsiIgnored,
                       sequenceText(s.ansi) + ": " + std::string(why));
}

// A sequence has ended, acted on or not.
void reportSaturation(Session& s) {
    if (!s.trace || !s.ansi.paramSaturated) return;
    s.trace->warningAt(s.ansi.sequenceOffset, TraceWarning::ParameterSaturated,
                       sequenceText(s.ansi) + ": a parameter over " +
                           std::to_string(kAnsiParamMax) + " counts as " +
                           std::to_string(kAnsiParamMax));
}

void reportCode(Session& s, TraceWarning kind, std::string_view code, std::string_view effect) {
    if (!s.trace) return;
    s.trace->warningAt(offsetNow(s), kind, std::string(code) + ": " + std::string(effect));
}

// ---- the sequence being read ----------------------------------------------------

void keepSequenceByte(AnsiParser& p, std::uint8_t c) {
    if (p.sequenceLength < kAnsiSequenceKept) p.sequence[p.sequenceLength] = c;
    ++p.sequenceLength;
}

void startEscape(Session& s) {
    AnsiParser& p = s.ansi;
    p.sequenceLength = 0;
    p.sequenceOffset = offsetNow(s);
    keepSequenceByte(p, dos::kEscape);
}

void startSequence(AnsiParser& p) {
    keepSequenceByte(p, '[');
    p.params.fill(0);
    p.paramCount = 1;
    p.paramSaturated = false;
    p.ignoredBecause = {};
}

void paramDigit(AnsiParser& p, std::uint8_t c) {
    std::int32_t& value = p.params[p.paramCount - 1];
    value = value * 10 + (c - '0');
    if (value > kAnsiParamMax) {
        value = kAnsiParamMax;
        p.paramSaturated = true;
    }
}

// From here on the sequence is consumed up to its final byte, for nothing.
void ignoreSequence(AnsiParser& p, std::string_view why) {
    p.state = AnsiState::IgnoreSequence;
    if (p.ignoredBecause.empty()) p.ignoredBecause = why;
}

void nextParam(AnsiParser& p) {
    if (p.paramCount == kAnsiParamsMax) {
        ignoreSequence(p, "more than four parameters");
        return;
    }
    ++p.paramCount;
}

std::string_view whyIgnored(std::uint8_t c) {
    return classify(c) == ByteClass::PrivateParam ? "a private parameter byte"
                                                  : "an intermediate byte";
}

// ---- acting on a sequence ---------------------------------------------------------

std::int16_t toInt16(long value) {
    return static_cast<std::int16_t>(value);
}

// Positions are 1-based and relative to the window; an empty or
// non-positive coordinate means the first row or column.
void ansiCursorPosition(Session& s, std::int32_t y, std::int32_t x) {
    TextWindow& w = s.textWindow;
    const long row = y > 0 ? y - 1 : 0;
    const long column = x > 0 ? x - 1 : 0;
    w.column = toInt16(std::min<long>(column, w.right - w.left));
    w.row = toInt16(std::min<long>(row, w.bottom - w.top));
}

void applyRendition(TextWindow& w, long v) {
    if (v == 0) {
        w.foreground = 7;
        w.background = 0;
    } else if (v == 1) {
        w.foreground |= 8;
    } else if (v == 5) {
        w.background |= 8;
    } else if (v == 7) {
        w.background = w.foreground;
        w.foreground = 0;
    } else if (v == 8) {
        w.foreground = w.background;
    } else if (v >= 30 && v <= 37) {
        w.foreground = toInt16(kAnsiColourMap[v - 30] | (w.foreground & 8));
    } else if (v >= 40 && v <= 47) {
        w.background = toInt16(kAnsiColourMap[v - 40] | (w.background & 8));
    }
}

// Applies every parameter, in order; an empty one resets the colours.
void ansiSelectRendition(Session& s) {
    for (std::size_t k = 0; k < s.ansi.paramCount; ++k)
        applyRendition(s.textWindow, s.ansi.params[k]);
}

// An empty, 0 or 1 parameter moves by one; a move goes at most as far as the
// window allows.
void moveCursor(Session& s, std::uint8_t direction) {
    TextWindow& w = s.textWindow;
    const long n = std::max<long>(s.ansi.params[0], 1);
    switch (direction) {
        case 'A':
            w.row = toInt16(std::max<long>(w.row - n, 0));
            break;
        case 'B':
            w.row = toInt16(std::min<long>(w.row + n, w.bottom - w.top));
            break;
        case 'C':
            w.column = toInt16(std::min<long>(w.column + n, w.right - w.left));
            break;
        default:
            w.column = toInt16(std::max<long>(w.column - n, 0));
            break;
    }
}

void eraseInLine(Session& s) {
    switch (s.ansi.params[0]) {
        case 1:
            eraseFromCursor(s, false, true);
            break;
        case 2:
            eraseFromCursor(s, true, true);
            eraseFromCursor(s, false, true);
            break;
        default:
            eraseFromCursor(s, true, true);
            break;
    }
}

void eraseInDisplay(Session& s) {
    switch (s.ansi.params[0]) {
        case 2:
            eraseTextWindow(s);
            break;
        case 1:
            eraseFromCursor(s, false, false);
            break;
        default:
            eraseFromCursor(s, true, false);
            break;
    }
}

// ESC[1! hands every following byte to the teletype, ESC[2! brings command
// processing back. ESC[! and ESC[0! ask a terminal for its RIPscrip
// version: a board answered sends its RIP screens. Reading files nobody
// asks, and they do nothing.
bool switchRipCommands(Session& s) {
    const std::int32_t which = s.ansi.params[0];
    if (which == 1) s.ansi.ripCommandsOff = true;
    if (which == 2) s.ansi.ripCommandsOff = false;
    if (which == 0) return sendToBoard(s, BoardText::Answer, kRipVersionAnswer);
    return which == 1 || which == 2;
}

// ESC[6n asks where the cursor is: row and column in the text window, from
// 1; ESC[5n asks whether the terminal is well, and it is.
bool answerDeviceStatus(Session& s) {
    const TextWindow& w = s.textWindow;
    switch (s.ansi.params[0]) {
        case 6:
            return sendToBoard(
                s, BoardText::Answer,
                "\x1b[" + std::to_string(w.row + 1) + ";" + std::to_string(w.column + 1) + "R");
        case 5:
            return sendToBoard(s, BoardText::Answer, "\x1b[0n");
        default:
            return false;
    }
}

// A sequence with one parameter (or none). False when nothing acts on it.
bool oneParameterSequence(Session& s, std::uint8_t c) {
    TextWindow& w = s.textWindow;
    AnsiParser& p = s.ansi;
    switch (c) {
        case 's':
            p.savedColumn = w.column;
            p.savedRow = w.row;
            return true;
        case 'u':
            w.column = p.savedColumn;
            w.row = p.savedRow;
            return true;
        case 'H':
        case 'f':
            ansiCursorPosition(s, p.params[0], 0);
            return true;
        case 'm':
            ansiSelectRendition(s);
            return true;
        case '!':
            return switchRipCommands(s);
        case 'n':
            return answerDeviceStatus(s);
        case 'c':
            return p.params[0] == 0 && sendToBoard(s, BoardText::Answer, kDeviceAttributesAnswer);
        case 'A':
        case 'B':
        case 'C':
        case 'D':
            moveCursor(s, c);
            return true;
        case 'K':
            eraseInLine(s);
            return true;
        case 'J':
            eraseInDisplay(s);
            return true;
        default:
            return false;
    }
}

// From two parameters on, only colours (and a position with exactly two)
// are acted on.
bool actOnSequence(Session& s, std::uint8_t c) {
    const AnsiParser& p = s.ansi;
    if (p.paramCount == 1) return oneParameterSequence(s, c);
    if (c == 'm') {
        ansiSelectRendition(s);
        return true;
    }
    if ((c == 'H' || c == 'f') && p.paramCount == 2) {
        ansiCursorPosition(s, p.params[0], p.params[1]);
        return true;
    }
    return false;
}

void finalByte(Session& s, std::uint8_t c) {
    keepSequenceByte(s.ansi, c);
    if (!actOnSequence(s, c))
        reportIgnored(
            s, "final byte " + byteName(c) + " with " + std::to_string(s.ansi.paramCount) +
                   (s.ansi.paramCount == 1 ? " parameter" : " parameters") + " is not acted on");
    reportSaturation(s);
}

void endIgnored(Session& s, std::uint8_t c) {
    keepSequenceByte(s.ansi, c);
    reportIgnored(s, s.ansi.ignoredBecause);
    reportSaturation(s);
}

// ---- the other actions ----------------------------------------------------------

void setWwivColour(Session& s, std::uint8_t digit) {
    const WwivColour& colour = kWwivColourTable[static_cast<std::size_t>(digit - '1')];
    s.textWindow.foreground = colour.foreground;
    s.textWindow.background = colour.background;
    reportCode(
        s, TraceWarning::WwivCode, "Ctrl-C " + byteName(digit),
        "colour " + std::to_string(colour.foreground) + " on " + std::to_string(colour.background));
}

// "[PAUSE]" stands until a key is pressed, then is blanked; the cursor ends
// where the code found it. In a call the keys are the board's, and Alt+X
// must hang up at once: the pause takes none and goes straight on.
void pauseForKey(Session& s) {
    TextWindow& w = s.textWindow;
    const std::int16_t column = w.column;
    const std::int16_t row = w.row;
    putTextString(s, "[PAUSE]");
    w.column = column;
    w.row = row;
    if (!s.line) (void)s.host.readKey(s.gfx);
    putTextString(s, "       ");
    w.column = column;
    w.row = row;
}

void printInfoCode(Session& s, std::uint8_t c) {
    const std::string code = "Ctrl-O Ctrl-O " + byteName(c);
    if (c == kPauseCode) {
        reportCode(s, TraceWarning::InformationCode, code, "a pause for a key");
        pauseForKey(s);
    } else if (const auto text = infoCodeText(c)) {
        reportCode(s, TraceWarning::InformationCode, code, "prints '" + std::string(*text) + "'");
        putTextString(s, *text);
    } else {
        reportCode(s, TraceWarning::InformationCode, code, "no such code: prints a tilde");
        putTextChar(s, kTilde);
    }
}

void teletypeByteIn(Session& s, AnsiState state, std::uint8_t c);

void runSequenceAction(Session& s, Action action, std::uint8_t c) {
    AnsiParser& p = s.ansi;
    switch (action) {
        case Action::StartSequence:
            startSequence(p);
            break;
        case Action::ParamDigit:
            keepSequenceByte(p, c);
            paramDigit(p, c);
            break;
        case Action::NextParam:
            keepSequenceByte(p, c);
            nextParam(p);
            break;
        case Action::Ignore:
            keepSequenceByte(p, c);
            ignoreSequence(p, whyIgnored(c));
            break;
        case Action::Keep:
            keepSequenceByte(p, c);
            break;
        case Action::FinalByte:
            finalByte(s, c);
            break;
        case Action::EndIgnored:
            endIgnored(s, c);
            break;
        case Action::Abandon:
            reportIgnored(s, "cut short by another ESC");
            startEscape(s);
            break;
        default:  // Cancel
            reportIgnored(s, "cut short by byte " + byteName(c) + ", which is text");
            teletypeByteIn(s, AnsiState::Normal, c);
            break;
    }
}

void runAction(Session& s, Action action, std::uint8_t c) {
    switch (action) {
        case Action::None:
            break;
        case Action::Print:
            putTextChar(s, c);
            break;
        case Action::EraseWindow:
            eraseTextWindow(s);
            break;
        case Action::WwivColour:
            setWwivColour(s, c);
            break;
        case Action::PrintCtrlCAndByte:
            putTextChar(s, kCtrlC);
            putTextChar(s, c);
            break;
        case Action::StartEscape:
            startEscape(s);
            break;
        case Action::PrintEscAndByte:
            putTextChar(s, dos::kEscape);
            putTextChar(s, c);
            break;
        case Action::SwallowInfo:
            reportCode(s, TraceWarning::InformationCode, "Ctrl-O " + byteName(c),
                       "both bytes dropped");
            break;
        case Action::InfoCode:
            printInfoCode(s, c);
            break;
        default:
            runSequenceAction(s, action, c);
            break;
    }
}

void teletypeByteIn(Session& s, AnsiState state, std::uint8_t c) {
    const Transition& t =
        kTransitions[static_cast<std::size_t>(state)][static_cast<std::size_t>(classify(c))];
    // The next state is taken before the action so that an action that reads
    // the parser sees the sequence as ended, and may send it on elsewhere.
    s.ansi.state = t.next;
    runAction(s, t.action, c);
}

}  // namespace

void teletypeByte(Session& s, std::uint8_t c) {
    teletypeByteIn(s, s.ansi.state, c);
}

}  // namespace vellox
