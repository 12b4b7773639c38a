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
    std::vector<std::string> comments;
};

std::optional<SauceRecord> readSauce(std::span<const std::uint8_t> file);

// The date as YYYY-MM-DD when it is eight digits, else as stored.
std::string sauceDateText(const SauceRecord& record);

// CP437 text as UTF-8 (control codes below 32 kept as they are).
std::string utf8FromCp437Text(std::string_view text);

}  // namespace vellox
