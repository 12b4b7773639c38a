// JSON strings, for the manifest and the trace's JSON Lines.
#pragma once

#include <string>
#include <string_view>

namespace vellox::convert {

// `text` (UTF-8) as a JSON string in double quotes: quotes, backslashes and
// control characters (DEL too) escaped, and each byte that is no part of a
// well-formed UTF-8 sequence written as U+FFFD, so the result is valid JSON
// whatever the bytes.
std::string jsonString(std::string_view text);

}  // namespace vellox::convert
