// Stroked fonts: reading font files (our generated ones and hand-made small
// ones, damaged on purpose), and drawing and measuring stroked text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "bgi_helpers.h"
#include "platform/bgi/graphics.h"
#include "platform/bgi/stroked_font.h"

namespace vellox::bgi {
namespace {

using test::setScreenPixel;

using Bytes = std::vector<std::uint8_t>;

// Base names only; the tests that walk this list add ".CHR" when they build the path.
const std::array<const char*, 10> kFontFiles = {"TRIP", "LITT", "SANS", "GOTH", "SCRI",
                                                "SIMP", "TSCR", "LCOM", "EURO", "BOLD"};

// Gives nullopt when the file can't be opened, while a file that opens but is empty gives an empty
// vector. The tests assert on the optional first, so a missing font shows up as such and not as a
// parse failure.
std::optional<Bytes> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // istreambuf_iterator hands over the raw bytes. An istream_iterator would skip whitespace by
    // default and so lose bytes such as 0x20 or 0x0A from the font.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path fontDir() {
    return std::filesystem::path(VELLOX_DATA_HOME_DIR) / "fonts";
}

// ---- a hand-made font file ------------------------------------------------

std::array<std::uint8_t, 2> op(bool op1, bool op2, int x, int y) {
    return {static_cast<std::uint8_t>((op1 ? 0x80 : 0) | (x & 0x7F)),
            static_cast<std::uint8_t>((op2 ? 0x80 : 0) | (y & 0x7F))};
}
auto moveTo(int x, int y) {
    return op(true, false, x, y);
}
auto drawTo(int x, int y) {
    return op(true, true, x, y);
}
// Second flag without the first: the one flag combination that the parser is expected to read past
// without storing it or ending the glyph.
auto fillHint(int x, int y) {
    return op(false, true, x, y);
}
auto endOfChar() {
    return op(false, false, 0, 0);
}

// Input for buildFont. The advance is written as a single byte, so it has to fit 0..255, and
// buildFont appends the end operation itself, so an empty list of operations still makes a valid,
// blank character.
struct FixtureGlyph {
    int advance;
    std::vector<std::array<std::uint8_t, 2>> ops;  // without the end operation
};

// Where the fields of a built file are, for tests that damage them.
struct Fixture {
    Bytes bytes;
    std::size_t terminatorAt;  // the 0x1A after the description
    std::size_t headerSizeAt;
    std::size_t dataSizeAt;
    std::size_t strokeHeaderAt;
    // Offsets in the character table count from here, not from the start of the file, so a test
    // that aims at a given file position has to subtract this value.
    std::size_t definitionsAt;  // absolute offset of the first definition
};

// Overwrites two bytes in place, low byte first. Both must already exist, as the vector isn't
// grown, and only the low 16 bits of the value are kept.
void put16(Bytes& b, std::size_t at, int value) {
    b[at] = static_cast<std::uint8_t>(value & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Builds the file front to back and notes the position of each field as it goes, so that tests can
// damage a field without counting bytes. The definitions are assembled first in a buffer of their
// own, because the offset table that precedes them needs their positions. Offsets and the data
// size are 16-bit fields, so the whole data part must stay below 64 KB.
Fixture buildFont(int firstChar, const std::vector<FixtureGlyph>& glyphs, int capTop = 8,
                  int descender = -2) {
    Fixture f;
    // The explicit length 4 belongs to the signature literal alone; the description follows it as
    // ordinary text, giving 19 bytes in front of the 0x1A.
    const std::string head = std::string("PK\x08\x08", 4) + "BGI Test font\r\n";
    f.bytes.assign(head.begin(), head.end());
    f.terminatorAt = f.bytes.size();
    f.bytes.push_back(0x1A);
    f.headerSizeAt = f.bytes.size();
    // 0x80 0x00 is the header size, low byte first. It has to match the resize to 0x80 below,
    // since the stroke data is appended right there.
    f.bytes.insert(f.bytes.end(), {0x80, 0x00, 'T', 'E', 'S', 'T'});
    f.dataSizeAt = f.bytes.size();
    // The first two bytes hold the place of the data size, which isn't known until the glyphs are
    // laid out; put16 fills it in near the end.
    f.bytes.insert(f.bytes.end(), {0, 0, 1, 0, 1, 0});
    f.bytes.resize(0x80, 0);
    f.strokeHeaderAt = 0x80;

    Bytes definitions;
    std::vector<int> offsets;
    for (const FixtureGlyph& g : glyphs) {
        // The offset is taken before the glyph's operations are appended. In smallFont 'L' takes 3
        // operations plus its end, 8 bytes, so 'M' starts at 8; the seven empty characters take 2
        // bytes each, so 'T' starts at 22.
        offsets.push_back(static_cast<int>(definitions.size()));
        for (const auto& o : g.ops)
            definitions.insert(definitions.end(), o.begin(), o.end());
        const auto end = endOfChar();
        definitions.insert(definitions.end(), end.begin(), end.end());
    }
    const int n = static_cast<int>(glyphs.size());
    Bytes data(16, 0);
    data[0] = '+';
    put16(data, 1, n);
    data[4] = static_cast<std::uint8_t>(firstChar);
    // Start of the definitions relative to the stroke header: 16 header bytes, then 2 bytes of
    // offset and 1 of advance per character. Nine characters give 16 + 27 = 43.
    put16(data, 5, 16 + 3 * n);
    data[8] = static_cast<std::uint8_t>(capTop);
    // A negative descender is stored as a two's complement byte, -2 as 0xFE, so the reader has to
    // take this byte as signed.
    data[10] = static_cast<std::uint8_t>(descender);
    // All offsets come first and all advances after them; the two tables aren't interleaved. The
    // entry of character i is therefore at 16 + 2 * i, the formula the damage tests use.
    for (int o : offsets)
        data.insert(data.end(), {std::uint8_t(o & 0xFF), std::uint8_t(o >> 8)});
    for (const FixtureGlyph& g : glyphs)
        data.push_back(static_cast<std::uint8_t>(g.advance));
    data.insert(data.end(), definitions.begin(), definitions.end());
    f.definitionsAt = f.strokeHeaderAt + 16 + 3 * static_cast<std::size_t>(n);
    put16(f.bytes, f.dataSizeAt, static_cast<int>(data.size()));
    f.bytes.insert(f.bytes.end(), data.begin(), data.end());
    return f;
}

// 'L' and 'T' with cap line 8 and descender -2 (textheight 10 at 1:1):
//   L: from the cap line down to the baseline, then 6 along the baseline.
//   T: a fill hint (ignored), a bar along the cap line and a stem.
Fixture smallFont() {
    return buildFont('L', {
                              {8, {moveTo(0, 8), drawTo(0, 0), drawTo(6, 0)}},
                              {0, {}},  // 'M': present, empty
                              {0, {}},  // 'N'
                              {0, {}},  // 'O'
                              {0, {}},  // 'P'
                              {0, {}},  // 'Q'
                              {0, {}},  // 'R'
                              {0, {}},  // 'S'
                              {10,
                               {fillHint(5, 5), moveTo(0, 8), drawTo(8, 8), moveTo(4, 8),
                                drawTo(4, -2), moveTo(-3, -64), moveTo(63, 63)}},
                          });
}

// ---- reading ------------------------------------------------------------------

TEST(StrokedFontParse, ReadsOperationsWithSignedCoordinatesAndSkipsFillHints) {
    const auto font = StrokedFont::parse(smallFont().bytes);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->firstChar(), 'L');
    EXPECT_EQ(font->charCount(), 9);
    EXPECT_EQ(font->capTop(), 8);
    EXPECT_EQ(font->baseline(), 0);
    EXPECT_EQ(font->descender(), -2);
    EXPECT_EQ(font->advance('L'), 8);
    EXPECT_EQ(font->advance('T'), 10);
    EXPECT_EQ(font->advance('K'), 0);  // before the first character
    EXPECT_EQ(font->advance('U'), 0);  // after the last one
    EXPECT_TRUE(font->strokes('K').empty());
    EXPECT_TRUE(font->strokes('M').empty());

    const auto l = font->strokes('L');
    ASSERT_EQ(l.size(), 3u);
    EXPECT_FALSE(l[0].draw);
    EXPECT_EQ(std::make_pair(l[0].x, l[0].y), std::make_pair(0, 8));
    EXPECT_TRUE(l[2].draw);
    EXPECT_EQ(std::make_pair(l[2].x, l[2].y), std::make_pair(6, 0));

    const auto t = font->strokes('T');
    // 'T' is built from seven operations. With the hint dropped the indices shift down by one, so
    // t[3] is the end of the stem and t[4] and t[5] are the two moves to the limits of the range.
    ASSERT_EQ(t.size(), 6u);  // the fill hint is not an operation
    EXPECT_EQ(std::make_pair(t[3].x, t[3].y), std::make_pair(4, -2));
    EXPECT_EQ(std::make_pair(t[4].x, t[4].y), std::make_pair(-3, -64));
    EXPECT_EQ(std::make_pair(t[5].x, t[5].y), std::make_pair(63, 63));
}

// The stated data size reaches exactly to the last byte of the fixture (128 + 81 = 209), so even a
// prefix that lacks a single byte must be refused.
TEST(StrokedFontParse, RefusesEveryTruncationOfAValidFile) {
    const Bytes whole = smallFont().bytes;
    ASSERT_TRUE(StrokedFont::parse(whole));
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(StrokedFont::parse(prefix)) << "length " << length;
    }
}

// Each case starts from a fresh copy of a valid file and breaks one rule, so a refusal can be
// traced to that rule. A new case should leave the other fields consistent, or it may be refused
// for a different reason than its label says.
TEST(StrokedFontParse, RefusesDamagedHeadersAndOffsets) {
    const Fixture base = smallFont();
    const std::size_t sh = base.strokeHeaderAt;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const std::vector<Case> cases = {
        {"signature", [](Bytes& b) { b[1] = 'X'; }},
        {"description never ends within 256 bytes",
         [](Bytes& b) { b.insert(b.begin() + 8, 300, ' '); }},
        {"header size before its own fields", [&](Bytes& b) { put16(b, base.headerSizeAt, 4); }},
        {"header size past the file", [&](Bytes& b) { put16(b, base.headerSizeAt, 0xFFFF); }},
        {"data size past the file",
         [&](Bytes& b) {
             // One more than the bytes that really follow the header, which is the smallest size
             // that no longer fits.
             put16(b, base.dataSizeAt, static_cast<int>(b.size() - base.strokeHeaderAt + 1));
         }},
        {"not a stroke font", [&](Bytes& b) { b[sh] = '-'; }},
        {"no characters", [&](Bytes& b) { put16(b, sh + 1, 0); }},
        {"character codes past 255", [&](Bytes& b) { b[sh + 4] = 250; }},
        {"character count past the data", [&](Bytes& b) { put16(b, sh + 1, 150); }},
        {"definitions inside the tables", [&](Bytes& b) { put16(b, sh + 5, 16); }},
        {"definitions past the data", [&](Bytes& b) { put16(b, sh + 5, 0x7000); }},
        {"character offset past the data", [&](Bytes& b) { put16(b, sh + 16, 0x4000); }},
        {"odd offset into the last operation",
         [&](Bytes& b) {
             // Entry 8 is 'T'. Its offset becomes 209 - 1 - 171 = 37, the last of the 38
             // definition bytes, so only half an operation is left to read there.
             put16(b, sh + 16 + 2 * 8, static_cast<int>(b.size() - 1 - base.definitionsAt));
         }},
        {"last character has no end",
         [&](Bytes& b) {
             b.resize(b.size() - 2);
             // The data size is lowered along with the file; otherwise the size check would refuse
             // it and the missing end operation would never be reached.
             put16(b, base.dataSizeAt, static_cast<int>(b.size() - base.strokeHeaderAt));
         }},
    };
    for (const Case& c : cases) {
        Bytes damaged = base.bytes;
        c.damage(damaged);
        EXPECT_FALSE(StrokedFont::parse(damaged)) << c.what;
    }
}

TEST(StrokedFontParse, ToleratesBytesAfterTheDataAndSharedDefinitions) {
    Fixture f = smallFont();
    f.bytes.insert(f.bytes.end(), {1, 2, 3});
    // Entry 1 of the offset table, at 16 + 2, is set to the offset of 'L'. Both characters then
    // decode the same bytes, and the three bytes added above lie outside the stated data size.
    put16(f.bytes, f.strokeHeaderAt + 16 + 2, 0);  // 'M' drawn like 'L'
    const auto font = StrokedFont::parse(f.bytes);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->strokes('M').size(), 3u);
}

// Every character pointing at one long definition would multiply it by the
// character count; such a file is refused instead of costing megabytes.
TEST(StrokedFontParse, RefusesAFileThatWouldDecodeToAbsurdlyManyOperations) {
    std::vector<FixtureGlyph> glyphs(256, FixtureGlyph{1, {}});
    // One definition of 20000 operations takes 40 KB, which still fits the 16-bit data size.
    // Decoded once for each of the 256 characters it would come to more than five million
    // operations.
    glyphs[0].ops.assign(20000, drawTo(1, 1));
    Fixture f = buildFont(0, glyphs);
    for (int i = 0; i < 256; ++i)
        put16(f.bytes, f.strokeHeaderAt + 16 + 2 * i, 0);
    EXPECT_FALSE(StrokedFont::parse(f.bytes));
}

// A damaged file may be accepted or refused; either is fine, since many bytes, such as those of a
// coordinate, have other valid values. What must hold for an accepted file is that all 256 codes
// can be asked for and give coordinates within the 7-bit range.
TEST(StrokedFontParse, SurvivesEverySingleByteDamage) {
    const Bytes whole = smallFont().bytes;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        for (std::uint8_t value : {0x00, 0x01, 0x1A, 0x7F, 0x80, 0xFF}) {
            Bytes damaged = whole;
            damaged[i] = value;
            const auto font = StrokedFont::parse(damaged);
            if (!font) continue;
            for (int c = 0; c < 256; ++c) {
                for (const StrokeOp& o : font->strokes(static_cast<std::uint8_t>(c))) {
                    ASSERT_TRUE(o.x >= -64 && o.x <= 63 && o.y >= -64 && o.y <= 63);
                }
            }
        }
    }
}

// ---- our generated font files ----------------------------------------------------

TEST(GeneratedFonts, EveryFileLoadsWithPrintableAsciiAndPlausibleMetrics) {
    struct Expected {
        const char* name;
        int capTop;
        int descender;
    };
    // Most faces share a cap line of 21 and a descender of -7, so 28 units of text height. LITT is
    // a third of that size, and SCRI reaches further below the baseline.
    const Expected table[] = {
        {"TRIP", 21, -7}, {"LITT", 7, -2},  {"SANS", 21, -7}, {"GOTH", 21, -7}, {"SCRI", 21, -12},
        {"SIMP", 21, -7}, {"TSCR", 21, -7}, {"LCOM", 21, -7}, {"EURO", 21, -7}, {"BOLD", 21, -7},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        const auto bytes = readFile(fontDir() / (std::string(e.name) + ".CHR"));
        ASSERT_TRUE(bytes);
        const auto font = StrokedFont::parse(*bytes);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->firstChar(), 32);
        // Codes 32 to 126. The space is checked apart from the others, because it has an advance
        // but no strokes.
        EXPECT_EQ(font->charCount(), 95);
        EXPECT_EQ(font->capTop(), e.capTop);
        EXPECT_EQ(font->descender(), e.descender);
        EXPECT_TRUE(font->strokes(' ').empty());
        EXPECT_GT(font->advance(' '), 0);
        for (int c = '!'; c <= '~'; ++c) {
            EXPECT_FALSE(font->strokes(static_cast<std::uint8_t>(c)).empty()) << char(c);
            EXPECT_GT(font->advance(static_cast<std::uint8_t>(c)), 0) << char(c);
        }
        EXPECT_FALSE(font->hasChar(127));
    }
}

// The Hershey licence asks for its acknowledgement to travel with the data:
// in each file's description and in the notice beside the files, which is
// the repository's notice.
TEST(GeneratedFonts, CarryTheHersheyAcknowledgement) {
    const auto generated = readFile(fontDir() / "HERSHEY-FONTS-NOTICE");
    const auto repository =
        readFile(std::filesystem::path(VELLOX_SOURCE_DIR) / "data" / "HERSHEY-FONTS-NOTICE");
    ASSERT_TRUE(generated && repository);
    EXPECT_EQ(*generated, *repository);
    for (const char* name : kFontFiles) {
        const auto bytes = readFile(fontDir() / (std::string(name) + ".CHR"));
        ASSERT_TRUE(bytes);
        const auto end = std::find(bytes->begin(), bytes->end(), 0x1A);
        // If the 0x1A were missing, std::find would return the end and this distance would be the
        // file size. The limit is the same 256 bytes within which the parser expects the
        // description to end.
        ASSERT_LT(end - bytes->begin(), 256) << name;
        // Skips the first 8 bytes, the four of the signature and the four that follow it.
        const std::string description(bytes->begin() + 8, end);
        EXPECT_NE(description.find("originally created by Dr. A. V. Hershey"), std::string::npos);
        EXPECT_NE(description.find("James Hurt"), std::string::npos) << name;
    }
}

// ---- the generator ---------------------------------------------------------------

class HersheyConversion : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's directories.
        dir_ = std::filesystem::temp_directory_path() /
               ("vellox-hershey-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and a later process may get the same id,
        // so leftovers are cleared first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "in");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Every face the generator reads gets the same glyphs.
    void writeHersheyFiles(const std::string& content) {
        for (const char* face : {"rowmant", "timesrb", "rowmans", "futuram", "gothiceng", "scripts",
                                 "futural", "timesib", "timesr", "rowmand"}) {
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the generator can read it. Opening it also truncates, which lets
            // one test write a second set of files over the first.
            std::ofstream(dir_ / "in" / (std::string(face) + ".jhf")) << content;
        }
    }
    // Returns the raw status from std::system, not the exit code, so compare it only with 0. Error
    // output is discarded because some tests provoke failures on purpose.
    int runGenerator() {
        const std::string command = std::string(VELLOX_BIN_DIR) + "/hershey_to_chr '" +
                                    (dir_ / "in").string() + "' '" + (dir_ / "out").string() +
                                    "' 2>/dev/null";
        return std::system(command.c_str());
    }
    // A file that wasn't written and one that the parser refuses both give nullopt.
    std::optional<StrokedFont> generated(const char* name) {
        const auto bytes = readFile(dir_ / "out" / (std::string(name) + ".CHR"));
        return bytes ? StrokedFont::parse(*bytes) : std::nullopt;
    }

    std::filesystem::path dir_;
};

// A plain copy of a stroke operation with a defaulted ==, so whole glyphs can be compared as
// vectors.
struct Op {
    bool draw;
    int x, y;
    bool operator==(const Op&) const = default;
};

std::vector<Op> opsOf(const StrokedFont& font, char c) {
    std::vector<Op> ops;
    for (const StrokeOp& o : font.strokes(static_cast<std::uint8_t>(c))) {
        ops.push_back({o.draw, o.x, o.y});
    }
    return ops;
}

// One glyph in the Hershey coordinates (y down, baseline +9): bounds -6..2,
// a stem from the cap line (-12) to the baseline, a pen lift, and a foot
// from x -2 to 2. The record is wrapped after its bounds, as the original
// distribution wraps long records.
TEST_F(HersheyConversion, FlipsShiftsAndScalesEachFace) {
    std::string content;
    for (int c = 32; c <= 127; ++c)
        content += "12345  6LT\nLFL[ RP[T[\n";
    writeHersheyFiles(content);
    ASSERT_EQ(runGenerator(), 0);

    struct Case {
        const char* name;
        int advance;
        std::vector<Op> ops;
    };
    const std::vector<Case> cases = {
        {"LCOM", 8, {{false, 0, 21}, {true, 0, 0}, {false, 4, 0}, {true, 8, 0}}},
        {"LITT", 3, {{false, 0, 7}, {true, 0, 0}, {false, 1, 0}, {true, 3, 0}}},
        {"EURO", 10, {{false, 0, 21}, {true, 0, 0}, {false, 5, 0}, {true, 10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = generated(c.name);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->charCount(), 95);
        EXPECT_EQ(font->advance('A'), c.advance);
        EXPECT_EQ(opsOf(*font, 'A'), c.ops);
        EXPECT_EQ(opsOf(*font, '~'), c.ops);
    }
    // The heavy face: the same strokes as closed outlines (a loop round the
    // stem, one round the foot) in the box the strokes drawn twice, one unit
    // apart, would cover, and one unit wider.
    const auto bold = generated("BOLD");
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->advance('A'), 9);
    const std::vector<Op> ops = opsOf(*bold, 'A');
    int loops = 0;
    std::array<int, 4> ink{100, 100, -100, -100};  // x from, y from, x to, y to
    for (std::size_t k = 0; k < ops.size(); ++k) {
        ink = {std::min(ink[0], ops[k].x), std::min(ink[1], ops[k].y), std::max(ink[2], ops[k].x),
               std::max(ink[3], ops[k].y)};
        if (ops[k].draw) continue;
        ++loops;
        std::size_t end = k + 1;
        while (end < ops.size() && ops[end].draw)
            ++end;
        ASSERT_GE(end - k, 4U) << "a loop has three corners at least";
        EXPECT_EQ(ops[end - 1].x, ops[k].x) << "the loop closes";
        EXPECT_EQ(ops[end - 1].y, ops[k].y) << "the loop closes";
    }
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(ink, (std::array<int, 4>{0, 0, 9, 21}));
}

TEST_F(HersheyConversion, RefusesFilesWithoutEveryPrintableCharacter) {
    std::string content;
    // Codes 32 to 99 only, 68 of the 95 characters that are needed.
    for (int c = 32; c < 100; ++c)
        content += "12345  6LTLFL[ RP[T[\n";
    writeHersheyFiles(content);
    EXPECT_NE(runGenerator(), 0);
    writeHersheyFiles("12345 99LTLFL[\n");  // a record shorter than its count
    EXPECT_NE(runGenerator(), 0);
}

// ---- drawing and measuring -------------------------------------------------------

struct Pixel {
    int x, y;
    auto operator<=>(const Pixel&) const = default;
};

// Collects whatever isn't colour 0, in screen coordinates even when a viewport is set. Text drawn
// in colour 0 would not show up here.
std::set<Pixel> litPixels(const Graphics& g) {
    std::set<Pixel> lit;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (g.pixelAt(x, y) != 0) lit.insert({x, y});
    return lit;
}

// Blanks the pixels one by one instead of calling initgraph again, because the callers go on
// drawing with the text style they set before.
void clearScreen(Graphics& g) {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            setScreenPixel(g, x, y, 0);
}

// Fills the rectangle between two corners, both included and given in either order. It is a line
// only when the corners share an x or a y, which is the case for all the strokes expected here.
std::set<Pixel> segment(int x0, int y0, int x1, int y1) {
    std::set<Pixel> s;
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            s.insert({x, y});
    return s;
}

std::set<Pixel> unite(std::set<Pixel> a, const std::set<Pixel>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
};

// Lets GoogleTest print the corners when two boxes differ.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

// Edges are inclusive. For an empty set the start values remain, giving a box whose right edge
// lies left of its left edge.
Box boundingBox(const std::set<Pixel>& pixels) {
    Box b{kScreenWidth, kScreenHeight, -1, -1};
    for (const Pixel& p : pixels) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}

// A Graphics whose font 1 is the hand-made font and 2..10 our generated files.
class StrokedText : public ::testing::Test {
  protected:
    void SetUp() override {
        const Bytes fixture = smallFont().bytes;
        // The loader is kept and called later, when a text style needs a font, so it holds the
        // fixture by value; a reference to the local would dangle once SetUp returns.
        g.initgraph([fixture](std::string_view name) -> std::optional<Bytes> {
            if (name == "TRIP.CHR") return fixture;
            return readFile(fontDir() / std::string(name));
        });
    }
    Graphics g;
};

TEST_F(StrokedText, HorizontalGlyphHangsFromTheCapLineAtThePoint) {
    g.settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    g.setcolor(14);
    g.outtextxy(100, 50, "L");
    // Cap line at y = 50, baseline 8 below it.
    EXPECT_EQ(litPixels(g), unite(segment(100, 50, 100, 58), segment(100, 58, 106, 58)));
    EXPECT_EQ(g.pixelAt(100, 50), 14);
    EXPECT_EQ(g.textwidth("L"), 8);
    EXPECT_EQ(g.textheight("L"), 10);
}

// Turned a quarter counter-clockwise: the cap line is on the left, the
// baseline 8 to the right of it, and the string runs upward from the bottom
// of its box.
TEST_F(StrokedText, VerticalGlyphIsTurnedCounterClockwise) {
    g.settextstyle(TRIPLEX_FONT, VERT_DIR, 4);
    // A glyph point (x, y) lands at (108 - y, 58 - x). The top of the stem (0, 8) goes to (100,
    // 58), the corner to (108, 58) and the end of the foot (6, 0) to (108, 52).
    g.outtextxy(100, 50, "L");
    // Box: x 100..110 (textheight), y 50..58 (textwidth); glyph origin at (108, 58).
    EXPECT_EQ(litPixels(g), unite(segment(100, 58, 108, 58), segment(108, 58, 108, 52)));
}

TEST_F(StrokedText, JustificationMovesTheTextBoxOnTheScreenAxes) {
    struct Case {
        int direction, horiz, vert;
        int dx, dy;  // box offset from LEFT_TEXT, TOP_TEXT
    };
    // The text "LL": 16 long and 10 across.
    const Case cases[] = {
        {HORIZ_DIR, CENTER_TEXT, TOP_TEXT, -8, 0},      {HORIZ_DIR, RIGHT_TEXT, TOP_TEXT, -16, 0},
        {HORIZ_DIR, LEFT_TEXT, VCENTER_TEXT, 0, -5},    {HORIZ_DIR, LEFT_TEXT, BOTTOM_TEXT, 0, -10},
        {HORIZ_DIR, RIGHT_TEXT, BOTTOM_TEXT, -16, -10}, {VERT_DIR, CENTER_TEXT, TOP_TEXT, -5, 0},
        {VERT_DIR, RIGHT_TEXT, TOP_TEXT, -10, 0},       {VERT_DIR, LEFT_TEXT, VCENTER_TEXT, 0, -8},
        {VERT_DIR, LEFT_TEXT, BOTTOM_TEXT, 0, -16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.direction << " " << c.horiz << " " << c.vert);
        g.initgraph([](std::string_view) -> std::optional<Bytes> { return smallFont().bytes; });
        g.settextstyle(TRIPLEX_FONT, c.direction, 4);
        g.outtextxy(200, 100, "LL");
        const Box reference = boundingBox(litPixels(g));
        // Starting over clears the reference drawing and brings back the default justification, so
        // the two boxes differ by the settings under test alone.
        g.initgraph([](std::string_view) -> std::optional<Bytes> { return smallFont().bytes; });
        g.settextstyle(TRIPLEX_FONT, c.direction, 4);
        g.settextjustify(c.horiz, c.vert);
        g.outtextxy(200, 100, "LL");
        const Box moved = boundingBox(litPixels(g));
        EXPECT_EQ(moved, (Box{reference.left + c.dx, reference.top + c.dy, reference.right + c.dx,
                              reference.bottom + c.dy}));
    }
}

TEST_F(StrokedText, CharacterSizesScaleByTheSizeTable) {
    struct Case {
        int size;
        int width;   // "LT": advances 8 and 10, each scaled and truncated
        int height;  // 10 scaled and truncated
        int stem;    // the L's stem, 8 scaled and rounded
    };
    // Size 5 shows the two kinds of rounding. Its values fit a factor of 4/3: the advance 8
    // becomes 10.67 and is cut to 10, while the stem, also 8 units, is drawn 11 high.
    const Case cases[] = {
        {1, 4 + 6, 6, 5},     {2, 5 + 6, 6, 5},      {3, 6 + 7, 7, 6},     {4, 8 + 10, 10, 8},
        {5, 10 + 13, 13, 11}, {6, 13 + 16, 16, 13},  {7, 16 + 20, 20, 16}, {8, 20 + 25, 25, 20},
        {9, 24 + 30, 30, 24}, {10, 32 + 40, 40, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        g.initgraph([](std::string_view) -> std::optional<Bytes> { return smallFont().bytes; });
        g.settextstyle(TRIPLEX_FONT, HORIZ_DIR, c.size);
        EXPECT_EQ(g.textwidth("LT"), c.width);
        EXPECT_EQ(g.textheight("LT"), c.height);
        g.outtextxy(10, 10, "L");
        EXPECT_EQ(boundingBox(litPixels(g)).bottom - 10, c.stem);
    }
}

TEST_F(StrokedText, UserSizeScalesEachAxisByItsOwnRatio) {
    g.settextstyle(TRIPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    g.setusercharsize(3, 1, 1, 2);
    // Width 8 * 3 / 1 = 24 and height 10 * 1 / 2 = 5. The ratio is set after the style here and
    // still takes effect.
    EXPECT_EQ(g.textwidth("L"), 24);
    EXPECT_EQ(g.textheight("L"), 5);
    g.outtextxy(10, 10, "L");
    // Stem 8 / 2 = 4 high, foot 6 * 3 = 18 long.
    EXPECT_EQ(litPixels(g), unite(segment(10, 10, 10, 14), segment(10, 14, 28, 14)));
}

// Measured on the original: triplex is 16 high at size 1 and 28 at 1:1.
TEST_F(StrokedText, GeneratedTriplexHasTheOriginalHeights) {
    g.initgraph([](std::string_view name) { return readFile(fontDir() / std::string(name)); });
    g.settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
    EXPECT_EQ(g.textheight("Tg"), 16);
    g.settextstyle(TRIPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    g.setusercharsize(1, 1, 1, 1);
    EXPECT_EQ(g.textheight("o"), 28);
    // The text window's small cells: the complex font at 1/3 by 1/2 fills
    // cells 14 high, with glyphs about one 8-pixel cell wide.
    g.settextstyle(COMPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    g.setusercharsize(1, 3, 1, 2);
    EXPECT_EQ(g.textheight("x"), 14);
    EXPECT_GE(g.textwidth("n"), 5);
    EXPECT_LE(g.textwidth("n"), 9);
}

TEST_F(StrokedText, EveryGeneratedFontDrawsInsideItsMeasuredBox) {
    g.initgraph([](std::string_view name) { return readFile(fontDir() / std::string(name)); });
    for (int font = TRIPLEX_FONT; font <= BOLD_FONT; ++font) {
        SCOPED_TRACE(font);
        clearScreen(g);
        g.settextstyle(font, HORIZ_DIR, 4);
        // If the font file couldn't be used, the current font would not be the one asked for, and
        // the box checks below would measure the wrong face.
        ASSERT_EQ(g.gettextsettings().font, font);
        g.outtextxy(100, 100, "Hamburgefonts");
        const Box box = boundingBox(litPixels(g));
        ASSERT_LT(box.right, kScreenWidth);
        EXPECT_GE(box.left, 100 - 2);
        EXPECT_LE(box.right, 100 + g.textwidth("Hamburgefonts") + 2);
        EXPECT_EQ(box.top, 100);  // the capitals reach the cap line
        EXPECT_LE(box.bottom, 100 + g.textheight("Hamburgefonts"));
        // Three quarters of the height is about where the baseline lies: of 28 units, 21 are above
        // it. Pixels below that line can only come from a descender.
        EXPECT_GT(box.bottom, 100 + g.textheight("H") * 3 / 4);  // g's descender
    }
}

// The regions of background a letter's outlines close off: 4-connected runs
// of colour 0 inside the box that do not reach its edge, each by one seed.
std::vector<Pixel> enclosedRegions(const Graphics& g, const Box& box) {
    std::vector<Pixel> seeds;
    std::set<Pixel> seen;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            if (g.pixelAt(x, y) != 0 || seen.contains({x, y})) continue;
            bool reachesEdge = false;
            std::vector<Pixel> todo = {{x, y}};
            seen.insert({x, y});
            while (!todo.empty()) {
                const Pixel p = todo.back();
                todo.pop_back();
                reachesEdge = reachesEdge || p.x == box.left || p.x == box.right ||
                              p.y == box.top || p.y == box.bottom;
                for (const Pixel n : {Pixel{p.x + 1, p.y}, Pixel{p.x - 1, p.y}, Pixel{p.x, p.y + 1},
                                      Pixel{p.x, p.y - 1}}) {
                    if (n.x < box.left || n.x > box.right || n.y < box.top || n.y > box.bottom)
                        continue;
                    if (g.pixelAt(n.x, n.y) == 0 && seen.insert(n).second) todo.push_back(n);
                }
            }
            if (!reachesEdge) seeds.push_back({x, y});
        }
    return seeds;
}

// Font 10's letters are closed outlines, as scenes that fill inside them
// expect: every letter encloses its inside (and its counters), and a fill
// seeded there stays within the letter's box.
TEST_F(StrokedText, BoldLettersAreClosedOutlinesThatHoldAFill) {
    g.initgraph([](std::string_view name) { return readFile(fontDir() / std::string(name)); });
    const std::string word = "Welcome";
    // The insides each letter must enclose at least: the stroke's inside,
    // and the counters of e and o.
    const std::array<std::size_t, 7> insides = {1, 2, 1, 1, 2, 1, 2};
    for (const int size : {4, 6, 9}) {
        SCOPED_TRACE(size);
        clearScreen(g);
        g.settextstyle(BOLD_FONT, HORIZ_DIR, size);
        g.setcolor(15);
        g.setfillstyle(SOLID_FILL, 12);
        const int left = 10, top = 40;
        g.outtextxy(left, top, word);
        for (std::size_t k = 0; k < word.size(); ++k) {
            SCOPED_TRACE(word[k]);
            const Box box{left + g.textwidth(word.substr(0, k)), top,
                          left + g.textwidth(word.substr(0, k + 1)), top + g.textheight(word)};
            const std::vector<Pixel> seeds = enclosedRegions(g, box);
            EXPECT_GE(seeds.size(), insides[k]);
            for (const Pixel& seed : seeds) {
                const std::vector<std::uint8_t> before(g.pixels().begin(), g.pixels().end());
                g.floodfill(seed.x, seed.y, 15);
                const Box filled = boundingBox([&] {
                    std::set<Pixel> changed;
                    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
                        if (g.pixels()[i] != before[i])
                            changed.insert({i % kScreenWidth, i / kScreenWidth});
                    return changed;
                }());
                EXPECT_GE(filled.left, box.left);
                EXPECT_LE(filled.right, box.right);
                EXPECT_GE(filled.top, box.top);
                EXPECT_LE(filled.bottom, box.bottom);
            }
        }
    }
}

TEST_F(StrokedText, TextIsClippedToTheViewportAndDrawnInTheCurrentColour) {
    g.setviewport(100, 100, 104, 200, true);
    g.settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    g.setcolor(9);
    // The point is relative to the viewport, so (0, 0) is (100, 100) on the screen.
    g.outtextxy(0, 0, "L");
    // The foot from x 100 to 106 is cut at the viewport's right edge, 104.
    EXPECT_EQ(litPixels(g), unite(segment(100, 100, 100, 108), segment(100, 108, 104, 108)));
    EXPECT_EQ(g.pixelAt(104, 108), 9);
}

// outtext leaves the pen exactly textwidth further, so a string drawn in
// two pieces looks like the string drawn at once, even at a size whose
// advances are fractions.
TEST_F(StrokedText, TextDrawnInPiecesJoinsUp) {
    g.settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
    g.moveto(20, 20);
    g.outtext("LT");
    g.outtext("TL");
    const auto pieces = litPixels(g);
    EXPECT_EQ(g.getx(), 20 + g.textwidth("LTTL"));
    clearScreen(g);
    g.outtextxy(20, 20, "LTTL");
    EXPECT_EQ(litPixels(g), pieces);
}

TEST_F(StrokedText, CharactersTheFontLacksDrawNothingAndTakeNoRoom) {
    g.settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    // Codes 1 and 200 lie outside the fixture's 'L' to 'T'. 200 also doesn't fit a signed char, so
    // it checks that characters are taken as unsigned.
    EXPECT_EQ(g.textwidth("L\x01\xC8L"), g.textwidth("LL"));
    g.outtextxy(10, 10, "L\x01\xC8L");
    const auto withGaps = litPixels(g);
    clearScreen(g);
    g.outtextxy(10, 10, "LL");
    EXPECT_EQ(litPixels(g), withGaps);
    clearScreen(g);
    g.outtextxy(10, 10, "");
    EXPECT_TRUE(litPixels(g).empty());
}

// Sizes that would carry glyph points far off any screen must not wrap
// around into view or take long.
TEST_F(StrokedText, AbsurdUserSizesStayBounded) {
    g.settextstyle(TRIPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    g.setusercharsize(1 << 30, 1, 1 << 30, 1);
    g.outtextxy(10, 10, "LT");
    // The true width is 18 * 2^30, more than 32 bits can hold. A result that had wrapped to a
    // negative or small number would fail here.
    EXPECT_GT(g.textwidth("LT"), 1 << 30);
    for (const Pixel& p : litPixels(g)) {
        // Strokes that start at the text point may run along x = 10 or y = 10, and the right and
        // bottom edges of the screen are allowed as well. A pixel anywhere else would mean that a
        // far coordinate had wrapped back into view.
        EXPECT_TRUE(p.x == 10 || p.y == 10 || p.x == kMaxX || p.y == kMaxY) << p.x << "," << p.y;
    }
}

}  // namespace
}  // namespace vellox::bgi
