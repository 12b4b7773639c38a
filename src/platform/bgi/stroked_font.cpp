// Reader of the platform's stroked font files (.CHR).
//
// Layout (little-endian):
//   0       "PK\x08\x08BGI "  signature
//   8       free description text, ended by 0x1A within the first 256 bytes
//   after   u16 header size, 4-char name, u16 data size, version bytes
//   header size (the "stroke header", all offsets below relative to it):
//     +0  '+'           +1 u16 character count N   +4 u8 first character code
//     +5  u16 offset of the stroke definitions      +8 s8 origin to cap top
//     +9  s8 origin to baseline                     +10 s8 origin to descender
//     +16 N x u16 per-character offsets into the stroke definitions
//     +16+2N N x u8 advance widths
//   stroke definitions: 2-byte operations, bit 7 of each byte an op flag and
//   bits 0..6 a signed 7-bit coordinate: (0,0) end of character, (1,0) move,
//   (1,1) draw, (0,1) a fill hint that outline rendering ignores.
//
// The file is outside input: every offset and count is checked against the
// bytes that are really there, so a damaged file is refused as a whole
// instead of being half used.
#include "platform/bgi/stroked_font.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string_view>

namespace vellox::bgi {

namespace {

constexpr std::string_view kSignature{
    "PK\x08\x08"
    "BGI ",
    8};
constexpr std::uint8_t kDescriptionEnd = 0x1A;
// The description terminator must be found before this offset.
constexpr std::size_t kDescriptionSearchLimit = 256;
// Header size, name and data size follow the terminator.
constexpr std::size_t kHeaderFieldsSize = 2 + 4 + 2;
constexpr std::uint8_t kStrokeFontMark = '+';
constexpr std::size_t kStrokeHeaderSize = 16;
// A real font holds at most a few thousand operations; the bound keeps a
// file whose characters all share one huge definition from costing more
// memory than any genuine font could.
constexpr std::size_t kMaxTotalOps = 1u << 16;

// Bounds-checked little-endian reads over one region of the file.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool has(std::size_t offset, std::size_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    std::optional<std::uint8_t> u8(std::size_t offset) const {
        if (!has(offset, 1)) return std::nullopt;
        return bytes_[offset];
    }
    std::optional<int> s8(std::size_t offset) const {
        auto byte = u8(offset);
        if (!byte) return std::nullopt;
        return static_cast<int>(static_cast<std::int8_t>(*byte));
    }
    std::optional<std::uint16_t> u16(std::size_t offset) const {
        if (!has(offset, 2)) return std::nullopt;
        return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
    }
    std::span<const std::uint8_t> sub(std::size_t offset, std::size_t count) const {
        return bytes_.subspan(offset, count);
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

int signed7(std::uint8_t byte) {
    int value = byte & 0x7F;
    return (value & 0x40) ? value - 0x80 : value;
}

// Checks the signature and the outer header; returns the stroke data: from
// the stroke header to the end of the data the header announces.
std::optional<std::span<const std::uint8_t>> locateStrokeData(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        return std::nullopt;
    }
    const std::size_t searchEnd = std::min(bytes.size(), kDescriptionSearchLimit);
    const auto descriptionBegin = bytes.begin() + static_cast<std::ptrdiff_t>(kSignature.size());
    const auto terminator = std::find(
        descriptionBegin, bytes.begin() + static_cast<std::ptrdiff_t>(searchEnd), kDescriptionEnd);
    if (terminator == bytes.begin() + static_cast<std::ptrdiff_t>(searchEnd)) return std::nullopt;

    const ByteReader file(bytes);
    const std::size_t fieldsAt = static_cast<std::size_t>(terminator - bytes.begin()) + 1;
    const auto headerSize = file.u16(fieldsAt);
    const auto dataSize = file.u16(fieldsAt + 6);
    if (!headerSize || !dataSize) return std::nullopt;
    // The header must hold its own fields, and the data must be in the file.
    if (*headerSize < fieldsAt + kHeaderFieldsSize) return std::nullopt;
    if (!file.has(*headerSize, *dataSize)) return std::nullopt;
    return file.sub(*headerSize, *dataSize);
}

// Decodes one character's operations starting at `offset`; nothing when the
// definition runs past the data without its end operation.
bool decodeCharacter(const ByteReader& data, std::size_t offset, std::vector<StrokeOp>& ops) {
    for (;; offset += 2) {
        if (!data.has(offset, 2)) return false;
        const std::uint8_t first = *data.u8(offset);
        const std::uint8_t second = *data.u8(offset + 1);
        const bool op1 = (first & 0x80) != 0;
        const bool op2 = (second & 0x80) != 0;
        if (!op1 && !op2) return true;
        if (!op1) continue;  // a fill hint: no outline to draw
        if (ops.size() >= kMaxTotalOps) return false;
        ops.push_back(StrokeOp{op2, signed7(first), signed7(second)});
    }
}

}  // namespace

std::optional<StrokedFont> StrokedFont::parse(std::span<const std::uint8_t> bytes) {
    const auto strokeData = locateStrokeData(bytes);
    if (!strokeData) return std::nullopt;
    const ByteReader data(*strokeData);

    if (data.u8(0) != kStrokeFontMark) return std::nullopt;
    const auto count = data.u16(1);
    const auto first = data.u8(4);
    const auto definitionsOffset = data.u16(5);
    const auto capTop = data.s8(8);
    const auto baseline = data.s8(9);
    const auto descender = data.s8(10);
    if (!count || !first || !definitionsOffset || !capTop || !baseline || !descender) {
        return std::nullopt;
    }
    // Character codes are bytes: a font claiming codes past 255 is damaged.
    if (*count == 0 || *first + *count > 256) return std::nullopt;
    const std::size_t offsetsAt = kStrokeHeaderSize;
    const std::size_t widthsAt = offsetsAt + 2u * *count;
    const std::size_t tablesEnd = widthsAt + *count;
    if (!data.has(0, tablesEnd) || *definitionsOffset < tablesEnd) return std::nullopt;

    StrokedFont font;
    font.firstChar_ = *first;
    font.capTop_ = *capTop;
    font.baseline_ = *baseline;
    font.descender_ = *descender;
    font.advances_.reserve(*count);
    font.strokeStart_.reserve(*count + 1u);
    for (std::size_t i = 0; i < *count; ++i) {
        font.advances_.push_back(*data.u8(widthsAt + i));
        font.strokeStart_.push_back(static_cast<std::uint32_t>(font.ops_.size()));
        const std::size_t start = std::size_t{*definitionsOffset} + *data.u16(offsetsAt + 2 * i);
        if (!decodeCharacter(data, start, font.ops_)) return std::nullopt;
    }
    font.strokeStart_.push_back(static_cast<std::uint32_t>(font.ops_.size()));
    return font;
}

int StrokedFont::advance(std::uint8_t c) const {
    return hasChar(c) ? advances_[static_cast<std::size_t>(c - firstChar_)] : 0;
}

std::span<const StrokeOp> StrokedFont::strokes(std::uint8_t c) const {
    if (!hasChar(c)) return {};
    const auto index = static_cast<std::size_t>(c - firstChar_);
    const std::span<const StrokeOp> all(ops_);
    return all.subspan(strokeStart_[index], strokeStart_[index + 1] - strokeStart_[index]);
}

// Most recent first. A file that is not a font is remembered too, so it is
// not parsed again either.
namespace {
struct ParsedFile {
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<const StrokedFont> font;
};
constexpr std::size_t kParsedFilesKept = 16;
}  // namespace

std::shared_ptr<const StrokedFont> StrokedFont::parseShared(std::span<const std::uint8_t> bytes) {
    static std::mutex mutex;
    static std::deque<ParsedFile> parsed;
    const std::lock_guard<std::mutex> lock(mutex);
    for (const ParsedFile& file : parsed)
        if (std::equal(file.bytes.begin(), file.bytes.end(), bytes.begin(), bytes.end()))
            return file.font;
    std::optional<StrokedFont> font = parse(bytes);
    std::shared_ptr<const StrokedFont> shared =
        font ? std::make_shared<const StrokedFont>(std::move(*font)) : nullptr;
    parsed.push_front({std::vector<std::uint8_t>(bytes.begin(), bytes.end()), shared});
    if (parsed.size() > kParsedFilesKept) parsed.pop_back();
    return shared;
}

}  // namespace vellox::bgi
