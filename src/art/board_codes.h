// The colour codes that boards' text files use besides (or instead of) ANSI,
// rewritten as the ANSI of art so the art reader draws them.
//
//   pcboard   @X and two hex digits (background, foreground; a background
//             of 8-F blinks), @CLS@ clears, @POS:n@ moves to column n
//   avatar    Avatar/0 and AVT/0+: ^L clears (attribute 3), ^Y c n repeats,
//             ^V^A a attribute, ^V^B blink, ^V^C-^V^F cursor moves, ^V^G
//             erase to the end of the line, ^V^H r c position, ^V^L and
//             ^V^M clear and fill an area, ^V^Y repeats a pattern; insert
//             mode, deleting and scrolling an area (^V^I ^V^N ^V^J ^V^K)
//             are consumed and traced, a canvas does not scroll
//   ctrl-a    Synchronet: ^A and K R G Y B M C W (foreground), 0-7
//             (background), H (bright), I (blink), N (normal), L (clear),
//             > (erase to the end of the line), < [ ] (back, CR, LF), A (a
//             ^A), Z (the end); P Q , ; . (pauses and delays) are consumed
//   pipe      Renegade and Mystic: |00-|15 foreground, |16-|23 background,
//             |24-|31 background and blink
//   celerity  | and k b g c r m y w (dark foreground; in capitals bright),
//             |S switches the codes after it to the background and back
//   telegard  ` and two hex digits (background, foreground)
//   wildcat   @, two hex digits (background, foreground) and @
//   wwiv      ^C and a digit 1-9: one of WWIV's nine colours
//
// A code's first byte followed by anything that is not one of its codes is
// the glyph of that byte, and what follows is read as usual.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "art/format_problem.h"
#include "scene/sauce.h"

namespace vellox::art {

enum class BoardCode : std::uint8_t {
    PcBoard,
    Avatar,
    CtrlA,
    Pipe,
    Celerity,
    Telegard,
    Wildcat,
    Wwiv,
};
inline constexpr int kBoardCodeKinds = 8;

// Which dialects a file is read with.
class CodeSet {
  public:
    constexpr CodeSet() = default;
    constexpr CodeSet(std::initializer_list<BoardCode> codes) {
        for (const BoardCode code : codes)
            bits_ |= bit(code);
    }
    constexpr bool has(BoardCode code) const { return (bits_ & bit(code)) != 0; }
    constexpr CodeSet with(BoardCode code) const {
        CodeSet out = *this;
        out.bits_ |= bit(code);
        return out;
    }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool operator==(const CodeSet&) const = default;

  private:
    static constexpr unsigned bit(BoardCode code) { return 1u << static_cast<unsigned>(code); }
    unsigned bits_ = 0;
};

// The name of a dialect in a code list ("ctrl-a").
std::string_view boardCodeName(BoardCode code);

// --codes LIST: "none", or dialect names separated by commas (any case);
// nothing for anything else.
inline constexpr std::string_view kCodesHelp =
    "in art mode, the boards' colour codes read besides ANSI:\n"
    "none, or names separated by commas: pcboard, avatar, ctrl-a,\n"
    "pipe, celerity, telegard, wildcat, wwiv (default: by the\n"
    "extension: .PCB pcboard, .AVT avatar, .MSG ctrl-a, pipe,\n"
    "celerity, telegard and wwiv, .BBS wildcat and pcboard)";
std::optional<CodeSet> parseCodeList(std::string_view list);

// The dialects a file gets without --codes: by its extension (.PCB
// pcboard, .AVT avatar, .MSG ctrl-a, pipe, celerity, telegard and wwiv,
// .BBS wildcat and pcboard), else by its SAUCE file type (PCBoard, Avatar);
// none for art (.ANS, .ASC, .NFO, .DIZ), whose control-range bytes are
// pictures, and for anything else.
CodeSet codesForFile(std::string_view fileName, const std::optional<SauceRecord>& sauce);

struct TranslatedCodes {
    std::vector<std::uint8_t> ansi;
    std::vector<FormatProblem> problems;
};

// The content with the dialects' codes as ANSI; it ends at a Ctrl-Z that is
// no code's operand (Avatar's operands are bytes of any value).
TranslatedCodes translateBoardCodes(std::span<const std::uint8_t> content, CodeSet codes);

}  // namespace vellox::art
