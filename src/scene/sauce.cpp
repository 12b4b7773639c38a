/*
 * Finds a SAUCE record in the last 128 bytes of a file held in memory and turns its fixed offsets
 * into strings and numbers. The record is decoded first, because its comment count tells how far
 * before it a comment block would start. A file without the signature yields nothing, while a
 * missing or mismatched comment block costs only the comments. Texts stay in CP437 until a caller
 * converts them for display.
 */
#include "scene/sauce.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/cp437.h"

namespace vellox {

namespace {

constexpr std::size_t kRecordBytes = 128;
constexpr std::size_t kCommentLineBytes = 64;
constexpr std::size_t kCommentIdBytes = 5;

// Cuts a fixed-width text out of `record`; the caller must keep offset + length inside it, as
// nothing here checks. "ABC" padded with blanks or NULs to 35 bytes comes back as three
// characters, and a field of padding alone as an empty string.
std::string field(std::span<const std::uint8_t> record, std::size_t offset, std::size_t length) {
    std::string text(reinterpret_cast<const char*>(record.data() + offset), length);
    // The explicit length 2 keeps the NUL in the set; a plain literal would end at it and trim
    // blanks only.
    const std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    text.resize(end == std::string::npos ? 0 : end + 1);
    // A NUL inside ends the field.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

std::uint16_t littleEndian16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} | (std::uint32_t{bytes[offset + 1]} << 8) |
           (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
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
    sauce.tInfo1 = littleEndian16(record, 96);
    sauce.tInfo2 = littleEndian16(record, 98);
    sauce.tInfo3 = littleEndian16(record, 100);
    sauce.tInfo4 = littleEndian16(record, 102);
    sauce.tFlags = record[105];
    sauce.tInfoS = field(record, 106, 22);
    sauce.trailerBytes = kRecordBytes;
    // Two comment lines make a block of 5 + 2 * 64 = 133 bytes, so trailerBytes grows from 128 to
    // 261.
    const std::size_t commentLines = record[104];
    const std::size_t commentBytes = kCommentIdBytes + commentLines * kCommentLineBytes;
    // The size test must come before the subspan: in a shorter file the unsigned offset would wrap
    // round.
    if (commentLines > 0 && file.size() >= kRecordBytes + commentBytes) {
        const std::span<const std::uint8_t> block =
            file.subspan(file.size() - kRecordBytes - commentBytes, commentBytes);
        if (std::string_view(reinterpret_cast<const char*>(block.data()), kCommentIdBytes) ==
            "COMNT") {
            sauce.trailerBytes += commentBytes;
            for (std::size_t i = 0; i < commentLines; ++i)
                sauce.comments.push_back(
                    field(block, kCommentIdBytes + i * kCommentLineBytes, kCommentLineBytes));
        }
    }
    return sauce;
}

std::string sauceDateText(const SauceRecord& record) {
    const std::string& date = record.date;
    // Checks digits, not the calendar: "19961399" becomes "1996-13-99". The cast is needed because
    // isdigit is undefined for negative char values.
    const bool digits = date.size() == 8 && std::all_of(date.begin(), date.end(), [](char c) {
                            return std::isdigit(static_cast<unsigned char>(c)) != 0;
                        });
    if (!digits) return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

std::string utf8FromCp437Text(std::string_view text) {
    std::string out;
    // Only a lower bound, since a CP437 character above 127 takes two or three bytes in UTF-8.
    out.reserve(text.size());
    for (char c : text)
        appendUtf8(out, unicodeFromCp437(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace vellox
