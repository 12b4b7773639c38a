// Host file names (UTF-8) as the status line shows them in code page 437.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace vellox {
namespace {

struct NameCase {
    std::string what;
    std::string utf8;
    std::string cp437;
};

TEST(Cp437FromUtf8, KeepsWhatTheCodePageHasAndMarksTheRest) {
    const NameCase cases[] = {
        {"ASCII as it is", "MENU.RIP", "MENU.RIP"},
        {"accents and box drawing", "caf\xC3\xA9 \xE2\x95\x94.rip", "caf\x82 \xC9.rip"},
        {"letters the code page lacks", "\xE6\x97\xA5\xE6\x9C\xAC.rip", "??.rip"},
        {"beyond the Basic Multilingual Plane",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b"},
        {"control characters", "a\tb\x7F", "a?b?"},
        {"a malformed byte and a sequence cut short",
         "a\xFF"
         "b\xC3",
         "a?b?"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(cp437FromUtf8(c.utf8), c.cp437) << c.what;
    // What the code page has comes back as it was given.
    EXPECT_EQ(utf8FromCp437(cp437FromUtf8("caf\xC3\xA9")), "caf\xC3\xA9");
}

}  // namespace
}  // namespace vellox
