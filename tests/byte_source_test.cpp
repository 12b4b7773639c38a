#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_host.h"
#include "scene/byte_source.h"
#include "session/session.h"

namespace vellox {
namespace {

using namespace std::string_view_literals;

std::filesystem::path makeTempDir() {
    static int counter = 0;
    auto dir =
        std::filesystem::temp_directory_path() /
        ("vellox-bytesource-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}

// A bare session over a temporary directory: the byte source needs nothing
// else.
class ByteSourceTest : public ::testing::Test {
  protected:
    ByteSourceTest() : dir_(makeTempDir()), s_(host_, dos::FileSystem(dir_, dir_)) {}
    ~ByteSourceTest() override { std::filesystem::remove_all(dir_); }

    void writeFile(const std::string& name, std::string_view bytes) {
        std::ofstream(dir_ / name, std::ios::binary).write(bytes.data(), bytes.size());
    }

    void open(const std::string& name, std::string_view bytes) {
        writeFile(name, bytes);
        s_.source.scenePath = name;
        ASSERT_TRUE(openScene(s_));
    }

    // Every byte delivered up to and including the first END.
    std::vector<std::int16_t> deliverAll() {
        std::vector<std::int16_t> delivered;
        for (int guard = 0; guard < 100; ++guard) {
            const std::int16_t b = nextSceneByte(s_);
            delivered.push_back(b);
            if (b == END_OF_INPUT) break;
            expectPositionOnePastLookahead();
        }
        return delivered;
    }

    void expectPositionOnePastLookahead() {
        const OpenScene& scene = s_.source.scene;
        ASSERT_GE(scene.position, scene.bufferStart + 1);
        EXPECT_EQ(scene.bytes[scene.position - 1 - scene.bufferStart], s_.source.lookahead);
    }

    std::filesystem::path dir_;
    HeadlessHost host_;
    Session s_;
};

constexpr std::int16_t END = END_OF_INPUT;

TEST_F(ByteSourceTest, DeliversTheLogicalBytes) {
    struct Case {
        std::string_view file;
        std::vector<std::int16_t> delivered;
    };
    const Case cases[] = {
        {"ab\r\n", {'a', 'b', END}},
        {"ab", {'a', 'b', END}},
        {"", {END}},
        {"a", {'a', END}},
        {"ab\r", {'a', 'b', END}},    // a closing line end is not delivered
        {"ab\n\r", {'a', 'b', END}},  // nor a closing folded pair
        {"a\r\r", {'a', '\r', END}},  // only the last of two
        {"ab\\", {'a', 'b', '\\', END}},
        {"ab\\\r\ncd\r\n", {'a', 'b', 'c', 'd', END}},
        {"ab\\\r\n\\\r\nc\r\n", {'a', 'b', '\\', '\r', 'c', END}},
        {"ab\\\n\rc\r\n", {'a', 'b', 'c', END}},  // a folded LF CR after '\'
        {"a\\b\r\n", {'a', '\\', 'b', END}},      // '\' elsewhere is a byte
        {"\n\rxy\r\n", {'\n', 'x', 'y', END}},
        {"a\r\rb\r\n", {'a', '\r', '\r', 'b', END}},
        {"a\n\nb\r\n", {'a', '\n', '\n', 'b', END}},
        // 0x00 and 0xFF are dropped wherever they stand, and never end the file.
        {"a\0bc\r\n"sv, {'a', 'b', 'c', END}},
        {"a\0\0b\r\n"sv, {'a', 'b', END}},
        {"\0ab\r\n"sv, {'a', 'b', END}},
        {"a\xFF\xFF"
         "bc\r\n",
         {'a', 'b', 'c', END}},
        {"\xFF"
         "ab\r\n",
         {'a', 'b', END}},
        {"ab\\\r\n\xFF"
         "c\r\n",
         {'a', 'b', 'c', END}},  // after a continuation
        {"ab\\\r\n\0\xFF"
         "c\r\n"sv,
         {'a', 'b', 'c', END}},
        {"a\xFF", {'a', END}},
        {"a\r\0\nb\r\n"sv, {'a', '\r', '\n', 'b', END}},  // a dropped byte still parts a pair
        {"a\x80\xFE"
         "b\r\n",
         {'a', 0x80, 0xFE, 'b', END}},
        {"ab\\\r\n", {'a', 'b', END}},  // a continuation into the end
        // Ctrl-Z ends the content: the bytes after it are not delivered.
        {"ab\x1A"
         "cd\r\n",
         {'a', 'b', END}},
        {"ab\r\n\x1A"
         "SAUCE00",
         {'a', 'b', END}},  // a line end before it is a closing one
        {"\x1A"
         "ab",
         {END}},
        {"ab\\\r\n\x1A"
         "cd",
         {'a', 'b', END}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.file)));
        open("SCENE.RIP", c.file);
        EXPECT_EQ(deliverAll(), c.delivered);
        EXPECT_EQ(nextSceneByte(s_), END);
        EXPECT_EQ(nextSceneByte(s_), END);
        closeScene(s_);
    }
}

// A nested scene reads another file through the same source; the outer one
// resumes by stepping back one byte and emptying the lookahead, and goes on
// exactly after the byte it delivered last.
TEST_F(ByteSourceTest, ResumesAfterANestedFileByOneByteBack) {
    struct Case {
        std::string_view outer;
        std::int16_t lastBeforeNesting;
        std::vector<std::int16_t> afterResume;
    };
    const Case cases[] = {
        {"SUB|Lx\r\n", '|', {'L', 'x', END}},
        {"SUB\r\nnext\r\n", '\r', {'n', 'e', 'x', 't', END}},
        {"SUB|\\\r\nz\r\n", '|', {'z', END}},  // the continuation is still removed
        {"SUB|x", '|', {'x', END}},            // the last byte too
        {"SUB", 'B', {END}},                   // after the last byte, the end stays
        {"SUB|x\x1Ayz", '|', {'x', END}},      // and after the content's last
    };
    writeFile("INNER.RIP", "inner text\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.outer)));
        open("OUTER.RIP", c.outer);
        std::int16_t b = 0;
        while (b != c.lastBeforeNesting && b != END)
            b = nextSceneByte(s_);
        ASSERT_EQ(b, c.lastBeforeNesting);

        OpenScene outer = std::move(s_.source.scene);
        s_.source.scenePath = "INNER.RIP";
        emptyLookahead(s_);
        ASSERT_TRUE(openScene(s_));
        EXPECT_EQ(deliverAll().size(), 11u);  // "inner text", then END
        closeScene(s_);

        s_.source.scene = std::move(outer);
        s_.source.scene.position -= 1;
        emptyLookahead(s_);
        EXPECT_EQ(deliverAll(), c.afterResume);
        closeScene(s_);
    }
}

// A file is read in chunks; continuations, folded pairs and the one-byte
// step back of a nested scene must work across every chunk boundary as they
// do with the whole file in memory.
TEST_F(ByteSourceTest, ChunkBoundariesChangeNothing) {
    std::string bytes;
    std::uint32_t seed = 12345;
    const char alphabet[] = {'a', 'b', '\\', '\r', '\n', '\0'};
    while (bytes.size() < 300 * 1024) {
        seed = seed * 1103515245u + 12345u;
        bytes.push_back(alphabet[(seed >> 16) % sizeof alphabet]);
    }
    open("BIG.RIP", bytes);
    Session memory(host_, dos::FileSystem(dir_, dir_));
    memory.source.scene.bytes.assign(bytes.begin(), bytes.end());
    memory.source.scene.open = true;

    for (std::size_t i = 0;; ++i) {
        const std::int16_t streamed = nextSceneByte(s_);
        ASSERT_EQ(streamed, nextSceneByte(memory)) << "byte " << i;
        if (streamed == END) break;
        expectPositionOnePastLookahead();
        if (i % 997 == 0) {  // resume as after a nested scene
            for (Session* session : {&s_, &memory}) {
                session->source.scene.position -= 1;
                emptyLookahead(*session);
            }
        }
    }
}

TEST_F(ByteSourceTest, OpenFailsForAMissingFileAndCloseForgetsTheFile) {
    s_.source.scenePath = "MISSING.RIP";
    EXPECT_FALSE(openScene(s_));

    open("SCENE.RIP", "abc");
    EXPECT_EQ(nextSceneByte(s_), 'a');
    closeScene(s_);
    EXPECT_FALSE(s_.source.scene.open);
    EXPECT_EQ(nextSceneByte(s_), END);
}

TEST(TerminatorClass, ClassifiesTheBytesThatEndACommand) {
    EXPECT_EQ(terminatorClass('|'), 2);
    EXPECT_EQ(terminatorClass('\r'), 1);
    EXPECT_EQ(terminatorClass('\n'), 1);
    EXPECT_EQ(terminatorClass(0xFF), -1);
    for (int b : {int{'!'}, 0x01, 0x02, 0x00, int{'a'}, int{' '}, int{'\\'}, 0xFE})
        EXPECT_EQ(terminatorClass(static_cast<std::uint8_t>(b)), 0) << b;
}

}  // namespace
}  // namespace vellox
