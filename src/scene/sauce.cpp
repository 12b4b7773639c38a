#include "scene/sauce.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace vellox {

namespace {

constexpr std::size_t kRecordBytes = 128;
constexpr std::size_t kCommentLineBytes = 64;
constexpr std::size_t kCommentIdBytes = 5;

std::string field(std::span<const std::uint8_t> record, std::size_t offset, std::size_t length) {
    std::string text(reinterpret_cast<const char*>(record.data() + offset), length);
    const std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    text.resize(end == std::string::npos ? 0 : end + 1);
    // A NUL inside ends the field.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} | (std::uint32_t{bytes[offset + 1]} << 8) |
           (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
}

// Code points of CP437's upper half.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

void appendUtf8(std::string& out, char16_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

std::optional<SauceRecord> readSauce(std::span<const std::uint8_t> file) {
    if (file.size() < kRecordBytes) return std::nullopt;
    const std::span<const std::uint8_t> record = file.subspan(file.size() - kRecordBytes);
    if (std::string_view(reinterpret_cast<const char*>(record.data()), 7) != "SAUCE00")
        return std::nullopt;
    SauceRecord sauce;
    sauce.title = field(record, 7, 35);
    sauce.author = field(record, 42, 20);
    sauce.group = field(record, 62, 20);
    sauce.date = field(record, 82, 8);
    sauce.fileSize = littleEndian32(record, 90);
    sauce.dataType = record[94];
    sauce.fileType = record[95];
    const std::size_t commentLines = record[104];
    const std::size_t commentBytes = kCommentIdBytes + commentLines * kCommentLineBytes;
    if (commentLines > 0 && file.size() >= kRecordBytes + commentBytes) {
        const std::span<const std::uint8_t> block =
            file.subspan(file.size() - kRecordBytes - commentBytes, commentBytes);
        if (std::string_view(reinterpret_cast<const char*>(block.data()), kCommentIdBytes) ==
            "COMNT")
            for (std::size_t i = 0; i < commentLines; ++i)
                sauce.comments.push_back(
                    field(block, kCommentIdBytes + i * kCommentLineBytes, kCommentLineBytes));
    }
    return sauce;
}

std::string sauceDateText(const SauceRecord& record) {
    const std::string& date = record.date;
    const bool digits = date.size() == 8 && std::all_of(date.begin(), date.end(), [](char c) {
                            return std::isdigit(static_cast<unsigned char>(c)) != 0;
                        });
    if (!digits) return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

std::string utf8FromCp437Text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(out, byte < 0x80 ? char16_t{byte} : kUpperHalf[byte - 0x80]);
    }
    return out;
}

}  // namespace vellox
