/*
 * Turns a stream of ANSI art bytes into a canvas of cells. Runs of glyphs in Ground go straight to
 * printRun; any other byte is classed by kClassOf, looked up in kTable with the current state, and
 * handed to perform, which collects parameters or calls the handler of a final byte. Handlers move
 * the cursor, erase, or change the pen. updateTemplate turns the pen into the ready-made cell that
 * printing copies, so it has to run after a pen change and before the next cell is written. A
 * Reader serves one run, since run moves its canvas out.
 */
#include "art/ansi_reader.h"

#include <algorithm>
#include <array>

namespace vellox::art {

namespace {

// ---- the state table --------------------------------------------------------

enum class State : std::uint8_t {
    Ground,
    Escape,              // after ESC
    EscapeIntermediate,  // ESC and intermediate bytes: waiting for the final byte
    CsiEntry,            // after ESC [
    CsiParam,            // in the parameters
    CsiIntermediate,     // after an intermediate byte
    CsiIgnore,           // a malformed sequence, consumed up to its final byte
};
constexpr int kStates = 7;

// The order matters: isGlyph takes Other and everything from Intermediate on as glyphs, so a new
// control class belongs between the two. Other must stay first, as the zero value that makeClasses
// leaves in bytes it does not set.
enum class ByteClass : std::uint8_t {
    Other,  // C0 codes that are glyphs, 0x7F, and 0x80-0xFF
    CarriageReturn,
    LineFeed,
    Tab,
    Escape,
    EndOfFile,     // Ctrl-Z
    Intermediate,  // 0x20-0x2F
    Digit,         // 0x30-0x39
    Separator,     // ':' ';'
    Private,       // '<' '=' '>' '?'
    Final,         // 0x40-0x7E but '['
    OpenBracket,   // '[': after ESC it opens a control sequence, elsewhere a final byte
};
constexpr int kClasses = 12;

// Bytes drawn when no sequence is open.
constexpr bool isGlyph(ByteClass c) {
    return c == ByteClass::Other || c >= ByteClass::Intermediate;
}

enum class Action : std::uint8_t {
    None,
    Print,
    CarriageReturn,
    LineFeed,
    Tab,
    End,
    StartSequence,  // a CSI begins: parameters cleared
    Digit,
    Separator,
    MarkIgnored,     // a private marker or an intermediate byte: done, does nothing
    Dispatch,        // a CSI's final byte
    EscapeDispatch,  // ESC and a final byte
    Reprocess,       // the sequence ends undone; the byte is read in Ground
};

struct Transition {
    Action action;
    State next;
};

// The order counts: the range 0x40-0x7E covers '[' too, so its own class is written after that
// loop. Bytes left alone, such as 0x01 or 0xB0, keep Other.
constexpr std::array<ByteClass, 256> makeClasses() {
    std::array<ByteClass, 256> classes{};
    for (int b = 0x20; b <= 0x2F; ++b)
        classes[b] = ByteClass::Intermediate;
    for (int b = 0x30; b <= 0x39; ++b)
        classes[b] = ByteClass::Digit;
    classes[':'] = classes[';'] = ByteClass::Separator;
    for (int b = 0x3C; b <= 0x3F; ++b)
        classes[b] = ByteClass::Private;
    for (int b = 0x40; b <= 0x7E; ++b)
        classes[b] = ByteClass::Final;
    classes['['] = ByteClass::OpenBracket;
    classes['\r'] = ByteClass::CarriageReturn;
    classes['\n'] = ByteClass::LineFeed;
    classes['\t'] = ByteClass::Tab;
    classes[0x1B] = ByteClass::Escape;
    classes[0x1A] = ByteClass::EndOfFile;
    return classes;
}
constexpr std::array<ByteClass, 256> kClassOf = makeClasses();

// What every state does with the controls that act everywhere.
constexpr void setCommon(std::array<Transition, kClasses>& row, bool inSequence) {
    // The byte is not lost: run does not step past it on Reprocess, and Ground's own row holds no
    // Reprocess, so the second reading moves on.
    const Transition reprocess{Action::Reprocess, State::Ground};
    row[static_cast<int>(ByteClass::Other)] =
        inSequence ? reprocess : Transition{Action::Print, State::Ground};
    row[static_cast<int>(ByteClass::CarriageReturn)] =
        inSequence ? reprocess : Transition{Action::CarriageReturn, State::Ground};
    row[static_cast<int>(ByteClass::LineFeed)] =
        inSequence ? reprocess : Transition{Action::LineFeed, State::Ground};
    row[static_cast<int>(ByteClass::Tab)] =
        inSequence ? reprocess : Transition{Action::Tab, State::Ground};
    // An ESC inside a sequence drops that sequence and opens a new one: in ESC [ 3 ESC [ 1 m only
    // the second takes effect.
    row[static_cast<int>(ByteClass::Escape)] = {Action::None, State::Escape};
    row[static_cast<int>(ByteClass::EndOfFile)] = {Action::End, State::Ground};
}

// Each state's row is filled for all classes: setCommon writes the first six, the lines after it
// the other six. A cell forgotten here would be {None, Ground} and silently swallow its byte.
constexpr std::array<std::array<Transition, kClasses>, kStates> makeTable() {
    std::array<std::array<Transition, kClasses>, kStates> table{};
    auto at = [&table](State state, ByteClass c) -> Transition& {
        return table[static_cast<int>(state)][static_cast<int>(c)];
    };
    const Transition print{Action::Print, State::Ground};
    // Print is the fast path's (Reader::printRun) in Ground; the table
    // says the same for completeness.
    setCommon(table[static_cast<int>(State::Ground)], false);
    for (ByteClass c : {ByteClass::Intermediate, ByteClass::Digit, ByteClass::Separator,
                        ByteClass::Private, ByteClass::Final, ByteClass::OpenBracket})
        at(State::Ground, c) = print;

    setCommon(table[static_cast<int>(State::Escape)], true);
    at(State::Escape, ByteClass::Intermediate) = {Action::None, State::EscapeIntermediate};
    for (ByteClass c :
         {ByteClass::Digit, ByteClass::Separator, ByteClass::Private, ByteClass::Final})
        at(State::Escape, c) = {Action::EscapeDispatch, State::Ground};
    at(State::Escape, ByteClass::OpenBracket) = {Action::StartSequence, State::CsiEntry};

    setCommon(table[static_cast<int>(State::EscapeIntermediate)], true);
    at(State::EscapeIntermediate, ByteClass::Intermediate) = {Action::None,
                                                              State::EscapeIntermediate};
    // Such sequences, ESC ( B for one, are consumed without effect, so that their final byte is
    // not drawn as a letter.
    for (ByteClass c : {ByteClass::Digit, ByteClass::Separator, ByteClass::Private,
                        ByteClass::Final, ByteClass::OpenBracket})
        at(State::EscapeIntermediate, c) = {Action::None, State::Ground};

    for (State s : {State::CsiEntry, State::CsiParam}) {
        setCommon(table[static_cast<int>(s)], true);
        at(s, ByteClass::Digit) = {Action::Digit, State::CsiParam};
        at(s, ByteClass::Separator) = {Action::Separator, State::CsiParam};
        at(s, ByteClass::Intermediate) = {Action::MarkIgnored, State::CsiIntermediate};
        at(s, ByteClass::Final) = {Action::Dispatch, State::Ground};
        at(s, ByteClass::OpenBracket) = {Action::Dispatch, State::Ground};
    }
    // A marker is well formed only right after ESC [. There the digits behind it are still read,
    // so that ESC[?7h is consumed up to its h; a marker after a parameter byte spoils the sequence
    // and sends it to CsiIgnore.
    at(State::CsiEntry, ByteClass::Private) = {Action::MarkIgnored, State::CsiParam};
    at(State::CsiParam, ByteClass::Private) = {Action::None, State::CsiIgnore};

    setCommon(table[static_cast<int>(State::CsiIntermediate)], true);
    at(State::CsiIntermediate, ByteClass::Intermediate) = {Action::None, State::CsiIntermediate};
    for (ByteClass c : {ByteClass::Digit, ByteClass::Separator, ByteClass::Private})
        at(State::CsiIntermediate, c) = {Action::None, State::CsiIgnore};
    // This state is entered through MarkIgnored, so ignored_ is set and the Dispatch has no
    // effect.
    at(State::CsiIntermediate, ByteClass::Final) = {Action::Dispatch, State::Ground};
    at(State::CsiIntermediate, ByteClass::OpenBracket) = {Action::Dispatch, State::Ground};

    setCommon(table[static_cast<int>(State::CsiIgnore)], true);
    for (ByteClass c :
         {ByteClass::Intermediate, ByteClass::Digit, ByteClass::Separator, ByteClass::Private})
        at(State::CsiIgnore, c) = {Action::None, State::CsiIgnore};
    at(State::CsiIgnore, ByteClass::Final) = {Action::None, State::Ground};
    at(State::CsiIgnore, ByteClass::OpenBracket) = {Action::None, State::Ground};
    return table;
}
constexpr auto kTable = makeTable();

// ---- the pen and the cursor -------------------------------------------------

struct Pen {
    Colour foreground = Colour::indexed(7);
    Colour background = Colour::indexed(0);
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool conceal = false;
};

// SGR's colour numbers (red, green, blue in bits 0-2) as VGA attribute
// colours (blue, green, red).
constexpr std::array<int, 8> kVgaOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// Takes n from 0 to 7. SGR 31 arrives as 1 and gives palette index 4; SGR 91 adds 8 and gives 12.
Colour ansiColour(int n, bool bright) {
    return Colour::indexed(kVgaOfAnsi[static_cast<std::size_t>(n)] + (bright ? 8 : 0));
}

// Size of params_. perform lets count_ reach one more than this, as the mark that further digits
// are to be dropped.
constexpr std::size_t kMaxParams = 32;
// Clamping at every digit keeps the sum in range: the largest step, 65535 * 10 + 9 = 655359, still
// fits an int.
constexpr int kMaxParamValue = 65535;

class Reader {
  public:
    explicit Reader(const AnsiOptions& options)
        : canvas_(options.columns), ice_(options.iceColours) {
        // The first glyph may come before any SGR, so the template has to hold the default pen
        // from the start.
        updateTemplate();
    }

    Canvas run(std::span<const std::uint8_t> content);

  private:
    // Writes the glyphs of `bytes` from `at` on while they are glyphs;
    // returns where it stopped.
    std::size_t printRun(std::span<const std::uint8_t> bytes, std::size_t at);
    void put(std::uint8_t glyph);
    void perform(Action action, std::uint8_t byte);
    void dispatch(std::uint8_t final);
    void escapeDispatch(std::uint8_t final);
    void selectGraphicRendition();
    std::size_t extendedColour(std::size_t at, bool foreground);
    void trueColour();
    void eraseDisplay(int mode);
    void eraseLine(int mode);
    void erase(int column, int row, int count);
    void updateTemplate();
    void noteWritten();

    // An absent, empty or zero parameter gives the fallback, so ESC[A and ESC[0A both move up one
    // row. Where 0 has a meaning of its own, rawParam is used.
    int param(std::size_t i, int fallback) const {
        return i < count_ && params_[i] != 0 ? params_[i] : fallback;
    }
    int rawParam(std::size_t i) const { return i < count_ ? params_[i] : 0; }

    Canvas canvas_;
    bool ice_;
    Pen pen_;
    Cell template_;
    // Between bytes column_ lies from 0 to the last column, since printing wraps at once and the
    // moves clamp. printRun counts on that to have room for at least one cell.
    int column_ = 0;
    int row_ = 0;
    // One slot serves both pairs of save and restore sequences. A restore without a save goes to
    // the top left.
    int savedColumn_ = 0;
    int savedRow_ = 0;
    State state_ = State::Ground;
    bool ignored_ = false;
    bool ended_ = false;
    std::array<int, kMaxParams> params_{};
    std::size_t count_ = 0;  // parameters seen so far (the one being read included)
};

void Reader::updateTemplate() {
    // The order of the steps counts: swapping comes first, so that bold brightens the colour that
    // ends up in front. Bold and reverse on the default pen give index 8 on index 7.
    Colour foreground = pen_.foreground;
    Colour background = pen_.background;
    if (pen_.reverse) std::swap(foreground, background);
    // Bold and (with iCE colours) blink pick the bright half of the palette,
    // as the attribute byte's intensity bits did.
    if (pen_.bold && !foreground.isRgb() && foreground.index() < 8)
        foreground = Colour::indexed(foreground.index() + 8);
    template_.flags = 0;
    if (pen_.blink && ice_) {
        if (!background.isRgb() && background.index() < 8)
            background = Colour::indexed(background.index() + 8);
    } else if (pen_.blink) {
        template_.flags = Cell::kBlink;
    }
    // Done last, so that the glyph vanishes into the background even after reverse or iCE blink
    // changed it.
    if (pen_.conceal) foreground = background;
    template_.foreground = foreground;
    template_.background = background;
}

// What the canvas learns from a cell written with the current pen: whether
// the picture needs true colour, whether anything blinks.
void Reader::noteWritten() {
    if (template_.foreground.isRgb() || template_.background.isRgb()) canvas_.noteTrueColour();
    if (template_.flags & Cell::kBlink) canvas_.noteBlink();
}

void Reader::put(std::uint8_t glyph) {
    noteWritten();
    if (Cell* cell = canvas_.write(column_, row_)) {
        *cell = template_;
        cell->glyph = glyph;
    }
    if (++column_ == canvas_.columns()) {
        column_ = 0;
        ++row_;
    }
}

std::size_t Reader::printRun(std::span<const std::uint8_t> bytes, std::size_t at) {
    const std::size_t size = bytes.size();
    // Once is enough for the whole run: no byte in it can change the pen.
    noteWritten();
    while (at < size && isGlyph(kClassOf[bytes[at]])) {
        // The rest of the row, written without a bound check per cell.
        Cell* cell = canvas_.write(column_, row_);
        const int room = canvas_.columns() - column_;
        int n = 0;
        while (n < room && at < size && isGlyph(kClassOf[bytes[at]])) {
            // Without a cell to write to, the bytes are still consumed and the cursor still moves.
            if (cell) {
                cell[n] = template_;
                cell[n].glyph = bytes[at];
            }
            ++n;
            ++at;
        }
        column_ += n;
        if (column_ == canvas_.columns()) {
            column_ = 0;
            ++row_;
        }
        // A row left unfilled means a control byte or the end of the content; a filled one means
        // there may be more. In 80 columns, 100 glyphs from column 70 are written as 10, 80 and
        // 10.
        if (n < room) break;
    }
    return at;
}

Canvas Reader::run(std::span<const std::uint8_t> content) {
    std::size_t at = 0;
    while (at < content.size() && !ended_) {
        if (state_ == State::Ground && isGlyph(kClassOf[content[at]])) {
            at = printRun(content, at);
            continue;
        }
        const std::uint8_t byte = content[at];
        const Transition t = kTable[static_cast<int>(state_)][static_cast<int>(kClassOf[byte])];
        state_ = t.next;
        // The position stays put. In ESC [ 3 CR the CR ends the sequence and is then carried out
        // as a carriage return.
        if (t.action == Action::Reprocess) continue;  // read again in Ground
        perform(t.action, byte);
        ++at;
    }
    return std::move(canvas_);
}

void Reader::perform(Action action, std::uint8_t byte) {
    switch (action) {
        case Action::None:
        case Action::Reprocess:
            break;
        case Action::Print:
            put(byte);
            break;
        case Action::CarriageReturn:
            column_ = 0;
            break;
        case Action::LineFeed:
            column_ = 0;
            // The clamp is maxRows(), not maxRows() - 1: rows count from 0, so the cursor may rest
            // one past the last line instead of overwriting it.
            row_ = std::min(row_ + 1, canvas_.maxRows());
            break;
        case Action::Tab:
            // From columns 0 to 7 the next stop is 8. In 80 columns a tab from 75 would reach 80
            // and is held at 79, so a tab does not wrap.
            column_ = std::min((column_ / 8 + 1) * 8, canvas_.columns() - 1);
            break;
        case Action::End:
            ended_ = true;
            break;
        case Action::StartSequence:
            // Clearing the first slot is enough; Separator clears each later one as it opens it.
            ignored_ = false;
            count_ = 0;
            params_[0] = 0;
            break;
        case Action::Digit:
            if (count_ == 0) count_ = 1;
            if (count_ <= kMaxParams)
                params_[count_ - 1] =
                    std::min(params_[count_ - 1] * 10 + (byte - '0'), kMaxParamValue);
            break;
        case Action::Separator:
            // A leading separator means an empty first parameter: ESC[;5H gives 0 and 5, that is
            // row 0, column 4.
            if (count_ == 0) count_ = 1;
            if (count_ < kMaxParams) params_[count_] = 0;
            // Parameters past the bound are dropped.
            if (count_ <= kMaxParams) ++count_;
            break;
        case Action::MarkIgnored:
            ignored_ = true;
            break;
        case Action::Dispatch:
            // count_ may be one past the array here, and the handlers index params_ by it.
            count_ = std::min(count_, kMaxParams);
            if (!ignored_) dispatch(byte);
            break;
        case Action::EscapeDispatch:
            escapeDispatch(byte);
            break;
    }
}

void Reader::dispatch(std::uint8_t final) {
    const int last = canvas_.columns() - 1;
    switch (final) {
        case 'A':
            row_ = std::max(row_ - param(0, 1), 0);
            break;
        case 'B':
            row_ = std::min(row_ + param(0, 1), canvas_.maxRows());
            break;
        case 'C':
            column_ = std::min(column_ + param(0, 1), last);
            break;
        case 'D':
            column_ = std::max(column_ - param(0, 1), 0);
            break;
        case 'E':
            row_ = std::min(row_ + param(0, 1), canvas_.maxRows());
            column_ = 0;
            break;
        case 'F':
            row_ = std::max(row_ - param(0, 1), 0);
            column_ = 0;
            break;
        case 'G':
            // Positions count from 1 in the sequence and from 0 here. param turns 0 into 1, so the
            // result is never negative.
            column_ = std::min(param(0, 1) - 1, last);
            break;
        case 'd':
            row_ = std::min(param(0, 1) - 1, canvas_.maxRows());
            break;
        case 'H':
        case 'f':
            row_ = std::min(param(0, 1) - 1, canvas_.maxRows());
            column_ = std::min(param(1, 1) - 1, last);
            break;
        case 'J':
            eraseDisplay(rawParam(0));
            break;
        case 'K':
            eraseLine(rawParam(0));
            break;
        case 's':
            savedColumn_ = column_;
            savedRow_ = row_;
            break;
        case 'u':
            column_ = savedColumn_;
            row_ = savedRow_;
            break;
        case 'm':
            selectGraphicRendition();
            break;
        case 't':
            trueColour();
            break;
        default:
            break;  // unknown: consumed
    }
}

void Reader::escapeDispatch(std::uint8_t final) {
    if (final == '7') {
        savedColumn_ = column_;
        savedRow_ = row_;
    } else if (final == '8') {
        column_ = savedColumn_;
        row_ = savedRow_;
    }
}

void Reader::erase(int column, int row, int count) {
    for (int i = 0; i < count; ++i)
        if (Cell* cell = canvas_.write(column + i, row)) {
            *cell = Cell{};
            // The template's background rather than the pen's, so that reverse and iCE blink count
            // for erased cells as they do for printed ones.
            cell->background = template_.background;
            if (cell->background.isRgb()) canvas_.noteTrueColour();
        }
}

void Reader::eraseLine(int mode) {
    const int columns = canvas_.columns();
    // The cell under the cursor belongs to both halves. With the cursor at column 10 of 80, mode 0
    // clears 70 cells and mode 1 clears 11.
    if (mode == 0) erase(column_, row_, columns - column_);
    if (mode == 1) erase(0, row_, column_ + 1);
    if (mode == 2) erase(0, row_, columns);
}

void Reader::eraseDisplay(int mode) {
    if (mode == 2) {
        // Art starts with it: what was drawn before is gone, and so are its
        // rows.
        canvas_.clear();
        column_ = 0;
        row_ = 0;
        return;
    }
    const int columns = canvas_.columns();
    if (mode == 0) {
        eraseLine(0);
        // Stops at the rows the canvas already has, so that erasing downwards does not run on to
        // maxRows().
        for (int row = row_ + 1; row < canvas_.rows(); ++row)
            erase(0, row, columns);
    } else if (mode == 1) {
        for (int row = 0; row < row_; ++row)
            erase(0, row, columns);
        eraseLine(1);
    }
}

// The 256 colours of SGR 38;5;N: the 16 ANSI colours, a 6x6x6 cube and a
// grey ramp.
Colour colourOf256(int n) {
    // Takes n from 0 to 255; the caller clamps it. The first sixteen stay palette indices, so bold
    // can still brighten the lower eight; the others become fixed RGB.
    if (n < 16) return ansiColour(n % 8, n >= 8);
    if (n < 232) {
        static constexpr std::array<std::uint32_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
        // The three base-6 digits are red, green and blue: 208 gives i = 192, digits 5, 2 and 0,
        // and the colour 255, 135, 0.
        const int i = n - 16;
        return Colour::rgb(kLevels[static_cast<std::size_t>(i / 36)] << 16 |
                           kLevels[static_cast<std::size_t>(i / 6 % 6)] << 8 |
                           kLevels[static_cast<std::size_t>(i % 6)]);
    }
    // 232 gives 8 and 255 gives 238, so the ramp holds neither black nor white.
    const auto grey = static_cast<std::uint32_t>(8 + (n - 232) * 10);
    return Colour::rgb(grey << 16 | grey << 8 | grey);
}

// 38;2;R;G;B or 38;5;N (48 for the background) at parameter `at`; returns
// the index of the last parameter it used.
std::size_t Reader::extendedColour(std::size_t at, bool foreground) {
    Colour colour;
    std::size_t lastUsed = at + 1;
    // All three channels must be present. A cut 38;2;255 changes no colour: 38 and 2 are skipped,
    // and 255 is then read as a code of its own, which does nothing.
    if (rawParam(at + 1) == 2 && at + 4 < count_) {
        const auto channel = [this](std::size_t i) {
            return static_cast<std::uint32_t>(std::min(rawParam(i), 255));
        };
        colour = Colour::rgb(channel(at + 2) << 16 | channel(at + 3) << 8 | channel(at + 4));
        lastUsed = at + 4;
    } else if (rawParam(at + 1) == 5 && at + 2 < count_) {
        colour = colourOf256(std::min(rawParam(at + 2), 255));
        lastUsed = at + 2;
    } else {
        return lastUsed;  // malformed: the selector is skipped
    }
    (foreground ? pen_.foreground : pen_.background) = colour;
    return lastUsed;
}

void Reader::selectGraphicRendition() {
    // params_[0] was zeroed when the sequence began, so the loop finds a 0 to read.
    if (count_ == 0) count_ = 1;  // ESC[m is ESC[0m
    for (std::size_t i = 0; i < count_; ++i) {
        const int p = params_[i];
        if (p == 0) {
            pen_ = Pen{};
        } else if (p == 1) {
            pen_.bold = true;
        } else if (p == 5 || p == 6) {
            pen_.blink = true;
        } else if (p == 7) {
            pen_.reverse = true;
        } else if (p == 8) {
            pen_.conceal = true;
        } else if (p == 22) {
            pen_.bold = false;
        } else if (p == 25) {
            pen_.blink = false;
        } else if (p == 27) {
            pen_.reverse = false;
        } else if (p == 28) {
            pen_.conceal = false;
        } else if (p >= 30 && p <= 37) {
            pen_.foreground = ansiColour(p - 30, false);
        } else if (p == 38 || p == 48) {
            // The loop's own ++i then steps past the last parameter used: for 38;5;208;1 the call
            // returns 2, and the next code read is 1.
            i = extendedColour(i, p == 38);
        } else if (p == 39) {
            pen_.foreground = Colour::indexed(7);
        } else if (p >= 40 && p <= 47) {
            pen_.background = ansiColour(p - 40, false);
        } else if (p == 49) {
            pen_.background = Colour::indexed(0);
        } else if (p >= 90 && p <= 97) {
            pen_.foreground = ansiColour(p - 90, true);
        } else if (p >= 100 && p <= 107) {
            pen_.background = ansiColour(p - 100, true);
        }
    }
    // Once, after all the codes, since no cell is written in between.
    updateTemplate();
}

// ESC[1;R;G;Bt sets the foreground, ESC[0;R;G;Bt the background.
void Reader::trueColour() {
    // Too few parameters leave the pen alone. An empty first one counts as 0 and picks the
    // background.
    if (count_ < 4 || rawParam(0) > 1) return;
    const auto channel = [this](std::size_t i) {
        return static_cast<std::uint32_t>(std::min(rawParam(i), 255));
    };
    const Colour colour = Colour::rgb(channel(1) << 16 | channel(2) << 8 | channel(3));
    (rawParam(0) == 1 ? pen_.foreground : pen_.background) = colour;
    updateTemplate();
}

}  // namespace

Canvas readAnsi(std::span<const std::uint8_t> content, const AnsiOptions& options) {
    Reader reader(options);
    return reader.run(content);
}

}  // namespace vellox::art
