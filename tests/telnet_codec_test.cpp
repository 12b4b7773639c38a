// The web page's telnet coder, bytes in and bytes out, against the cases the
// desktop's telnet line meets with real servers (net_test.cpp): the same
// answers, byte for byte.
#include "platform/telnet_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellox {
namespace {

using namespace std::string_literals;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string textOf(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// A coder whose opening has gone out.
TelnetCodec opened() {
    TelnetCodec codec;
    codec.takeWire();
    return codec;
}

// The server's side of agreeing BINARY both ways and SGA.
const std::string kAgreed = "\xff\xfd\x00\xff\xfb\x00\xff\xfb\x03"s;

TEST(TelnetCodec, OpensWithTheOptionsItWants) {
    TelnetCodec codec;
    EXPECT_EQ(textOf(codec.takeWire()), "\xff\xfb\x00\xff\xfd\x00\xff\xfd\x03\xff\xfb\x1f"s)
        << "WILL BINARY, DO BINARY, DO SGA, WILL NAWS";
    EXPECT_FALSE(codec.binaryBothWays());
}

TEST(TelnetCodec, AnswersEachNegotiationAsTheDesktopLineDoes) {
    struct Case {
        const char* what;
        std::string server;
        std::string data;    // what the terminal gets
        std::string answer;  // what goes back on the wire
    };
    const std::vector<Case> cases = {
        {"refuses options it does not know", "\xff\xfd\xc8\xff\xfb\xc9"s, "",
         "\xff\xfc\xc8\xff\xfe\xc9"s},
        {"TTYPE and NAWS: the answers net_test sees from telnetd",
         "\xff\xfd\x18\xff\xfd\x1f\xff\xfa\x18\x01\xff\xf0OK"s, "OK",
         "\xff\xfb\x18\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0\xff\xfa\x18\x00"s + "ANSI\xff\xf0"},
        {"answers to its own requests are not answered again", kAgreed, "", ""},
        {"the server's ECHO is taken, ours refused", "\xff\xfb\x01\xff\xfd\x01"s, "",
         "\xff\xfd\x01\xff\xfc\x01"s},
        {"the server may not send TTYPE or NAWS", "\xff\xfb\x18\xff\xfb\x1f"s, "",
         "\xff\xfe\x18\xff\xfe\x1f"s},
        {"a request for what holds already is not answered", kAgreed + "\xff\xfb\x00\xff\xfd\x00"s,
         "", ""},
        {"a refusal of a request is not answered", "\xff\xfc\x03\xff\xfc\x03"s, "", ""},
        {"BINARY turned off is asked for again", kAgreed + "\xff\xfc\x00\xff\xfe\x00"s, "",
         "\xff\xfe\x00\xff\xfd\x00\xff\xfc\x00\xff\xfb\x00"s},
        {"IAC IAC is the byte 255",
         "a\xff\xff"
         "b"s,
         "a\xff"
         "b"s,
         ""},
        {"other commands are dropped",
         "A\xff\xf1"
         "B\xff\xf9"
         "C\xff\xf6"
         "D\xff\xf0"s,
         "ABCD", ""},
        {"before BINARY, CR NUL is a lone CR", "a\r\0b\r\n\0"s, "a\rb\r\n\0"s, ""},
        {"in BINARY, CR NUL is two bytes", kAgreed + "a\r\0b"s, "a\r\0b"s, ""},
        {"a subnegotiation's doubled IAC does not end it",
         "\xff\xfa\xc8\xff\xff\xff\xf0"
         "after"s,
         "after", ""},
        {"a subnegotiation cut by another command is taken as ended",
         "\xff\xfa\x18\x01\xff\xfd\xc8x"s, "x", "\xff\xfa\x18\x00"s + "ANSI\xff\xf0\xff\xfc\xc8"s},
    };
    for (const Case& c : cases) {
        TelnetCodec codec = opened();
        std::vector<std::uint8_t> data;
        codec.decode(bytesOf(c.server), data);
        EXPECT_EQ(textOf(data), c.data) << c.what;
        EXPECT_EQ(textOf(codec.takeWire()), c.answer) << c.what;
    }
}

// However the network cuts the stream, the data and the answers are the same.
TEST(TelnetCodec, DecodesTheSameWhereverTheReadsSplitIt) {
    const std::string stream = kAgreed + "\xff\xfd\x1fme\xff\xff\xff\xfa\x18\x01\xff\xf0nu\r\0!"s;
    TelnetCodec whole = opened();
    std::vector<std::uint8_t> wholeData;
    whole.decode(bytesOf(stream), wholeData);
    const std::string answer = textOf(whole.takeWire());
    ASSERT_EQ(textOf(wholeData), "me\xffnu\r\0!"s);
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        TelnetCodec codec = opened();
        std::vector<std::uint8_t> data;
        codec.decode(bytesOf(stream.substr(0, cut)), data);
        codec.decode(bytesOf(stream.substr(cut)), data);
        EXPECT_EQ(textOf(data), textOf(wholeData)) << "cut at " << cut;
        EXPECT_EQ(textOf(codec.takeWire()), answer) << "cut at " << cut;
    }
}

TEST(TelnetCodec, EncodesEveryByteValue) {
    TelnetCodec codec = opened();
    codec.encode(bytesOf("a\xff\r\n\r"s));
    EXPECT_EQ(textOf(codec.takeWire()), "a\xff\xff\r\0\n\r\0"s) << "before BINARY";
    std::vector<std::uint8_t> data;
    codec.decode(bytesOf(kAgreed), data);
    EXPECT_TRUE(codec.binaryBothWays());
    codec.encode(bytesOf("a\xff\r\n\r"s));
    EXPECT_EQ(textOf(codec.takeWire()), "a\xff\xff\r\n\r"s) << "in BINARY";
}

// As the board's --endless-sb does: IAC SB and no end. What is past the
// bound is data, and the coder says what it did.
TEST(TelnetCodec, AnEndlessSubnegotiationIsCutShort) {
    TelnetCodec codec = opened();
    std::vector<std::uint8_t> data;
    const std::string flood = "\xff\xfa\xc8"s + std::string(100000, 'x') + "END";
    for (std::size_t at = 0; at < flood.size(); at += 4096)
        codec.decode(bytesOf(flood.substr(at, 4096)), data);
    const std::string text = textOf(data);
    EXPECT_TRUE(text.ends_with("xxxEND"));
    EXPECT_EQ(text.size(), 100000 - TelnetCodec::kSubnegotiationMost + 3);
    const std::vector<std::string> warnings = codec.takeWarnings();
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_NE(warnings.front().find("subnegotiation"), std::string::npos) << warnings.front();
    EXPECT_TRUE(codec.takeWarnings().empty());
}

TEST(TelnetCodec, KeepsABoundedNumberOfWarnings) {
    TelnetCodec codec = opened();
    std::vector<std::uint8_t> data;
    const std::string unended = "\xff\xfa\xc8x\xff\xf1"s;
    for (int i = 0; i < 1000; ++i)
        codec.decode(bytesOf(unended), data);
    EXPECT_EQ(codec.takeWarnings().size(), TelnetCodec::kMaxWarnings);
}

// A board that floods negotiations gets one refusal for each: the answer
// grows with what was read, never beyond it.
TEST(TelnetCodec, AnswersAStormOneForOne) {
    TelnetCodec codec = opened();
    std::vector<std::uint8_t> data;
    std::string storm;
    for (int i = 0; i < 10000; ++i)
        storm += "\xff\xfb\xc8"s;
    codec.decode(bytesOf(storm), data);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(codec.wireBytes(), storm.size());
}

}  // namespace
}  // namespace vellox
