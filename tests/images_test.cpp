// The clipboard (|1C, |1P, |1W and its file), icons (|1I) and saved screens:
// what lands on the screen, what the files hold byte for byte, and where
// files are written and looked for.
#include "draw/images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bgi_helpers.h"
#include "session/session.h"
#include "support/test_session.h"

namespace vellox {
namespace {

using bgi::test::setScreenPixel;

namespace fs = std::filesystem;
using test::TestSession;
using Bytes = std::vector<std::uint8_t>;

// Scenes keep their writes in this subdirectory of the test's directory.
void useIconDirectory(TestSession& t) {
    // The folder is made on disk below the test's directory, while the session gets a relative
    // DOS-style path ending in its separator. Tests therefore look for results under t.dir() /
    // "ICONS".
    fs::create_directories(t.dir() / "ICONS");
    t.session().shell.iconDirectory = "ICONS\\";
}

// The whole stream is read into memory in binary mode, so no byte is translated. A file that can't
// be opened gives an empty vector, which fails the comparison with expected bytes.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
    // Truncation lets a test replace a file by a shorter one without leaving the tail of the old
    // one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Every file below the test's directory except the scene itself.
std::vector<std::string> writtenFiles(const TestSession& t) {
    // Directories are not listed, so the empty ICONS folder doesn't count as a written file. The
    // iterator's order is unspecified, so the tests compare against lists of at most one name.
    // generic_string gives forward slashes on each platform.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(t.dir()))
        if (entry.is_regular_file() && entry.path().filename() != "SCENE.RIP")
            names.push_back(fs::relative(entry.path(), t.dir()).generic_string());
    return names;
}

// A picture in which neighbouring pixels differ, so a shifted or partial
// copy shows.
void paintPattern(bgi::Graphics& g) {
    // A step right changes the colour by 5 or 6 and a step down by 3, modulo 16. Without x / 7 the
    // columns would repeat after 16 pixels, and a copy shifted by that much would pass.
    for (int y = 0; y < bgi::kScreenHeight; ++y)
        for (int x = 0; x < bgi::kScreenWidth; ++x)
            setScreenPixel(g, x, y, static_cast<std::uint8_t>((x * 5 + y * 3 + x / 7) % 16));
}

void clearScreen(bgi::Graphics& g) {
    for (int y = 0; y < bgi::kScreenHeight; ++y)
        for (int x = 0; x < bgi::kScreenWidth; ++x)
            setScreenPixel(g, x, y, 0);
}

// Returns a copy, so a picture taken before later drawing stays as it was. Pixels lie row by row,
// which is why tests index it as y * 640 + x.
Bytes screen(const bgi::Graphics& g) {
    return Bytes(g.pixels().begin(), g.pixels().end());
}

// An image of width x height pixels all of one colour, in the planar file
// layout.
Bytes solidImage(int width, int height, int colour) {
    // A row of one plane is rounded up to whole bytes: 8 pixels take 1 byte, 9 take 2. The file is
    // then 6 + 4 * rowBytes * height bytes long, so a single pixel makes 10.
    const int rowBytes = (width + 7) / 8;
    // The header holds width and height less one, as 16-bit words with the low byte first.
    Bytes image = {static_cast<std::uint8_t>((width - 1) & 0xFF),
                   static_cast<std::uint8_t>((width - 1) >> 8),
                   static_cast<std::uint8_t>((height - 1) & 0xFF),
                   static_cast<std::uint8_t>((height - 1) >> 8)};
    // Rows come top down, and within a row the planes run from 3 to 0. Colour 9 is binary 1001, so
    // a single pixel gives 80 00 00 80.
    for (int row = 0; row < height; ++row)
        for (int plane = 3; plane >= 0; --plane)
            for (int b = 0; b < rowBytes; ++b) {
                // The last byte of a row may be partly used, with its pixels in the high bits. For
                // width 3 the shift is 5, and the low byte of 0xFF << 5 is 0xE0.
                const int bitsInByte = std::min(8, width - 8 * b);
                const auto ones = static_cast<std::uint8_t>(0xFF << (8 - bitsInByte));
                image.push_back(((colour >> plane) & 1) ? ones : 0);
            }
    // Two bytes follow the pixel data; the size of 10 for one pixel counts them too.
    image.push_back(0);
    image.push_back(0);
    return image;
}

Bytes clipboardBytes(const Clipboard& c) {
    const auto image = clipboardImage(c);
    return Bytes(image.begin(), image.end());
}

TEST(ClipboardTest, OnePixelCopiedWrittenAsTenByteIconAndDrawnBack) {
    TestSession t;
    useIconDirectory(t);
    t.gfx().putpixel(10, 10, 13);  // planes 3, 2 and 0 set
    // Coordinates are pairs of base 36 digits: 0A is 10 and 14 is 36 + 4 = 40. One pixel at (10,
    // 10) is copied, written to DOT.ICN and drawn at (40, 40). The name after |1I has no
    // extension, yet finds the file.
    t.run("!|1C0A0A0A0A0|1W0DOT.ICN|1I141401000DOT\r\n");

    const Clipboard& c = t.session().images.clipboard;
    EXPECT_EQ(c.originX, 10);
    EXPECT_EQ(c.originY, 10);
    EXPECT_EQ(c.size, 10);
    // Four zero bytes mean 1 x 1. Then come planes 3, 2, 1 and 0 of colour 13, binary 1101, and
    // the two closing bytes.
    EXPECT_EQ(readBytes(t.dir() / "ICONS" / "DOT.ICN"),
              (Bytes{0, 0, 0, 0, 0x80, 0x80, 0x00, 0x80, 0, 0}));
    // |1I found DOT.ICN in the icon directory and drew it with mode 1 (xor)
    // onto colour 0.
    EXPECT_EQ(t.pixel(40, 40), 13);
    // The two pixels are the one put there at the start and its drawn copy, so nothing else was
    // touched.
    EXPECT_EQ(t.countColour(13, 0, 0, 639, 349), 2);
    EXPECT_EQ(t.session().images.lastIconSpanX, 0);
    EXPECT_EQ(t.session().images.lastIconSpanY, 0);
    EXPECT_EQ(writtenFiles(t), std::vector<std::string>{"ICONS/DOT.ICN"});
}

TEST(ClipboardTest, CornersInAnyOrderTakeTheSameImageWithTheFirstCornerAsOrigin) {
    struct Case {
        const char* scene;
        int originX, originY;
    };
    // The rectangle (10, 20)-(29, 34), its corners given in all four orders.
    const Case cases[] = {
        {"!|1C0A0K0T0Y0\r\n", 10, 20},
        {"!|1C0T0Y0A0K0\r\n", 29, 34},
        {"!|1C0T0K0A0Y0\r\n", 29, 20},
        {"!|1C0A0Y0T0K0\r\n", 10, 34},
    };
    // Filled by the first case and kept across the loop, so the other corner orders must give the
    // very same bytes.
    Bytes expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TestSession t;
        paintPattern(t.gfx());
        t.run(c.scene);
        const Clipboard& clip = t.session().images.clipboard;
        EXPECT_EQ(clip.originX, c.originX);
        EXPECT_EQ(clip.originY, c.originY);
        if (expected.empty()) expected = clipboardBytes(clip);
        EXPECT_EQ(clipboardBytes(clip), expected);
        // 20 pixels need 3 bytes per plane and row, and there are 15 rows: 6 + 180 = 186 bytes.
        EXPECT_EQ(expected.size(), 6u + 4u * 3u * 15u);

        // The paste of the text variables puts the image at that origin.
        const Bytes before = screen(t.gfx());
        // The original pixels are wiped, so the check below can pass only through the paste. The
        // origin becomes the image's top left corner, whichever corner it was: in the second case
        // the pixel from (10, 20) reappears at (29, 34).
        clearScreen(t.gfx());
        pasteClipboard(t.session());
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(t.pixel(c.originX + x, c.originY + y), before[(20 + y) * 640 + 10 + x]);
    }
}

TEST(ClipboardTest, PasteUsesTheGivenPointAndMode) {
    TestSession t;
    paintPattern(t.gfx());
    const Bytes before = screen(t.gfx());
    // Copy (0,0)-(15,9) to (100,50), then xor it onto itself there: zero.
    t.run("!|1C00000F090|1P2S1E000\r\n");
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(t.pixel(100 + x, 50 + y), before[y * 640 + x]);
    // The clipboard outlives both the paste and the run, so no second copy is needed. Mode 01 is
    // xor, and equal pixels cancel to 0 over 16 x 10 = 160 pixels. The pixel just right of the
    // area must still hold the pattern.
    t.run("!|1P2S1E010\r\n");
    EXPECT_EQ(t.countColour(0, 100, 50, 115, 59), 160);
    EXPECT_EQ(t.pixel(116, 50), before[50 * 640 + 116]);
}

TEST(ClipboardTest, WholeScreenIsTooLargeAndLeavesTheClipboardEmpty) {
    TestSession t;
    useIconDirectory(t);
    paintPattern(t.gfx());
    t.run("!|1C0A0A0B0B0\r\n");  // a small image first
    ASSERT_FALSE(clipboardEmpty(t.session().images.clipboard));
    saveClipboardFile(t.session());
    ASSERT_TRUE(fs::exists(t.dir() / "ICONS" / "RIPCLIP.BRD"));

    // HR is 17 * 36 + 27 = 639 and 9P is 9 * 36 + 25 = 349. The image would need 6 + 4 * 80 * 350
    // = 112006 bytes, more than a 16-bit size can hold. The refused copy also drops the small
    // image taken before.
    t.run("!|1C0000HR9P0\r\n");
    EXPECT_TRUE(clipboardEmpty(t.session().images.clipboard));
    const Bytes before = screen(t.gfx());
    // With nothing on the clipboard, the paste must leave the screen alone and the write must not
    // even create an empty file.
    t.run("!|1P0000000|1W0FULL.ICN\r\n");
    EXPECT_EQ(screen(t.gfx()), before);
    EXPECT_FALSE(fs::exists(t.dir() / "ICONS" / "FULL.ICN"));
    // Saving an empty clipboard removes the clipboard file.
    saveClipboardFile(t.session());
    // The empty list also proves that RIPCLIP.BRD, which existed a few steps earlier, has been
    // deleted.
    EXPECT_TRUE(writtenFiles(t).empty());
}

TEST(ClipboardTest, TheRestOfTheCopyCommandIsSkipped) {
    TestSession t;
    // After the five fields everything up to the '|' is dropped, and the
    // chain goes on with the next command.
    t.run("!|1C0A0A0A0A0 not shown|c0E|X1414\r\nok\r\n");
    EXPECT_EQ(t.session().images.clipboard.size, 10);
    EXPECT_EQ(t.pixel(40, 40), 14);
    EXPECT_EQ(t.session().textWindow.column, 2) << "only the text after the line is shown";
}

TEST(ClipboardTest, FileRoundTripKeepsOriginSizeAndImage) {
    TestSession t;
    useIconDirectory(t);
    paintPattern(t.gfx());
    t.run("!|1C1E0K0A050\r\n");  // corners right to left: origin (50, 20)
    const Clipboard& c = t.session().images.clipboard;
    const Bytes image = clipboardBytes(c);
    saveClipboardFile(t.session());

    // The file is the origin as two 16-bit words, low byte first, followed directly by the image.
    // Here that is 41 x 16 pixels, so 6 + 4 * 6 * 16 = 390 image bytes.
    Bytes expectedFile = {50, 0, 20, 0};
    expectedFile.insert(expectedFile.end(), image.begin(), image.end());
    EXPECT_EQ(readBytes(t.dir() / "ICONS" / "RIPCLIP.BRD"), expectedFile);

    // One pixel from (0, 0) replaces both origin and image, so the values checked next must come
    // from the file. The reference c sees them because it refers to the session's own clipboard.
    t.run("!|1C000000000\r\n");  // something else on the clipboard
    restoreClipboardFile(t.session());
    EXPECT_EQ(c.originX, 50);
    EXPECT_EQ(c.originY, 20);
    EXPECT_EQ(c.size, image.size());
    EXPECT_EQ(clipboardBytes(c), image);
}

TEST(ClipboardTest, FileIsReadFromTheIconDirectoryThenTheCurrentOne) {
    TestSession t;
    useIconDirectory(t);
    // The origin is signed: FE FF read low byte first is 0xFFFE, which is -2.
    Bytes file = {0xFE, 0xFF, 7, 0};  // origin (-2, 7)
    const Bytes pixel = solidImage(1, 1, 9);
    file.insert(file.end(), pixel.begin(), pixel.end());
    writeBytes(t.dir() / "ripclip.brd", file);  // any case matches

    restoreClipboardFile(t.session());
    const Clipboard& c = t.session().images.clipboard;
    EXPECT_EQ(c.originX, -2);
    EXPECT_EQ(c.originY, 7);
    EXPECT_EQ(clipboardBytes(c), pixel);

    // Byte 2 is the low half of the origin's y, so the two files differ only there. The one in the
    // current directory still says 7; reading 8 shows that the icon directory is tried first.
    file[2] = 8;
    writeBytes(t.dir() / "ICONS" / "RIPCLIP.BRD", file);
    restoreClipboardFile(t.session());
    EXPECT_EQ(c.originY, 8);
}

TEST(ClipboardTest, ClipboardFilesOfOddLengths) {
    struct Case {
        std::size_t length;
        bool changes;  // whether the clipboard takes the file
        std::uint16_t size;
    };
    // 65539 is the 4 bytes of origin plus 65535, the largest image a 16-bit size can describe. One
    // byte more and the whole file is ignored, rather than cut.
    const Case cases[] = {
        {3, false, 0},  // not even the origin: left alone
        {4, true, 0},   // an origin and no image: empty
        {65539, true, 65535},
        {65540, false, 0},  // more than one block: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        TestSession t;
        t.run("!|1C0A0A0A0A0\r\n");
        const Bytes before = clipboardBytes(t.session().images.clipboard);
        Bytes file(c.length, 0);
        // The copy above left an origin of 10, so 33 tells a clipboard taken from the file from
        // one left alone.
        if (c.length >= 4) file[0] = 33;
        writeBytes(t.dir() / "RIPCLIP.BRD", file);

        restoreClipboardFile(t.session());
        const Clipboard& clip = t.session().images.clipboard;
        if (c.changes) {
            EXPECT_EQ(clip.originX, 33);
            EXPECT_EQ(clip.size, c.size);
            EXPECT_EQ(clipboardEmpty(clip), c.size == 0);
        } else {
            EXPECT_EQ(clip.originX, 10);
            EXPECT_EQ(clipboardBytes(clip), before);
        }
    }
}

TEST(IconWriteTest, SceneNamesThatLeaveTheIconDirectoryWriteNothing) {
    using namespace std::string_view_literals;
    // The refused names hold a parent step, either kind of slash, a drive colon or two dots in a
    // row, even in mid-name, or are empty.
    const std::string_view refused[] = {
        "!|1W0..\\ESCAPE.ICN|c0E|X1414\r\n"sv,
        "!|1W0SUB\\X.ICN|c0E|X1414\r\n"sv,
        "!|1W0SUB/X.ICN|c0E|X1414\r\n"sv,
        "!|1W0C:X.ICN|c0E|X1414\r\n"sv,
        "!|1W0..|c0E|X1414\r\n"sv,
        "!|1W0A..B|c0E|X1414\r\n"sv,
        "!|1W0|c0E|X1414\r\n"sv,
    };
    for (const std::string_view scene : refused) {
        SCOPED_TRACE(scene);
        TestSession t;
        useIconDirectory(t);
        // SUB has to exist: otherwise a write into it would fail for lack of the folder and the
        // test would prove nothing. The copy before the scene matters likewise, since an empty
        // clipboard writes no file.
        fs::create_directories(t.dir() / "ICONS" / "SUB");
        t.run("!|1C0A0A0A0A0\r\n");
        t.run(scene);
        EXPECT_TRUE(writtenFiles(t).empty());
        EXPECT_EQ(t.pixel(40, 40), 14);  // the chain went on after the name
    }
}

// A folder deeper than 66 characters, as --icons names one in a home
// directory; the bound of DOS is the names' a scene gives, not the folder's.
fs::path useDeepIconDirectory(TestSession& t) {
    // The two folder names and their separator alone make 86 characters. The trailing slash is
    // added because the session's icon directory is expected to end in a separator.
    fs::path folder = t.dir() / std::string(40, 'D') / std::string(45, 'E');
    fs::create_directories(folder);
    t.session().shell.iconDirectory = folder.string() + "/";
    return folder;
}

TEST(IconWriteTest, NameKeepsThirteenCharactersInAFolderOfAnyLength) {
    TestSession t;
    useIconDirectory(t);
    // The 16 letters are cut after M, the thirteenth. Unlike |1I, the write adds no extension. The
    // image stays on the clipboard for the second write below.
    t.run("!|1C0A0A0A0A0|1W0ABCDEFGHIJKLMNOP\r\n");
    EXPECT_EQ(writtenFiles(t), std::vector<std::string>{"ICONS/ABCDEFGHIJKLM"});

    const fs::path folder = useDeepIconDirectory(t);
    t.run("!|1W0ABCDEFGHIJKLMNOP\r\n");
    EXPECT_TRUE(fs::exists(folder / "ABCDEFGHIJKLM"));
}

TEST(IconTest, NameRules) {
    struct Case {
        const char* name;
        const char* fileFound;
    };
    // A name without a dot gets the icon extension, matched in any case. A dot, even a trailing
    // one, makes the name stand as given.
    const Case cases[] = {
        {"ARROW", "arrow.icn"},
        {"ARROW.IC2", "ARROW.IC2"},
        {"ARROW.", "ARROW."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        useIconDirectory(t);
        // Every candidate exists; only the one the name means is colour 9.
        for (const char* other : {"arrow.icn", "ARROW.IC2", "ARROW.", "ARROW"})
            writeBytes(t.dir() / "ICONS" / other,
                       solidImage(3, 2, std::string(other) == c.fileFound ? 9 : 4));
        t.run("!|1I1E0A00000" + std::string(c.name) + "\r\n");
        // The counts over the screen and over (50, 10)-(52, 11) are both 6, so the 3 x 2 icon lies
        // exactly there. The spans recorded are width and height less one.
        EXPECT_EQ(t.countColour(9, 0, 0, 639, 349), 6);
        EXPECT_EQ(t.countColour(9, 50, 10, 52, 11), 6);
        EXPECT_EQ(t.session().images.lastIconSpanX, 2);
        EXPECT_EQ(t.session().images.lastIconSpanY, 1);
    }
}

TEST(IconTest, CurrentDirectoryComesBeforeTheIconDirectory) {
    TestSession t;
    useIconDirectory(t);
    writeBytes(t.dir() / "ICONS" / "BALL.ICN", solidImage(2, 2, 4));
    t.run("!|1I002S00000BALL|1I052S00000BALL.ICN\r\n");
    EXPECT_EQ(t.pixel(0, 100), 4);
    // Now both folders hold a BALL.ICN and the colour tells which was read. Icons are looked for
    // in the reverse order of the clipboard file, which is sought in the icon directory first.
    writeBytes(t.dir() / "BALL.ICN", solidImage(2, 2, 6));
    t.run("!|1I0A2S00000BALL\r\n");
    EXPECT_EQ(t.pixel(10, 100), 6);
    EXPECT_EQ(t.pixel(5, 100), 4);
}

TEST(IconTest, LoadingReleasesTheWorkBuffer) {
    TestSession t;
    writeBytes(t.dir() / "BALL.ICN", solidImage(2, 2, 4));
    // The buffer is filled by hand first, so finding it empty afterwards shows that the load gave
    // it up.
    t.session().images.imageWorkBuffer = ImageBlock(kImageBlockBytes, 7);
    loadIcon(t.session(), "BALL", 0, 0, bgi::COPY_PUT);
    EXPECT_FALSE(t.session().images.imageWorkBuffer.has_value());
}

struct PlaceholderBox {
    int right, bottom;
};

// Where the placeholder box for `name` at (x, y) ends.
PlaceholderBox placeholderBox(bgi::Graphics& g, const std::string& name, int x, int y) {
    // Measuring needs the font the placeholder is drawn in. The caller's settings are put back,
    // because a test compares the text settings after this helper has run.
    const bgi::TextSettings saved = g.gettextsettings();
    g.settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    const PlaceholderBox box{x + g.textwidth(name) + 10, y + g.textheight(name) + 10};
    g.settextstyle(saved.font, saved.direction, saved.charSize);
    return box;
}

void expectPlaceholder(TestSession& t, const std::string& shownName, int x, int y) {
    const PlaceholderBox box = placeholderBox(t.gfx(), shownName, x, y);
    // Guards the inner check below: the box must be wide enough that trimming 5 pixels from either
    // side leaves room for the name.
    ASSERT_GT(box.right, x + 20);
    // The dashed box: its edges hold light-red and gaps, nothing lies
    // outside it, and the name is drawn inside.
    const int topEdge = t.countColour(12, x, y, box.right, y);
    EXPECT_GT(topEdge, 0);
    // Fewer coloured pixels than the edge is long means there are gaps, so a solid line would
    // fail.
    EXPECT_LT(topEdge, box.right - x + 1);
    EXPECT_GT(t.countColour(12, box.right, y, box.right, box.bottom), 0);
    EXPECT_GT(t.countColour(12, x, box.bottom, box.right, box.bottom), 0);
    EXPECT_GT(t.countColour(12, x, y, x, box.bottom), 0);
    EXPECT_GT(t.countColour(12, x + 5, y + 5, box.right - 5, box.bottom - 5), 0);
    EXPECT_EQ(t.countColour(12, 0, 0, 639, 349), t.countColour(12, x, y, box.right, box.bottom));
}

TEST(IconTest, MissingIconDrawsAPlaceholderAndKeepsTheDrawingState) {
    TestSession t;
    bgi::Graphics& g = t.gfx();
    g.setcolor(3);
    // Pattern, width, font, direction and colour are all set before the icon is sought, so a
    // setting the placeholder changes and doesn't put back shows up. The span of 77 is a marker
    // that a failed load must not overwrite.
    g.setlinestyle(bgi::USERBIT_LINE, 0x3333, bgi::THICK_WIDTH);
    g.settextstyle(bgi::SANS_SERIF_FONT, bgi::VERT_DIR, 2);
    const bgi::TextSettings text = g.gettextsettings();
    const bgi::LineSettings line = g.getlinesettings();
    t.session().images.lastIconSpanX = 77;

    t.run("!|1I1E1400000NOPE\r\n");
    expectPlaceholder(t, "NOPE.ICN", 50, 40);
    EXPECT_EQ(g.getcolor(), 3);
    EXPECT_EQ(g.gettextsettings(), text);
    EXPECT_EQ(g.getlinesettings(), line);
    EXPECT_EQ(t.session().images.lastIconSpanX, 77);
}

TEST(IconTest, UnusableIconFilesDrawThePlaceholder) {
    Bytes claimsMore = solidImage(8, 4, 9);
    // An 8 x 4 image takes 22 bytes. Dropping 6 removes the two closing bytes and the four plane
    // bytes of the last row, while the header still claims 4 rows.
    claimsMore.resize(claimsMore.size() - 6);  // a pixel row short
    Bytes tooLarge = solidImage(1, 1, 9);
    // The front of this file is a valid one-pixel icon, so its length alone, one above 65535,
    // makes it unusable.
    tooLarge.resize(65536, 0);
    const Bytes cases[] = {Bytes{0, 0, 0}, claimsMore, tooLarge};
    for (const Bytes& file : cases) {
        SCOPED_TRACE(file.size());
        TestSession t;
        writeBytes(t.dir() / "BAD.ICN", file);
        t.session().images.lastIconSpanX = 77;
        t.run("!|1I1E1400000BAD\r\n");
        expectPlaceholder(t, "BAD.ICN", 50, 40);
        EXPECT_EQ(t.countColour(9, 0, 0, 639, 349), 0);
        EXPECT_EQ(t.session().images.lastIconSpanX, 77);
    }
}

TEST(IconTest, OverlongNameIsAMissingIconInAnyFolder) {
    for (const bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "in a deep icon directory" : "in the current directory");
        TestSession t;
        const fs::path folder = deep ? useDeepIconDirectory(t) : t.dir();
        const std::string name(63, 'N');  // with ".ICN" 67 characters
        // Files exist for both names, so only the length decides: 63 + 4 = 67 characters is
        // refused, 62 + 4 = 66 is found.
        writeBytes(folder / (name + ".ICN"), solidImage(1, 1, 9));
        writeBytes(folder / (name.substr(1) + ".ICN"), solidImage(1, 1, 9));
        t.run("!|1I0A0A00000" + name + "\r\n");
        EXPECT_EQ(t.countColour(9, 0, 0, 639, 349), 0);
        EXPECT_GT(t.countColour(12, 0, 0, 639, 349), 0);

        t.run("!|1I0A5000000" + name.substr(1) + "\r\n");  // 66 characters: found
        EXPECT_EQ(t.countColour(9, 0, 0, 639, 349), 1);
    }
}

TEST(SavedScreenTest, SaveThenRestoreGivesTheScreenBackExactly) {
    TestSession t;
    useIconDirectory(t);
    paintPattern(t.gfx());
    const Bytes painted = screen(t.gfx());
    saveScreenFile(t.session(), "DURAVOV3.SAV");

    const Bytes file = readBytes(t.dir() / "ICONS" / "DURAVOV3.SAV");
    // The file holds two images one after the other, 80 bytes per plane and row. The first has 175
    // rows and 6 + 320 * 175 = 56006 bytes, the second 176 rows and 56326. Their headers store 639
    // and the row count less one.
    ASSERT_EQ(file.size(), 112332u);
    EXPECT_EQ((Bytes{file[0], file[1], file[2], file[3]}), (Bytes{0x7F, 0x02, 174, 0}));
    EXPECT_EQ((Bytes{file[56006], file[56007], file[56008], file[56009]}),
              (Bytes{0x7F, 0x02, 175, 0}));
    EXPECT_FALSE(t.session().images.imageWorkBuffer.has_value());

    t.reset();
    restoreScreenFile(t.session(), "DURAVOV3.SAV");
    EXPECT_EQ(screen(t.gfx()), painted);
    EXPECT_FALSE(t.session().images.imageWorkBuffer.has_value());
}

TEST(SavedScreenTest, CoversTheWholeScreenUnderAnyViewport) {
    TestSession t;
    paintPattern(t.gfx());
    const Bytes painted = screen(t.gfx());
    // Saving and restoring happen under different viewports. Were either relative to its viewport
    // or clipped by it, the picture would come back shifted or incomplete.
    t.gfx().setviewport(100, 50, 300, 200, true);
    saveScreenFile(t.session(), kSavedScreenFileName);
    clearScreen(t.gfx());
    t.gfx().setviewport(30, 20, 600, 300, true);
    restoreScreenFile(t.session(), kSavedScreenFileName);
    EXPECT_EQ(screen(t.gfx()), painted);
}

TEST(SavedScreenTest, ShortOrOverlongFilesDrawOnlyWholeStrips) {
    struct Case {
        std::size_t length;
        bool top, bottom;
    };
    // 56005 is one byte short of the first image, and 57006 holds it plus a fragment of the
    // second. The last length contains both images whole, yet nothing is drawn because the rest
    // after the first exceeds 65535 bytes.
    const Case cases[] = {
        {56005, false, false},
        {56006 + 1000, true, false},
        {112332, true, true},
        {56006 + 65536, false, false},  // more than the two blocks: not read
    };
    TestSession source;
    paintPattern(source.gfx());
    saveScreenFile(source.session(), "FULL.SAV");
    Bytes full = readBytes(source.dir() / "FULL.SAV");
    const Bytes painted = screen(source.gfx());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        TestSession t;
        Bytes file = full;
        // Cuts the saved file or pads it with zeros, so its leading bytes are those of a real
        // screen. The restore below asks for the name in lower case.
        file.resize(c.length, 0);
        writeBytes(t.dir() / "DURAVOV.SAV", file);
        restoreScreenFile(t.session(), "duravov.sav");
        const auto matches = [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = 0; x < 640; ++x)
                    if (t.pixel(x, y) != painted[y * 640 + x]) return false;
            return true;
        };
        // Row 174 is left out of both ranges: the two images have 351 rows together, one more than
        // the screen.
        EXPECT_EQ(matches(0, 173), c.top);
        EXPECT_EQ(matches(175, 349), c.bottom);
        // A mismatch alone could also come from a half-drawn strip. Counting 0 over the whole area
        // shows that nothing of it was drawn.
        if (!c.top) {
            EXPECT_EQ(t.countColour(0, 0, 0, 639, 173), 640 * 174);
        }
        if (!c.bottom) {
            EXPECT_EQ(t.countColour(0, 0, 175, 639, 349), 640 * 175);
        }
    }
}

}  // namespace
}  // namespace vellox
