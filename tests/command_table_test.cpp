#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "interp/command_table.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "support/test_session.h"

namespace vellox {
namespace {

// The operands a table line documents, written out as a scene would hold
// them: the fields, then the text if the line ends with one.
struct OperandBytes {
    std::string fields;
    std::string text;
    bool endsWithText = false;
    bool endsWithSkip = false;
    bool lastFieldEndsAtATerminator = false;  // written name:k?
};

// No field may take the text's first byte: a handler that reads a field more
// than its line documents is abandoned there.
constexpr std::string_view kText = "#Abc";

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const std::size_t end = text.find(' ');
        if (end != 0) result.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return result;
}

int parsedNumber(std::string_view digits) {
    return digits.empty() ? -1 : std::stoi(std::string(digits));
}

// A field named count holds 3, so that what repeats by it is read more than
// once; every other field holds 1.
constexpr int kCountValue = 3;

std::string field(std::string_view name, int digits) {
    const char value = name == "count" ? static_cast<char>('0' + kCountValue) : '1';
    return std::string(static_cast<std::size_t>(digits - 1), '0') + value;
}

// How many times "name:k*repeat" repeats its field.
int repetitions(std::string_view repeat) {
    if (repeat.empty()) return 1;
    if (repeat == "count") return kCountValue;
    if (repeat.starts_with("count-"))
        return std::max(0, kCountValue - parsedNumber(repeat.substr(6)));
    return parsedNumber(repeat);
}

// Fails the test (and writes nothing) for a word the column's notation does
// not have.
OperandBytes operandBytes(std::string_view column) {
    OperandBytes result;
    for (std::string_view word : words(column)) {
        EXPECT_FALSE(result.endsWithText || result.endsWithSkip)
            << "operands after the text or the skip: " << word;
        if (word == "...") {
            result.endsWithSkip = true;
            continue;
        }
        if (word == "text" || word.ends_with(":text")) {
            result.text = kText;
            result.endsWithText = true;
            continue;
        }
        const std::size_t colon = word.find(':');
        const std::size_t star = word.find('*');
        const std::string_view name = word.substr(0, colon);
        std::string_view width =
            colon == std::string_view::npos ? "" : word.substr(colon + 1, star - colon - 1);
        result.lastFieldEndsAtATerminator = width.ends_with('?');
        if (result.lastFieldEndsAtATerminator) width.remove_suffix(1);
        const int digits = parsedNumber(width);
        const int times = repetitions(star == std::string_view::npos ? "" : word.substr(star + 1));
        EXPECT_TRUE(digits >= 1 && digits <= 9 && times >= 0) << "not a field: " << word;
        if (digits < 1 || times < 0) continue;
        for (int i = 0; i < times; ++i)
            result.fields += field(name, digits);
    }
    return result;
}

std::string letterName(std::uint8_t letter) {
    return letter == 0x1B ? std::string("ESC") : std::string(1, static_cast<char>(letter));
}

// What a handler did with a scene's bytes: the byte it handed back and the
// byte the source delivers after it, or the byte that abandoned the command.
struct Reading {
    std::int16_t handedBack = 0;
    std::int16_t next = 0;
    std::optional<std::int16_t> abandonedAt;
};

// A line end, which is not delivered, closes the file after the bytes looked
// at.
Reading readWith(const CommandEntry& entry, const std::string& bytes) {
    test::TestSession t;
    Session& s = t.session();
    t.writeFile("OPERANDS.RIP", bytes + "\r\n");
    s.source.scenePath = "OPERANDS.RIP";
    Reading reading;
    if (!openScene(s)) {
        ADD_FAILURE() << "cannot open the scene";
        return reading;
    }
    try {
        reading.handedBack = entry.handler(s);
        reading.next = nextSceneByte(s);
    } catch (const CommandAborted& aborted) {
        reading.abandonedAt = aborted.offendingByte;
    }
    closeScene(s);
    return reading;
}

// The handler runs on its documented operands followed by a terminator and
// one more byte. It has read exactly the operands when the terminator is
// still unread, or when the terminator is the byte it handed back.
void expectEndsAtTheTerminator(const Reading& reading) {
    ASSERT_FALSE(reading.abandonedAt) << "abandoned at byte " << *reading.abandonedAt;
    if (reading.handedBack == '|') {
        EXPECT_EQ(reading.next, 'z') << "read past the terminator";
    } else {
        EXPECT_EQ(reading.handedBack, 0) << "handed back a byte of its operands";
        EXPECT_EQ(reading.next, '|') << "left operand bytes unread, or read the terminator";
    }
}

// Cut by their last byte, the fields no longer suffice: the terminator
// abandons the command, even where a text follows that could take any
// surplus digit, or ends the last field where the line says it may.
void expectReadsExactlyItsOperands(const CommandEntry& entry, const OperandBytes& operands) {
    const Reading whole = readWith(entry, operands.fields + operands.text + "|z");
    expectEndsAtTheTerminator(whole);
    if (operands.endsWithText) {
        EXPECT_EQ(whole.handedBack, '|') << "the text's terminator";
    }

    if (operands.fields.empty()) return;
    const std::string cut = operands.fields.substr(0, operands.fields.size() - 1) + "|z";
    SCOPED_TRACE("cut by its last field byte");
    const Reading shortened = readWith(entry, cut);
    if (operands.lastFieldEndsAtATerminator) {
        expectEndsAtTheTerminator(shortened);
        EXPECT_EQ(shortened.handedBack, '|');
    } else {
        EXPECT_EQ(shortened.abandonedAt, std::optional<std::int16_t>('|'))
            << "reads fewer field digits than documented";
    }
}

void expectEveryHandlerReadsExactlyItsOperands(std::span<const CommandEntry> entries) {
    for (const CommandEntry& entry : entries) {
        SCOPED_TRACE(letterName(entry.letter) + " \"" + entry.operands + "\"");
        const OperandBytes operands = operandBytes(entry.operands);
        EXPECT_EQ(operands.endsWithSkip, entry.then == Then::SkipRest);
        if (!entry.handler) {
            EXPECT_EQ(operands.fields + operands.text, "")
                << "operands without a handler to read them";
            continue;
        }
        expectReadsExactlyItsOperands(entry, operands);
    }
}

TEST(StandardCommandTables, EveryHandlerReadsExactlyTheOperandsItsLineDocuments) {
    {
        SCOPED_TRACE("level 0");
        expectEveryHandlerReadsExactlyItsOperands(standardLevelZeroCommands());
    }
    {
        SCOPED_TRACE("level 1");
        expectEveryHandlerReadsExactlyItsOperands(standardLevelOneCommands());
    }
}

// The notation itself: a line that documented a field too many or too few
// would fail the test above.
TEST(CommandOperandNotation, WritesEveryFieldItsRepeatsAndTheText) {
    EXPECT_EQ(operandBytes("x:2 mode:1 flags:4").fields, "0110001");
    EXPECT_EQ(operandBytes("count:2 point:4*count").fields, "03000100010001");
    EXPECT_EQ(operandBytes("count:2 point:4*count-2").fields, "030001");
    EXPECT_EQ(operandBytes("entry:2*3").fields, "010101");
    const OperandBytes lenient = operandBytes("count:2 point:4?*count");
    EXPECT_EQ(lenient.fields, "03000100010001");
    EXPECT_TRUE(lenient.lastFieldEndsAtATerminator);
    const OperandBytes text = operandBytes("x:1 name:text");
    EXPECT_EQ(text.fields, "1");
    EXPECT_EQ(text.text, kText);
    EXPECT_TRUE(operandBytes("x:2 ...").endsWithSkip);
}

}  // namespace
}  // namespace vellox
