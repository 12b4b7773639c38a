// The rules DOS names follow, in one place: letters compare without regard
// to case (ASCII only, as DOS did), '\' and '/' both separate directories, a
// drive prefix "X:" is dropped, '*' and '?' are the wildcards. Every file
// system, the pack reader and the walks use these, so a name means the same
// thing wherever it is looked up.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace vellox::dos {

constexpr char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = lowerAscii(c);
    return lower;
}

constexpr bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// The listing order: case-insensitive, a prefix first, and names that differ
// only in case in a fixed order (by their bytes), so runs are repeatable.
constexpr bool lessIgnoreCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char ca = lowerAscii(a[i]);
        const char cb = lowerAscii(b[i]);
        if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

constexpr bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

constexpr bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// A drive letter and colon at the front say which disk; the host has one.
constexpr std::string_view withoutDrive(std::string_view dosPath) {
    if (dosPath.size() >= 2 && dosPath[1] == ':' &&
        ((dosPath[0] >= 'A' && dosPath[0] <= 'Z') || (dosPath[0] >= 'a' && dosPath[0] <= 'z')))
        return dosPath.substr(2);
    return dosPath;
}

}  // namespace vellox::dos
