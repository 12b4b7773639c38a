#include "art/board_codes.h"

#include <algorithm>
#include <array>

#include "art/art_mode.h"
#include "platform/dos/dos_names.h"

namespace vellox::art {

namespace {

constexpr std::array<std::string_view, kBoardCodeKinds> kNames = {
    "pcboard"};

struct ExtensionCodes {
    std::string_view extension;
    CodeSet codes;
};
const std::array<ExtensionCodes, 1> kByExtension = {{
    {".PCB", {BoardCode::PcBoard}},
}};

// SAUCE's character file types of the boards' formats.
constexpr int kCharacter = 1;
constexpr int kPcBoardType = 4;

constexpr std::uint8_t kEndOfFile = 0x1A;

// VGA colour numbers (blue, green, red in bits 0-2) as SGR's (red, green,
// blue): the map is its own inverse.
constexpr std::array<char, 8> kSgrDigit = {'0', '4', '2', '6', '1', '5', '3', '7'};

// What one text file may expand to: no canvas holds more than this.
constexpr std::size_t kMaxTranslated = std::size_t{64} << 20;

int hexValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

class Translator {
  public:
    Translator(std::span<const std::uint8_t> in, CodeSet codes) : in_(in), codes_(codes) {}
    TranslatedCodes run();

  private:
    // Each returns the bytes its code takes at `at_`, 0 when there is none.
    std::size_t pcBoard();
    std::size_t code(std::uint8_t lead);

    std::uint8_t peek(std::size_t i) const {
        return at_ + i < in_.size() ? in_[at_ + i] : std::uint8_t{0};
    }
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
    void attribute(int attribute);
    void problem(TraceWarning kind, std::string detail) {
        out_.problems.push_back({at_, kind, std::move(detail)});
    }

    std::span<const std::uint8_t> in_;
    CodeSet codes_;
    std::size_t at_ = 0;
    TranslatedCodes out_;
    bool ended_ = false;
};

void Translator::attribute(int value) {
    std::string sgr = "\x1b[0;";
    if (value & 0x08) sgr += "1;";
    if (value & 0x80) sgr += "5;";
    sgr += {'3', kSgrDigit[static_cast<std::size_t>(value & 7)],        ';',
            '4', kSgrDigit[static_cast<std::size_t>((value >> 4) & 7)], 'm'};
    emit(sgr);
}

std::size_t Translator::pcBoard() {
    if (matches("@CLS@")) return emit("\x1b[2J"), 5;
    if (peek(1) == 'X' && has(4) && hexValue(peek(2)) >= 0 && hexValue(peek(3)) >= 0) {
        attribute(hexValue(peek(2)) << 4 | hexValue(peek(3)));
        return 4;
    }
    if (!matches("@POS:")) return 0;
    std::size_t i = 5;
    int column = 0;
    while (i < 8 && peek(i) >= '0' && peek(i) <= '9')
        column = column * 10 + (peek(i++) - '0');
    if (i == 5 || peek(i) != '@') return 0;
    emit("\x1b[" + std::to_string(std::max(column, 1)) + "G");
    return i + 1;
}

std::size_t Translator::code(std::uint8_t lead) {
    std::size_t n = 0;
    const auto tryCode = [&](BoardCode code, std::size_t (Translator::*read)()) {
        if (n == 0 && codes_.has(code)) n = (this->*read)();
    };
    switch (lead) {
        case '@':
            tryCode(BoardCode::PcBoard, &Translator::pcBoard);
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
        if (byte == kEndOfFile) break;
        std::size_t n = code(byte);
        if (n == 0) {
            out_.ansi.push_back(byte);
            n = 1;
        }
        at_ += n;
        if (out_.ansi.size() > kMaxTranslated) {
            problem(TraceWarning::TextTruncated, "codes expand past " +
                                                     std::to_string(kMaxTranslated >> 20) +
                                                     " MB: the rest not drawn");
            break;
        }
    }
    return std::move(out_);
}

}  // namespace

std::string_view boardCodeName(BoardCode code) {
    return kNames[static_cast<std::size_t>(code)];
}

std::optional<CodeSet> parseCodeList(std::string_view list) {
    if (dos::equalsIgnoreCase(list, "none")) return CodeSet{};
    CodeSet codes;
    while (true) {
        const std::size_t comma = list.find(',');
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
    for (const ExtensionCodes& entry : kByExtension)
        if (dos::equalsIgnoreCase(extension, entry.extension)) return entry.codes;
    if (sauce && sauce->dataType == kCharacter && sauce->fileType == kPcBoardType)
        return {BoardCode::PcBoard};
    return {};
}

TranslatedCodes translateBoardCodes(std::span<const std::uint8_t> content, CodeSet codes) {
    return Translator(content, codes).run();
}

}  // namespace vellox::art
