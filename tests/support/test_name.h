// A parameterised test's name from a case's own name: every character gtest
// does not accept in a name (only letters, digits and '_') becomes '_'.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace vellox::test {

inline std::string testNameOf(std::string_view text) {
    std::string name(text);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

}  // namespace vellox::test
