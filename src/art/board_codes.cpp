/*
 * Rewrites boards' colour codes as ANSI in a single pass over the content. The run loop offers
 * each byte to the dialects that are switched on; the reader that accepts it appends escape
 * sequences and returns how many bytes it used, and a return of 0 lets the byte through as it is.
 * Readers look ahead from the shared position but leave moving it to the loop. Avatar's attribute
 * and Celerity's background switch last from one code to the next. The set of dialects comes from
 * a list of names, or from the file's extension and then its SAUCE record.
 */
#include "art/board_codes.h"

#include <algorithm>
#include <array>

#include "art/art_mode.h"
#include "platform/dos/dos_names.h"
#include "textwin/wwiv_colours.h"

namespace vellox::art {

namespace {

// In the order of BoardCode: boardCodeName indexes this with the enum value, and parseCodeList
// casts a position here back to one.
constexpr std::array<std::string_view, kBoardCodeKinds> kNames = {
    "pcboard", "avatar", "ctrl-a", "pipe", "celerity", "telegard", "wildcat", "wwiv"};

struct ExtensionCodes {
    std::string_view extension;
    CodeSet codes;
};
const std::array<ExtensionCodes, 4> kByExtension = {{
    {".PCB", {BoardCode::PcBoard}},
    {".AVT", {BoardCode::Avatar}},
    {".MSG",
     {BoardCode::CtrlA, BoardCode::Pipe, BoardCode::Celerity, BoardCode::Telegard,
      BoardCode::Wwiv}},
    {".BBS", {BoardCode::Wildcat, BoardCode::PcBoard}},
}};

// SAUCE's character file types of the boards' formats.
constexpr int kCharacter = 1;
constexpr int kPcBoardType = 4;
constexpr int kAvatarType = 5;

constexpr std::uint8_t kCtrlA = 0x01, kCtrlC = 0x03, kFormFeed = 0x0C, kCtrlV = 0x16, kCtrlY = 0x19,
                       kEndOfFile = 0x1A;

// VGA colour numbers (blue, green, red in bits 0-2) as SGR's (red, green,
// blue): the map is its own inverse.
constexpr std::array<char, 8> kSgrDigit = {'0', '4', '2', '6', '1', '5', '3', '7'};

// What one text file may expand to: repeats and areas multiply their bytes,
// and no canvas holds more than this.
constexpr std::size_t kMaxTranslated = std::size_t{64} << 20;

// Gives -1 for anything but a hex digit, including the 0 that peek() returns past the end, so a
// code cut short fails its digit test.
int hexValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The VGA colour a Synchronet or Celerity letter names, or -1.
int colourLetter(std::uint8_t c) {
    // A letter's position is its VGA colour number, so 'R' folds to 'r' and gives 4. Setting bit
    // 0x20 folds the case.
    static constexpr std::string_view kLetters = "kbgcrmyw";
    const std::size_t i = kLetters.find(static_cast<char>(c | 0x20));
    return i == std::string_view::npos ? -1 : static_cast<int>(i);
}

class Translator {
  public:
    Translator(std::span<const std::uint8_t> in, CodeSet codes) : in_(in), codes_(codes) {}
    TranslatedCodes run();

  private:
    // Each returns the bytes its code takes at `at_`, 0 when there is none.
    std::size_t pcBoard();
    std::size_t avatar();
    std::size_t avatarCommand();
    std::size_t ctrlA();
    std::size_t pipe();
    std::size_t celerity();
    std::size_t telegard();
    std::size_t wildcat();
    std::size_t wwiv();
    std::size_t code(std::uint8_t lead);

    std::uint8_t peek(std::size_t i) const {
        // Past the end this reads as 0, which is also a legal byte. Readers that take operands of
        // any value must ask has() first.
        return at_ + i < in_.size() ? in_[at_ + i] : std::uint8_t{0};
    }
    // The subtraction relies on at_ not passing the end, so a reader may not return more bytes
    // than are left.
    bool has(std::size_t n) const { return in_.size() - at_ >= n; }
    bool matches(std::string_view text) const {
        if (!has(text.size())) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if ((in_[at_ + i] | 0x20) != (static_cast<std::uint8_t>(text[i]) | 0x20)) return false;
        return true;
    }
    void emit(std::string_view text) {
        out_.ansi.insert(out_.ansi.end(), text.begin(), text.end());
    }
    void emitGlyph(std::uint8_t glyph, std::size_t count = 1);
    void attribute(int attribute);
    void foreground(int colour);
    void background(int colour, bool blink);
    void area(std::uint8_t attribute, std::uint8_t glyph, int rows, int columns);
    void problem(TraceWarning kind, std::string detail) {
        out_.problems.push_back({at_, kind, std::move(detail)});
    }
    // An operand cut off by the end: reported, and the reading ends.
    std::size_t cut(std::string_view what) {
        problem(TraceWarning::ArtDataCut, std::string(what) + " goes past the end");
        ended_ = true;
        // Taking all that is left puts the loop exactly at the end of the content.
        return in_.size() - at_;
    }

    std::span<const std::uint8_t> in_;
    CodeSet codes_;
    std::size_t at_ = 0;
    TranslatedCodes out_;
    int attribute_ = 7;  // Avatar's, restored after an area is filled
    // Switched by Celerity's |S and kept until the next one, across lines and other codes.
    bool celerityBackground_ = false;
    bool ended_ = false;
};

void Translator::emitGlyph(std::uint8_t glyph, std::size_t count) {
    // Ctrl-Z would end the art; it can only stand for itself unrepeated.
    if (glyph == kEndOfFile) return;
    out_.ansi.insert(out_.ansi.end(), count, glyph);
}

void Translator::attribute(int value) {
    // Starting with 0 drops the bold and blink of earlier codes, which the attribute may not have.
    // 0x1E becomes 0;1;33;44: bright, yellow on blue.
    std::string sgr = "\x1b[0;";
    if (value & 0x08) sgr += "1;";
    if (value & 0x80) sgr += "5;";
    sgr += {'3', kSgrDigit[static_cast<std::size_t>(value & 7)],        ';',
            '4', kSgrDigit[static_cast<std::size_t>((value >> 4) & 7)], 'm'};
    emit(sgr);
}

void Translator::foreground(int colour) {
    // Only the intensity and the foreground change, so a background set earlier stays. 22 is
    // needed for dark colours, or the bold of a previous bright one would remain. Colour 12
    // becomes 1;31.
    emit(colour & 8 ? "\x1b[1;3" : "\x1b[22;3");
    emit({&kSgrDigit[static_cast<std::size_t>(colour & 7)], 1});
    emit("m");
}

void Translator::background(int colour, bool blink) {
    // 25 switches off a blink left by an earlier background; the foreground and its intensity are
    // not touched.
    emit(blink ? "\x1b[5;4" : "\x1b[25;4");
    emit({&kSgrDigit[static_cast<std::size_t>(colour & 7)], 1});
    emit("m");
}

std::size_t Translator::pcBoard() {
    if (matches("@CLS@")) return emit("\x1b[2J"), 5;
    // "@X1F" gives attribute 0x1F, bright white on blue. A non-hex digit falls through to the
    // @POS: test, which fails too, and the '@' is drawn.
    if (peek(1) == 'X' && has(4) && hexValue(peek(2)) >= 0 && hexValue(peek(3)) >= 0) {
        attribute(hexValue(peek(2)) << 4 | hexValue(peek(3)));
        return 4;
    }
    if (!matches("@POS:")) return 0;
    std::size_t i = 5;
    int column = 0;
    // At most three digits are read, at offsets 5 to 7. A fourth would stand where the closing '@'
    // must be, so the whole code is refused and drawn as text.
    while (i < 8 && peek(i) >= '0' && peek(i) <= '9')
        column = column * 10 + (peek(i++) - '0');
    if (i == 5 || peek(i) != '@') return 0;
    emit("\x1b[" + std::to_string(std::max(column, 1)) + "G");
    // i is the offset of the closing '@', so "@POS:12@" has i at 7 and takes 8 bytes.
    return i + 1;
}

std::size_t Translator::wildcat() {
    if (!has(4) || peek(3) != '@' || hexValue(peek(1)) < 0 || hexValue(peek(2)) < 0) return 0;
    attribute(hexValue(peek(1)) << 4 | hexValue(peek(2)));
    return 4;
}

std::size_t Translator::telegard() {
    if (!has(3) || hexValue(peek(1)) < 0 || hexValue(peek(2)) < 0) return 0;
    attribute(hexValue(peek(1)) << 4 | hexValue(peek(2)));
    return 3;
}

std::size_t Translator::pipe() {
    if (!has(3) || peek(1) < '0' || peek(1) > '3' || peek(2) < '0' || peek(2) > '9') return 0;
    const int n = (peek(1) - '0') * 10 + (peek(2) - '0');
    // The digit tests let |32 to |39 through; these are no colours and stay text.
    if (n > 31) return 0;
    if (n < 16)
        foreground(n);
    else
        background(n & 7, n >= 24);
    return 3;
}

std::size_t Translator::celerity() {
    // Only a capital S switches; "|s" is no colour letter either and is drawn as it stands.
    if (peek(1) == 'S') {
        celerityBackground_ = !celerityBackground_;
        return 2;
    }
    const int colour = colourLetter(peek(1));
    if (!has(2) || colour < 0) return 0;
    // colourLetter has accepted only letters, so anything below 'a' is a capital. For a
    // background, which has no bright half here, a capital means blink instead.
    const bool bright = peek(1) < 'a';
    if (celerityBackground_)
        background(colour, bright);
    else
        foreground(colour + (bright ? 8 : 0));
    return 2;
}

std::size_t Translator::wwiv() {
    if (!has(2) || peek(1) < '1' || peek(1) > '9') return 0;
    const WwivColour& colour = kWwivColourTable[static_cast<std::size_t>(peek(1) - '1')];
    // Digits 1-9 pick entries 0-8 of the table. The background is held to three bits so that it
    // can't reach the blink bit.
    attribute((colour.background & 7) << 4 | (colour.foreground & 15));
    return 2;
}

std::size_t Translator::ctrlA() {
    if (!has(2)) return 0;
    const std::uint8_t c = peek(1);
    if (const int colour = colourLetter(c); colour >= 0) {
        // Only the colour is set, with no intensity, so the brightness from an earlier H survives
        // a change of colour.
        emit("\x1b[3");
        emit({&kSgrDigit[static_cast<std::size_t>(colour)], 1});
        emit("m");
        return 2;
    }
    // The backgrounds are numbered as SGR numbers them (1 red, 4 blue).
    if (c >= '0' && c <= '7') {
        emit("\x1b[4");
        emit({reinterpret_cast<const char*>(&in_[at_ + 1]), 1});
        emit("m");
        return 2;
    }
    switch (c | 0x20) {
        case 'h':
            return emit("\x1b[1m"), 2;
        case 'i':
            return emit("\x1b[5m"), 2;
        case 'n':
            return emit("\x1b[0m"), 2;
        case 'l':
            return emit("\x1b[2J"), 2;
        case 'a':
            // The byte goes straight to the output and is not read again as the start of a code.
            return emitGlyph(kCtrlA), 2;
        case 'z':
            // The loop tests ended_ before its next byte, so nothing after this code is read.
            return ended_ = true, 2;
        case 'p':
        case 'q':
            return 2;  // pauses: nobody to wait for
        default:
            break;
    }
    // Punctuation is compared unfolded: with bit 0x20 set, '[' would equal '{' and ']' would equal
    // '}'.
    switch (c) {
        case '>':
            return emit("\x1b[K"), 2;
        case '<':
            return emit("\x1b[D"), 2;
        case '[':
            return emit("\r"), 2;
        case ']':
            return emit("\n"), 2;
        case ',':
        case ';':
        case '.':
            return 2;  // delays
        default:
            return 0;
    }
}

// A rectangle from the cursor down and right, written with relative moves
// (the cursor's place is the art reader's): the attribute's glyphs, then
// the cursor and the pen as they were.
void Translator::area(std::uint8_t value, std::uint8_t glyph, int rows, int columns) {
    if (rows <= 0 || columns <= 0) return;
    emit("\x1b[s");
    attribute(value);
    for (int row = 0; row < rows; ++row) {
        // Writing a row leaves the cursor `columns` to the right, so the next row starts one down
        // and that many back.
        if (row > 0) emit("\x1b[B\x1b[" + std::to_string(columns) + "D");
        emitGlyph(glyph, static_cast<std::size_t>(columns));
    }
    emit("\x1b[u");
    // The fill changed the pen through attribute() without touching attribute_, which still holds
    // the value to return to.
    attribute(attribute_);
}

std::size_t Translator::avatarCommand() {
    if (!has(2)) return 0;
    switch (peek(1)) {
        case 1:
            if (!has(3)) return cut("an Avatar attribute");
            // Bit 7 is dropped, so blink comes only from command 2 and ends at the next attribute.
            attribute_ = peek(2) & 0x7F;
            attribute(attribute_);
            return 3;
        case 2:
            // The bit is also kept in attribute_, so that the pen restored after an area still
            // blinks.
            return attribute_ |= 0x80, emit("\x1b[5m"), 2;
        case 3:
            return emit("\x1b[A"), 2;
        case 4:
            return emit("\x1b[B"), 2;
        case 5:
            return emit("\x1b[D"), 2;
        case 6:
            return emit("\x1b[C"), 2;
        case 7:
            return emit("\x1b[K"), 2;
        case 8:
            if (!has(4)) return cut("an Avatar position");
            // Avatar's operands are row then column, the same order as the ANSI position sequence.
            emit("\x1b[" + std::to_string(peek(2)) + ";" + std::to_string(peek(3)) + "H");
            return 4;
        case 9:
        case 14:
            problem(TraceWarning::ArtCodeIgnored, "Avatar insert mode or deletion: not shown");
            return 2;
        case 10:
        case 11:
            if (!has(7)) return cut("an Avatar scroll");
            problem(TraceWarning::ArtCodeIgnored,
                    "Avatar scrolls an area: a canvas does not scroll");
            return 7;
        case 12:
            if (!has(5)) return cut("an Avatar area");
            // The operands hold one less than the size: 4 and 9 clear 5 rows of 10 columns, and
            // 255 means 256.
            area(peek(2), ' ', peek(3) + 1, peek(4) + 1);
            return 5;
        case 13:
            if (!has(6)) return cut("an Avatar area");
            area(peek(2), peek(3), peek(4) + 1, peek(5) + 1);
            return 6;
        case 25: {
            // The layout is length, pattern, count. The first has() must come before peek(2) is
            // trusted as the length; a pattern of 3 bytes then needs 3 + 3 + 1 = 7 in all.
            if (!has(3) || !has(std::size_t{3} + peek(2) + 1)) return cut("an Avatar pattern");
            const std::size_t length = peek(2);
            const auto pattern = in_.subspan(at_ + 3, length);
            for (int i = 0; i < peek(3 + length); ++i)
                for (const std::uint8_t glyph : pattern)
                    emitGlyph(glyph);
            return 4 + length;
        }
        default:
            return 0;
    }
}

std::size_t Translator::avatar() {
    const std::uint8_t lead = peek(0);
    if (lead == kFormFeed) {
        emit("\x1b[2J");
        // Remembered as well as emitted, so an area filled after a clear returns to attribute 3.
        attribute_ = 3;
        attribute(attribute_);
        return 1;
    }
    if (lead == kCtrlY) {
        if (!has(3)) return cut("an Avatar repeat");
        // The operands are a glyph and a count; a count of 0 draws nothing but still takes three
        // bytes.
        emitGlyph(peek(1), peek(2));
        return 3;
    }
    return avatarCommand();
}

std::size_t Translator::code(std::uint8_t lead) {
    std::size_t n = 0;
    const auto tryCode = [&](BoardCode code, std::size_t (Translator::*read)()) {
        // The first dialect to accept wins. The pairs sharing a lead byte do not compete:
        // PCBoard's codes never have two hex digits right after the '@', and pipe codes start with
        // a digit where Celerity's need a letter.
        if (n == 0 && codes_.has(code)) n = (this->*read)();
    };
    switch (lead) {
        case '@':
            tryCode(BoardCode::PcBoard, &Translator::pcBoard);
            tryCode(BoardCode::Wildcat, &Translator::wildcat);
            break;
        case '|':
            tryCode(BoardCode::Pipe, &Translator::pipe);
            tryCode(BoardCode::Celerity, &Translator::celerity);
            break;
        case '`':
            tryCode(BoardCode::Telegard, &Translator::telegard);
            break;
        case kCtrlA:
            tryCode(BoardCode::CtrlA, &Translator::ctrlA);
            break;
        case kCtrlC:
            tryCode(BoardCode::Wwiv, &Translator::wwiv);
            break;
        case kFormFeed:
        case kCtrlY:
        case kCtrlV:
            tryCode(BoardCode::Avatar, &Translator::avatar);
            break;
        default:
            break;
    }
    return n;
}

TranslatedCodes Translator::run() {
    out_.ansi.reserve(in_.size());
    while (at_ < in_.size() && !ended_) {
        const std::uint8_t byte = in_[at_];
        // Tested only where a code could start; a Ctrl-Z among operands has already been skipped
        // with its code.
        if (byte == kEndOfFile) break;
        std::size_t n = code(byte);
        if (n == 0) {
            out_.ansi.push_back(byte);
            // At least one byte is taken on each turn, so the loop always ends.
            n = 1;
        }
        at_ += n;
        // Checked after each code, so the output can pass the bound by what one code expands to.
        if (out_.ansi.size() > kMaxTranslated) {
            problem(TraceWarning::TextTruncated, "codes expand past " +
                                                     std::to_string(kMaxTranslated >> 20) +
                                                     " MB: the rest not drawn");
            break;
        }
    }
    // The result is moved out of the member, so a Translator is good for one run.
    return std::move(out_);
}

}  // namespace

std::string_view boardCodeName(BoardCode code) {
    return kNames[static_cast<std::size_t>(code)];
}

std::optional<CodeSet> parseCodeList(std::string_view list) {
    // "none" counts only as the whole list; "none,pipe" fails below because it is not a dialect's
    // name.
    if (dos::equalsIgnoreCase(list, "none")) return CodeSet{};
    CodeSet codes;
    while (true) {
        const std::size_t comma = list.find(',');
        // Without a comma the count is npos and substr takes all that is left, the last name.
        // Naming a dialect twice just sets the same bit again.
        const std::string_view name = list.substr(0, comma);
        const auto known = std::find_if(kNames.begin(), kNames.end(), [name](std::string_view n) {
            return dos::equalsIgnoreCase(name, n);
        });
        if (known == kNames.end()) return std::nullopt;
        codes = codes.with(static_cast<BoardCode>(known - kNames.begin()));
        if (comma == std::string_view::npos) return codes;
        list.remove_prefix(comma + 1);
    }
}

CodeSet codesForFile(std::string_view fileName, const std::optional<SauceRecord>& sauce) {
    const std::string_view extension = fileExtension(fileName);
    // A listed extension decides alone; the SAUCE record is consulted only when none matches.
    for (const ExtensionCodes& entry : kByExtension)
        if (dos::equalsIgnoreCase(extension, entry.extension)) return entry.codes;
    if (sauce && sauce->dataType == kCharacter && sauce->fileType == kPcBoardType)
        return {BoardCode::PcBoard};
    if (sauce && sauce->dataType == kCharacter && sauce->fileType == kAvatarType)
        return {BoardCode::Avatar};
    return {};
}

TranslatedCodes translateBoardCodes(std::span<const std::uint8_t> content, CodeSet codes) {
    return Translator(content, codes).run();
}

}  // namespace vellox::art
