/*
 * Feeds short byte strings to the scene parameter readers and checks what they return, what they
 * store and where they stop reading. In the session tests feed() replaces the scene, a reader
 * pulls from it, and a following nextSceneByte() shows which byte comes next. A rejected field
 * arrives as a CommandAborted exception, which readNumberFrom() turns into a plain result so that
 * accepted and abandoned fields fit in one table. The base-36 conversion and the abort itself are
 * also tested without a session.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/headless/headless_host.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "session/session.h"

namespace vellox {
namespace {

using namespace std::string_view_literals;

// A bare session whose scene bytes are put straight into the byte source.
class ParamsTest : public ::testing::Test {
  protected:
    ParamsTest()
        : s_(host_, dos::FileSystem(std::filesystem::temp_directory_path(),
                                    std::filesystem::temp_directory_path())) {}

    void feed(std::string_view bytes) {
        s_.source.scene = OpenScene{};
        s_.source.scene.bytes.assign(bytes.begin(), bytes.end());
        s_.source.scene.open = true;
        // The table test feeds one session many times, so bytes read ahead from the previous case
        // must not leak into the next.
        emptyLookahead(s_);
    }

    // The value read, or the offending byte of the abandoned command.
    struct Outcome {
        // Exactly one of the two is set: value when readNumber returns, aborted when it throws.
        std::optional<std::int16_t> value;
        std::optional<std::int16_t> aborted;
    };
    Outcome readNumberFrom(std::string_view bytes, int digits) {
        feed(bytes);
        try {
            return {readNumber(s_, digits), std::nullopt};
        } catch (const CommandAborted& a) {
            return {std::nullopt, a.offendingByte};
        }
    }

    // Declared before s_, which is constructed from it: members are initialised in this order and
    // destroyed in reverse.
    HeadlessHost host_;
    Session s_;
};

// Scene bytes are followed by a byte that ends the field.
TEST_F(ParamsTest, ReadNumberConvertsOrAbandons) {
    struct Case {
        std::string_view bytes;
        int digits;
        std::optional<std::int16_t> value;
        std::optional<std::int16_t> aborted;
    };
    // Digits count in base 36 in either case: "zz" is 35 * 36 + 35 = 1295. "ZZZZ" is 1679615, or
    // 0x19A0FF, and keeps only 0xA0FF, which is -24321 as a signed value. Offending bytes from
    // 0x80 up are reported sign-extended, so 0x80 comes back as -128. Those strings are split
    // because a hex escape would otherwise take the following 5 as another digit.
    const Case cases[] = {
        {"0A.", 2, 10, {}},
        {"zz.", 2, 1295, {}},
        {"ZZ.", 2, 1295, {}},
        {"00.", 2, 0, {}},
        {"Z.", 1, 35, {}},
        {"0\r\nA.", 2, 10, {}},      // a line end inside the field is skipped
        {"0\n\r\n\rA.", 2, 10, {}},  // and so are several
        {"ZZZZ.", 4, static_cast<std::int16_t>(0xA0FF), {}},       // the low 16 bits
        {"00000ZZZZ.", 9, static_cast<std::int16_t>(0xA0FF), {}},  // the widest field
        {"1|.", 2, {}, '|'},
        {" 5.", 2, {}, ' '},
        {"5", 2, {}, END_OF_INPUT},  // the parameters run into the end
        {"5", 1, 5, {}},             // the file's last byte counts
        {"", 2, {}, END_OF_INPUT},
        {"\x80"
         "5.",
         1,
         {},
         static_cast<std::int8_t>(0x80)},
        {"\xFE"
         "5.",
         1,
         {},
         static_cast<std::int8_t>(0xFE)},
        {"A-B.", 3, {}, '-'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        const Outcome got = readNumberFrom(c.bytes, c.digits);
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.aborted, c.aborted);
    }
}

// The offending '|' is itself consumed, so reading resumes at 'c'.
TEST_F(ParamsTest, AbandonedFieldLeavesTheFollowingBytesInTheFile) {
    feed("1|c0F.");
    EXPECT_THROW(readNumber(s_, 2), CommandAborted);
    EXPECT_EQ(nextSceneByte(s_), 'c');
}

// Twenty digits are asked for, but the tenth character is still unread afterwards.
TEST_F(ParamsTest, ReadNumberReadsAtMostNineDigits) {
    feed("00000ZZZZ1234.");
    EXPECT_EQ(readNumber(s_, 20), static_cast<std::int16_t>(0xA0FF));
    EXPECT_EQ(nextSceneByte(s_), '1');
}

TEST_F(ParamsTest, UncheckedFieldKeepsEveryByte) {
    // The array's size sets the field's width: three elements take two bytes and a NUL.
    std::array<char, 3> field{};
    feed("5|x");
    readField(s_, field, false);
    EXPECT_EQ(std::string_view(field.data()), "5|");
    EXPECT_EQ(base36Value(field.data()), 5);

    // Past the end every position holds 0xFF.
    std::array<char, 5> atEnd{};
    feed("ab");
    readField(s_, atEnd, false);
    // The explicit length brings the closing NUL into the comparison.
    EXPECT_EQ(std::string_view(atEnd.data(), 5), "ab\xFF\xFF\0"sv);
}

TEST_F(ParamsTest, CheckedFieldStoresNCharactersAndANul) {
    std::array<char, 9> reserved;
    // The filler is not zero, so the string ends after eight characters only if the reader writes
    // the NUL.
    reserved.fill('#');
    feed("0123abcdX|");
    readCheckedField(s_, reserved);
    EXPECT_EQ(std::string_view(reserved.data()), "0123abcd");
    EXPECT_EQ(nextSceneByte(s_), 'X');
}

TEST(Base36Value, ConvertsAsTheLibraryDoesWithA32BitLong) {
    struct Case {
        const char* text;
        std::int16_t value;
    };
    // The result is the low 16 bits of the 32-bit value: 0x7FFFFFFF gives 0xFFFF, or -1, and
    // 0x80000000 gives 0. Only one sign is accepted, so "+-1" has no digits and yields 0.
    const Case cases[] = {
        {"", 0},
        {"|", 0},
        {"5|", 5},
        {"10", 36},
        {"  \t+z", 35},
        {"-10", -36},
        {"+-1", 0},
        {"Zz", 1295},
        {"ZZZZ", static_cast<std::int16_t>(0xA0FF)},
        {"ZIK0ZJ", static_cast<std::int16_t>(0xFFFF)},  // 2^31 - 1
        {"zzzzzz", static_cast<std::int16_t>(0xFFFF)},  // saturates at 2^31 - 1
        {"-zzzzzz", 0},                                 // saturates at -2^31
        {"zzzzzzzzzzzzzzzzzz", static_cast<std::int16_t>(0xFFFF)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base36Value(c.text), c.value) << c.text;
}

TEST(AbortCommand, CarriesTheOffendingByte) {
    for (std::int16_t b : {std::int16_t{'|'}, std::int16_t{0}, END_OF_INPUT}) {
        try {
            abortCommand(b);
            FAIL() << "abortCommand returned";
        } catch (const CommandAborted& a) {
            EXPECT_EQ(a.offendingByte, b);
        }
    }
}

}  // namespace
}  // namespace vellox
