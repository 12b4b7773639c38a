// The teletype is driven by one transition table: for each parser state and
// each class of byte, the action to run and the state that follows. Each
// state is written as what it does with most bytes plus the byte classes
// that do otherwise. The actions are small functions; the table is the
// whole grammar.
#include "textwin/teletype.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "platform/dos/dos_constants.h"
#include "session/session.h"
#include "textwin/text_window.h"

namespace vellox {

namespace {

constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kCtrlO = 0x0F;
constexpr std::uint8_t kTilde = 0x7E;

// ---- byte classes ---------------------------------------------------------

enum class ByteClass : std::uint8_t {
    Other,
    Zero,       // '0': a parameter digit, but no WWIV colour
    Digit,      // '1'..'9'
    Semicolon,  // parameter separator
    Bracket,    // '[' after ESC
    LetterM,    // select graphic rendition
    LetterHf,   // 'H' or 'f': cursor position
    Escape,
    CtrlC,
    FormFeed,
    CtrlO,
    Count,  // not a class: the number of them
};
constexpr std::size_t kByteClassCount = static_cast<std::size_t>(ByteClass::Count);
static_assert(kByteClassCount == 11, "a new byte class: see which states except it");

ByteClass classify(std::uint8_t c) {
    switch (c) {
        case '0':
            return ByteClass::Zero;
        case ';':
            return ByteClass::Semicolon;
        case '[':
            return ByteClass::Bracket;
        case 'm':
            return ByteClass::LetterM;
        case 'H':
        case 'f':
            return ByteClass::LetterHf;
        case dos::kEscape:
            return ByteClass::Escape;
        case kCtrlC:
            return ByteClass::CtrlC;
        case kFormFeed:
            return ByteClass::FormFeed;
        case kCtrlO:
            return ByteClass::CtrlO;
        default:
            return (c >= '1' && c <= '9') ? ByteClass::Digit : ByteClass::Other;
    }
}

// ---- actions ----------------------------------------------------------------

enum class Action : std::uint8_t {
    None,
    Print,              // putTextChar of the byte
    EraseWindow,        // form feed
    WwivColour,         // Ctrl-C and a digit 1..9
    PrintCtrlCAndByte,  // Ctrl-C followed by anything else
    PrintEscAndByte,    // ESC followed by anything but '[' or ESC
    InfoCode,           // Ctrl-O Ctrl-O and a code byte
    CollectParam,       // ';' in Param1..Param3
    Rendition,          // 'm' in Param2..Param4
    CursorPosition,     // 'H' or 'f' in Param2
    FinalByte,          // the final byte of a sequence with at most one parameter
};

struct Transition {
    Action action;
    AnsiState next;
};

constexpr std::size_t kStateCount = static_cast<std::size_t>(AnsiState::InfoCode) + 1;
static_assert(kStateCount == 9, "a new parser state: give it its rules below");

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
    //      state          any other byte
    //          the byte classes that do otherwise
    g.state(S::Normal,     {A::Print, S::Normal}, {
        {B::Escape,    {A::None, S::Escape}},
        {B::CtrlC,     {A::None, S::WwivColour}},
        {B::FormFeed,  {A::EraseWindow, S::Normal}},
        {B::CtrlO,     {A::None, S::InfoFirst}},
    });
    g.state(S::Escape,     {A::PrintEscAndByte, S::Normal}, {
        {B::Bracket,   {A::None, S::Param1}},
        {B::Escape,    {A::None, S::Escape}},
    });
    // A sequence with at most one parameter ends at any byte but a digit.
    g.state(S::Param1,     {A::FinalByte, S::Normal}, {
        {B::Zero,      {A::None, S::Param1}},
        {B::Digit,     {A::None, S::Param1}},
        {B::Semicolon, {A::CollectParam, S::Param2}},
        {B::Escape,    {A::None, S::Escape}},
    });
    // From two parameters on, only 'm' (and 'H' or 'f' after exactly two)
    // does anything; any other byte drops the sequence.
    g.state(S::Param2,     {A::None, S::Normal}, {
        {B::Zero,      {A::None, S::Param2}},
        {B::Digit,     {A::None, S::Param2}},
        {B::Semicolon, {A::CollectParam, S::Param3}},
        {B::LetterM,   {A::Rendition, S::Normal}},
        {B::LetterHf,  {A::CursorPosition, S::Normal}},
        {B::Escape,    {A::None, S::Escape}},
    });
    g.state(S::Param3,     {A::None, S::Normal}, {
        {B::Zero,      {A::None, S::Param3}},
        {B::Digit,     {A::None, S::Param3}},
        {B::Semicolon, {A::CollectParam, S::Param4}},
        {B::LetterM,   {A::Rendition, S::Normal}},
        {B::Escape,    {A::None, S::Escape}},
    });
    // A fifth parameter ends the sequence at its ';'.
    g.state(S::Param4,     {A::None, S::Normal}, {
        {B::Zero,      {A::None, S::Param4}},
        {B::Digit,     {A::None, S::Param4}},
        {B::LetterM,   {A::Rendition, S::Normal}},
        {B::Escape,    {A::None, S::Escape}},
    });
    g.state(S::WwivColour, {A::PrintCtrlCAndByte, S::Normal}, {
        {B::Digit,     {A::WwivColour, S::Normal}},
    });
    // A single Ctrl-O swallows the byte after it.
    g.state(S::InfoFirst,  {A::None, S::Normal}, {
        {B::CtrlO,     {A::None, S::InfoCode}},
    });
    g.state(S::InfoCode,   {A::InfoCode, S::Normal}, {});
    return g.grid();
}();
// clang-format on

// ---- tables -------------------------------------------------------------------

// ANSI colour numbers 0..7 (black, red, green, yellow, blue, magenta, cyan,
// white) as EGA colour indexes.
constexpr std::uint8_t kAnsiColourMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct WwivColour {
    std::uint8_t foreground;
    std::uint8_t background;
};
// Indexed by the digit after Ctrl-C less '1'.
constexpr WwivColour kWwivColourTable[9] = {
    {11, 0}, {14, 0}, {5, 0}, {15, 1}, {2, 0}, {12, 0}, {9, 0}, {6, 0}, {3, 0},
};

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

// ---- parameters ---------------------------------------------------------------

bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

using ParamText = std::array<char, 3>;

// A parameter is the up to two digits received just before its ';' or final
// byte, so longer numbers keep their last two digits.
ParamText lastTwoDigits(const AnsiParser& p) {
    ParamText text{};
    std::size_t n = 0;
    if (isDigit(p.byteBefore)) text[n++] = static_cast<char>(p.byteBefore);
    if (isDigit(p.lastByte)) text[n++] = static_cast<char>(p.lastByte);
    text[n] = '\0';
    return text;
}

void collectAnsiParam(Session& s, int k) {
    s.ansi.params[k] = lastTwoDigits(s.ansi);
}

long paramNumber(const ParamText& text) {
    return std::atol(text.data());
}

std::int16_t toInt16(long value) {
    return static_cast<std::int16_t>(value);
}

// Positions are 1-based and relative to the window; an absent or
// non-positive coordinate means the first row or column.
void ansiCursorPosition(Session& s, const ParamText* rowText, const ParamText* columnText) {
    const long y = rowText ? paramNumber(*rowText) : -1;
    const long x = columnText ? paramNumber(*columnText) : -1;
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

// Applies the first `count` collected parameters, in order.
void ansiSelectRendition(Session& s, int count) {
    for (int k = 0; k < count; ++k)
        applyRendition(s.textWindow, paramNumber(s.ansi.params[k]));
}

// ---- final bytes of a one-parameter sequence --------------------------------------

// An absent, empty, 0 or 1 parameter moves by one.
long moveDistance(const AnsiParser& p) {
    const long n = paramNumber(lastTwoDigits(p));
    return n > 1 ? n : 1;
}

void moveCursor(Session& s, std::uint8_t direction) {
    TextWindow& w = s.textWindow;
    const long n = moveDistance(s.ansi);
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
        case 'D':
            w.column = toInt16(std::max<long>(w.column - n, 0));
            break;
        default:
            break;
    }
}

// The erase selections look only at the digit just before the final byte.
void eraseInLine(Session& s) {
    switch (s.ansi.lastByte) {
        case '1':
            eraseFromCursor(s, false, true);
            break;
        case '2':
            eraseFromCursor(s, true, true);
            eraseFromCursor(s, false, true);
            break;
        default:
            eraseFromCursor(s, true, true);
            break;
    }
}

void eraseInDisplay(Session& s) {
    switch (s.ansi.lastByte) {
        case '2':
            eraseTextWindow(s);
            break;
        case '1':
            eraseFromCursor(s, false, false);
            break;
        default:
            eraseFromCursor(s, true, false);
            break;
    }
}

// ESC[1! hands every following byte to the teletype, ESC[2! brings command
// processing back; any other digit before '!' does nothing.
void switchRipCommands(Session& s) {
    if (s.ansi.lastByte == '1') s.ansi.ripCommandsOff = true;
    if (s.ansi.lastByte == '2') s.ansi.ripCommandsOff = false;
}

void finalByte(Session& s, std::uint8_t c) {
    TextWindow& w = s.textWindow;
    AnsiParser& p = s.ansi;
    switch (c) {
        case 's':
            p.savedColumn = w.column;
            p.savedRow = w.row;
            break;
        case 'u':
            w.column = p.savedColumn;
            w.row = p.savedRow;
            break;
        case 'H':
        case 'f':
            collectAnsiParam(s, 0);
            ansiCursorPosition(s, &p.params[0], nullptr);
            break;
        case 'm':
            collectAnsiParam(s, 0);
            ansiSelectRendition(s, 1);
            break;
        case '!':
            switchRipCommands(s);
            break;
        case 'A':
        case 'B':
        case 'C':
        case 'D':
            moveCursor(s, c);
            break;
        case 'K':
            eraseInLine(s);
            break;
        case 'J':
            eraseInDisplay(s);
            break;
        default:
            break;  // an unknown final byte ends the sequence silently
    }
}

// ---- the other actions ----------------------------------------------------------

void setWwivColour(Session& s, std::uint8_t digit) {
    const WwivColour& colour = kWwivColourTable[digit - '1'];
    s.textWindow.foreground = colour.foreground;
    s.textWindow.background = colour.background;
}

// "[PAUSE]" stands until a key is pressed, then is blanked; the cursor ends
// where the code found it.
void pauseForKey(Session& s) {
    TextWindow& w = s.textWindow;
    const std::int16_t column = w.column;
    const std::int16_t row = w.row;
    putTextString(s, "[PAUSE]");
    w.column = column;
    w.row = row;
    (void)s.host.readKey(s.gfx);
    putTextString(s, "       ");
    w.column = column;
    w.row = row;
}

void printInfoCode(Session& s, std::uint8_t c) {
    if (c == kPauseCode) {
        pauseForKey(s);
    } else if (const auto text = infoCodeText(c)) {
        putTextString(s, *text);
    } else {
        putTextChar(s, kTilde);
    }
}

// The number of parameters a sequence has once its ';' or final byte has
// been seen in the given state.
int paramIndex(AnsiState state) {
    return static_cast<int>(state) - static_cast<int>(AnsiState::Param1);
}

void runAction(Session& s, Action action, AnsiState state, std::uint8_t c) {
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
        case Action::PrintEscAndByte:
            putTextChar(s, dos::kEscape);
            putTextChar(s, c);
            break;
        case Action::InfoCode:
            printInfoCode(s, c);
            break;
        case Action::CollectParam:
            collectAnsiParam(s, paramIndex(state));
            break;
        case Action::Rendition:
            collectAnsiParam(s, paramIndex(state));
            ansiSelectRendition(s, paramIndex(state) + 1);
            break;
        case Action::CursorPosition:
            collectAnsiParam(s, 1);
            ansiCursorPosition(s, &s.ansi.params[0], &s.ansi.params[1]);
            break;
        case Action::FinalByte:
            finalByte(s, c);
            break;
    }
}

}  // namespace

void teletypeByte(Session& s, std::uint8_t c) {
    AnsiParser& p = s.ansi;
    const AnsiState state = p.state;
    const Transition& t =
        kTransitions[static_cast<std::size_t>(state)][static_cast<std::size_t>(classify(c))];
    // The next state is taken before the action so that an action that reads
    // the parser sees the sequence as ended.
    p.state = t.next;
    runAction(s, t.action, state, c);
    p.byteBefore = p.lastByte;
    p.lastByte = c;
}

}  // namespace vellox
