// The SAUCE record that ANSI art carries after its end-of-file mark: a
// 128-byte record at the very end of the file ("SAUCE00", title, author,
// group, date, the size of the art ...), optionally preceded by a comment
// block ("COMNT" and 64-byte lines). Only read here; whether it is drawn is
// up to the scene's own end-of-file handling.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vellox {

struct SauceRecord {
    // As stored (CP437), trailing blanks and NULs removed.
    std::string title;
    std::string author;
    std::string group;
    std::string date;  // CCYYMMDD as stored, may be empty
    std::uint32_t fileSize = 0;
    int dataType = 0;
    int fileType = 0;
    // What the numbers and the flags mean depends on the data and file
    // types (for character art: TInfo1 the width in columns, TInfo2 the
    // height in lines; TFlags bit 0 iCE colours, bits 1-2 the letter
    // spacing, bits 3-4 the aspect ratio; TInfoS the font's name).
    std::uint16_t tInfo1 = 0;
    std::uint16_t tInfo2 = 0;
    std::uint16_t tInfo3 = 0;
    std::uint16_t tInfo4 = 0;
    std::uint8_t tFlags = 0;
    std::string tInfoS;
    std::vector<std::string> comments;
    // Bytes the record and its comment block take at the end of the file.
    std::size_t trailerBytes = 0;
};

std::optional<SauceRecord> readSauce(std::span<const std::uint8_t> file);

// The date as YYYY-MM-DD when it is eight digits, else as stored.
std::string sauceDateText(const SauceRecord& record);

// CP437 text as UTF-8 (control codes below 32 kept as they are).
std::string utf8FromCp437Text(std::string_view text);

}  // namespace vellox
