// |1M and |1K in scenes, clicks on the fields they define (through the
// headless host's scripted clicks), and the field save file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interact/host_text.h"
#include "interact/mouse_commands.h"
#include "interact/mouse_events.h"
#include "interact/mouse_fields.h"
#include "platform/headless/headless_host.h"
#include "shell/startup.h"
#include "shell/viewer.h"
#include "support/test_session.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

// A |1M command line: the coordinates and the two flags as base-36 digits,
// the field number 00 and the reserved field 00000, then the host text.
std::string field(const char* coordinates, const char* flags, std::string_view text) {
    // For example, field("0A0B1C1D", "10", "hi") gives |1M00, 0A0B1C1D, 10, 00000 and hi in a row,
    // after the \x01 byte and before the line end. The digits have fixed widths and no separators,
    // so coordinates must be eight characters and flags two.
    return std::string("\x01|1M00") + coordinates + flags + "00000" + std::string(text) + "\r\n";
}

class MouseCommands : public ::testing::Test {
  protected:
    void SetUp() override { startMouse(s); }

    // Interprets the scene and records what it shows as text.
    void run(std::string_view scene) {
        // The hook is in place only while the scene runs. Taking it out again keeps text from
        // later clicks out of `shown`.
        s.dispatcher.textOutput = [this](Session&, std::uint8_t b) { shown.push_back(char(b)); };
        t.run(scene);
        s.dispatcher.textOutput = nullptr;
    }
    // A press and a release at the point, delivered at a wait.
    void click(int x, int y) {
        t.host().queueClick(x, y);
        // The condition is constantly false, so it can never be what ends the wait.
        t.host().waitForKeyOr(t.gfx(), [] { return false; });
    }
    // The screen is what a fresh session shows after the same empty scene and
    // `echo` in the text window.
    void expectScreenShowsEcho(std::string_view echo) {
        test::TestSession reference;
        reference.run("");
        echoHostText(reference.session(), echo);
        // Black pixels are counted over the whole screen, which notices stray drawing anywhere,
        // while the exact comparison covers just the top 16 rows. The assertion in the loop stops
        // at the first wrong pixel, but it leaves only this helper and not the calling test.
        EXPECT_EQ(t.countColour(0, 0, 0, 639, 349), reference.countColour(0, 0, 0, 639, 349));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(t.pixel(x, y), reference.pixel(x, y)) << "at " << x << "," << y;
    }

    // Row by row from the top, 640 * 350 = 224000 values, so two screens can be compared as a
    // whole.
    std::vector<std::uint8_t> screen() {
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x)
                pixels.push_back(t.pixel(x, y));
        return pixels;
    }

    test::TestSession t;
    Session& s = t.session();
    std::string shown;
};

TEST_F(MouseCommands, DefineReadsRectangleFlagsAndText) {
    struct Case {
        const char* flags;
        std::uint8_t stored;
    };
    // The first digit controls inversion and the second the reset. Digits other than 1 count as
    // set too, and z shows that lower case is read as a digit.
    const Case cases[] = {
        {"00", 0},
        {"10", MouseFieldFlags::kInvertOnPress},
        {"0Z", MouseFieldFlags::kResetOnActivate},
        {"z1", MouseFieldFlags::kInvertOnPress | MouseFieldFlags::kResetOnActivate}};
    std::string scene;
    // All the commands go into one scene, so the field at index i belongs to case i.
    for (const Case& c : cases)
        scene += field("0A0B1C1D", c.flags, "hello");
    run(scene);
    ASSERT_EQ(s.mouseFields.fieldCount, std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const MouseField& f = s.mouseFields.fields[i];
        EXPECT_EQ(f.flags, cases[i].stored) << cases[i].flags;
        // The digits are pairs in base 36: 0A is 10, 0B is 11, 1C is 36 + 12 = 48 and 1D is 49.
        EXPECT_EQ(f.left, 10);
        EXPECT_EQ(f.top, 11);
        EXPECT_EQ(f.right, 48);
        EXPECT_EQ(f.bottom, 49);
        EXPECT_EQ(f.hotKey, 0);
        EXPECT_EQ(hostTextOf(s.mouseFields, i), "hello");
    }
    EXPECT_EQ(shown, "");  // the command lines show nothing
}

TEST_F(MouseCommands, HostTextEndsAtTheTerminatorOrAfterHundredCharacters) {
    struct Case {
        const char* name;
        std::string tail;  // after the fixed digits
        std::string stored;
        std::string shown;  // what the dispatcher shows after the command
    };
    const std::string hundred(kHostTextMax, 'h');
    // In the caret case ^M becomes a carriage return and ^c becomes byte 3, so the case of the
    // letter does not matter. ^1 and the caret at the end have no letter after them and stay as
    // written. In the last two cases a text of full length ends without a bar: XY is then shown as
    // ordinary text, while a line end directly after it shows nothing.
    const Case cases[] = {
        {"bar ends the text", "abc|#tail\r\n", "abc", "tail"},
        {"backslash protects nothing", "a\\|#b\r\n", "a\\", "b"},
        {"line end", "abc\r\nnext\r\n", "abc", "next"},
        {"empty", "|#x\r\n", "", "x"},
        {"caret letters", "^Mab^c^1^\r\n", "\rab\x03^1^", ""},
        {"cut at 100", hundred + "XY\r\nZ\r\n", hundred, "XYZ"},
        {"exactly 100", hundred + "\r\nZ\r\n", hundred, "Z"},
    };
    for (const Case& c : cases) {
        // A new session for each case makes its text field 0. Inside this loop the name fs means
        // the session and hides the filesystem alias.
        test::TestSession fresh;
        Session& fs = fresh.session();
        std::string seen;
        fs.dispatcher.textOutput = [&seen](Session&, std::uint8_t b) { seen.push_back(char(b)); };
        // The digits are field number 00, rectangle 00001010, flags 00 and the reserved 00000. 10
        // in base 36 is 36, so the field covers (0,0)-(36,36).
        fresh.run("\x01|1M00000010100000000" + c.tail);
        ASSERT_EQ(fs.mouseFields.fieldCount, 1) << c.name;
        EXPECT_EQ(hostTextOf(fs.mouseFields, 0), c.stored) << c.name;
        EXPECT_EQ(seen, c.shown) << c.name;
    }
}

TEST_F(MouseCommands, MalformedDigitAddsNoFieldAndTheChainGoesOn) {
    // "1|" is cut short by the bar: the command is abandoned, the bar
    // dropped, and L draws its line.
    run("\x01|c0F|1M000A0A1|L00001010\r\n");
    // The digits 00, 0A and 0A were already read when the bar arrived, yet no partly filled field
    // may remain. The line goes from (0,0) to (36,36) in colour 15, so (20,20) lies on it.
    EXPECT_EQ(s.mouseFields.fieldCount, 0);
    EXPECT_EQ(t.pixel(20, 20), 15);
}

TEST_F(MouseCommands, KillRemovesEveryFieldAndClicksThereDoNothing) {
    run(field("00001010", "00", "one") + field("00002020", "00", "two") + "\x01|1K\r\n");
    EXPECT_EQ(s.mouseFields.fieldCount, 0);
    // (5,5) was inside both fields, (0,0)-(36,36) and (0,0)-(72,72), so a field left behind would
    // echo its text here.
    click(5, 5);
    expectScreenShowsEcho("");
    // The next field's text starts at the beginning of the pool again.
    run(field("00001010", "00", "new"));
    // "one" and "two" with their NULs filled 8 bytes, so a pool that was not rewound would put
    // this text at position 8.
    EXPECT_EQ(s.mouseFields.fields[0].hostText, 0u);
}

TEST_F(MouseCommands, PressHitsTheNewestFieldWithInclusiveEdges) {
    // Field 0 (10,10)-(20,20), field 1 (15,15)-(30,30), field 2 with left >
    // right, field 3 with top > bottom.
    run(field("0A0A0K0K", "00", "older") + field("0F0F0U0U", "00", "newer") +
        field("1E0A140K", "00", "never") + field("1E0K1O0A", "00", "never"));
    struct Case {
        int x, y;
        int field;  // -1: none
    };
    // (15,15) and (20,20) lie in both good fields and must find the newer one. (31,30) and (30,31)
    // are one pixel past its edge. Field 2 runs from left 50 to right 40 and field 3 from top 20
    // to bottom 10, so (45,15) and (50,15) would hit them if the edges were put in order first.
    const Case cases[] = {{15, 15, 1},  {20, 20, 1},  {10, 10, 0}, {14, 20, 0},  {30, 30, 1},
                          {31, 30, -1}, {30, 31, -1}, {9, 10, -1}, {45, 15, -1}, {50, 15, -1}};
    for (const Case& c : cases) {
        // Presses follow each other without a release, so each one must replace the current field,
        // and a miss must clear it.
        mouseEventEntry(s, MouseEvent{1, c.x, c.y});
        if (c.field < 0) {
            EXPECT_FALSE(s.mousePress.currentField) << c.x << "," << c.y;
        } else {
            ASSERT_TRUE(s.mousePress.currentField) << c.x << "," << c.y;
            // The pool position identifies the field because no two texts share one: they start at
            // 0, 6, 12 and 18.
            EXPECT_EQ(s.mousePress.currentField->hostText,
                      s.mouseFields.fields[static_cast<std::size_t>(c.field)].hostText)
                << c.x << "," << c.y;
        }
    }
}

TEST_F(MouseCommands, AClickEchoesTheHostTextOfTheNewerField) {
    run(field("0A0A0K0K", "00", "older") + field("0F0F0U0U", "00", "newer^M"));
    // (16,16) is inside both rectangles. The expected echo ends in a carriage return because ^M
    // was converted when the field was defined.
    click(16, 16);
    expectScreenShowsEcho("newer\r");
}

TEST_F(MouseCommands, ReleaseOutsideStillActivatesPressOutsideDoesNot) {
    run(field("00000A0A", "00", "hit"));
    mouseEventEntry(s, MouseEvent{1, 600, 300});  // outside every field
    mouseEventEntry(s, MouseEvent{0, 5, 5});      // released on the field
    // The press found no field, so the release on one has nothing to activate. The second check
    // expects "hit" alone, which also proves that this first pair left no trace.
    expectScreenShowsEcho("");
    mouseEventEntry(s, MouseEvent{1, 5, 5});
    mouseEventEntry(s, MouseEvent{0, 600, 300});
    expectScreenShowsEcho("hit");
}

TEST_F(MouseCommands, InvertOnPressShowsWhileHeldAndTwoClicksRestore) {
    // A red bar (50,50)-(80,80) and an inverting field (40,40)-(70,70).
    run("\x01|S0104|B1E1E2828\r\n" + field("14141Y1Y", "10", ""));
    const std::vector<std::uint8_t> before = screen();
    mouseEventEntry(s, MouseEvent{1, 45, 45});
    // Inverting is an XOR with 15: the red bar turns from 4 to 11 and the black ground from 0 to
    // 15, and doing it twice gives the old colour back. The points at 40 and 70 show that the
    // edges belong to the inverted area, those at 39 and 71 that it ends there.
    EXPECT_EQ(t.pixel(60, 60), 4 ^ 15);
    EXPECT_EQ(t.pixel(40, 40), 15);
    EXPECT_EQ(t.pixel(70, 70), 4 ^ 15);
    EXPECT_EQ(t.pixel(39, 40), 0);
    EXPECT_EQ(t.pixel(71, 70), 4);
    mouseEventEntry(s, MouseEvent{0, 45, 45});
    EXPECT_EQ(screen(), before);
    click(45, 45);
    click(45, 45);
    EXPECT_EQ(screen(), before);
}

TEST_F(MouseCommands, ResetOnActivateLeavesOneFullScreenNextField) {
    run("\x01|S0104|B0A0A1E1E\r\n" + field("00001010", "00", "other") +
        field("05050Z0Z", "11", "") + field("00000505", "00", "newest"));
    // (20,20) misses the newest field, (0,0)-(5,5), and lies in both older ones, so the newer of
    // those two, (5,5)-(35,35), is activated. It has both flags.
    click(20, 20);
    // Inverted on the press, then reset without a second inversion.
    EXPECT_EQ(t.countColour(0, 0, 0, 639, 349), 640 * 350);
    ASSERT_EQ(s.mouseFields.fieldCount, 1);
    const MouseField& f = s.mouseFields.fields[0];
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.top, 0);
    EXPECT_EQ(f.right, 639);
    EXPECT_EQ(f.bottom, 349);
    EXPECT_EQ(f.flags, 0);
    EXPECT_EQ(hostTextOf(s.mouseFields, 0), kNextText);
    // This point was in none of the scene's fields, so only the field made by the reset can answer
    // it.
    click(400, 300);
    EXPECT_TRUE(s.shell.nextFileRequested);
}

// Two files through the viewer's own file loop: how many keys the waits
// read shows whether a click went on to the next file.
class MouseFieldsInTheFileLoop : public ::testing::Test {
  protected:
    // Each file normally waits for one key, so two files read 2 keys. A click that goes on to the
    // next file takes the place of the key for A.RIP and leaves 1. The host is new for each call,
    // so no click or key count carries over.
    int keysReadWith(std::string_view firstScene, const std::vector<ScriptedClick>& clicks) {
        t.writeFile("A.RIP", firstScene);
        t.writeFile("B.RIP", "");
        HeadlessHost host;
        for (const ScriptedClick& c : clicks)
            host.queueClick(c.x, c.y);
        const dos::FileSystem files(VELLOX_DATA_HOME_DIR, t.dir());
        runViewer(host, files, {"A.RIP", "B.RIP"});
        return host.keysRead();
    }
    test::TestSession t;
};

TEST_F(MouseFieldsInTheFileLoop, OnlyTheExactNextTextGoesOn) {
    struct Case {
        const char* text;
        bool goesOn;
    };
    // The caret form and the raw byte 1 are stored alike, so both go on. The rest of the text must
    // match exactly: other letter case, a space at the end, a character in front or the missing
    // control byte each make it an ordinary text.
    const Case cases[] = {{"^ANext", true},   {"^aNext", true},  {"\x01Next", true},
                          {"^ANEXT", false},  {"^Anext", false}, {"^ANext ", false},
                          {"x^ANext", false}, {"Next", false}};
    for (const Case& c : cases) {
        const int keys = keysReadWith(field("00001010", "00", c.text), {{5, 5}});
        EXPECT_EQ(keys, c.goesOn ? 1 : 2) << c.text;
    }
}

TEST_F(MouseFieldsInTheFileLoop, StatusLineFieldWinsOverTheSceneFields) {
    // A scene field over the whole screen: a click on the bottom line still
    // asks for the next file, a click above it shows the field's text.
    EXPECT_EQ(keysReadWith(field("0000Hr9P", "00", "covered"), {{300, 342}}), 1);
    EXPECT_EQ(keysReadWith(field("0000Hr9P", "00", "covered"), {{300, 341}}), 2);
}

TEST_F(MouseFieldsInTheFileLoop, AfterAResetFieldAnyClickGoesOn) {
    // Flags 01 ask for the reset without inversion. The first click only swaps the scene's field
    // for the full-screen one, so a second click, at any point, is needed to go on.
    const std::string scene = field("0000Hr9P", "01", "");
    EXPECT_EQ(keysReadWith(scene, {{100, 100}}), 2);  // the reset alone does not go on
    EXPECT_EQ(keysReadWith(scene, {{100, 100}, {600, 10}}), 1);
}

// ---- the save file ----------------------------------------------------------

std::vector<std::uint8_t> readAll(const fs::path& path) {
    // A file that cannot be opened gives an empty vector, so the callers check the size before
    // they look at any byte. Binary mode keeps line-end bytes unchanged on every platform.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class MouseFieldFile : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(t.dir() / "ICONS");
        // The directory name carries its own trailing backslash. The directory is made first
        // because saving does not create it.
        s.shell.iconDirectory = "ICONS\\";
    }
    fs::path saveFile() const { return t.dir() / "ICONS" / std::string(kMouseFieldFileName); }

    test::TestSession t;
    Session& s = t.session();
};

TEST_F(MouseFieldFile, EmptyTableSavesTheCountAndThePool) {
    addMouseField(s.mouseFields, 1, 2, 3, 4, 0, 0, "gone");
    killMouseFields(s);
    saveMouseFields(s);
    const std::vector<std::uint8_t> saved = readAll(saveFile());
    // Two bytes of count, no records and the 4096 bytes of the pool. Removing the fields sets the
    // count to 0 but does not wipe the pool, so "gone" and its NUL are still in the file.
    ASSERT_EQ(saved.size(), 4098u);
    EXPECT_EQ(saved[0], 0);
    EXPECT_EQ(saved[1], 0);
    EXPECT_EQ(std::memcmp(saved.data() + 2, "gone", 5), 0);  // the pool as it stands

    // This field makes the table differ from the file, so the count of 0 below can only come from
    // the restore.
    addMouseField(s.mouseFields, 1, 2, 3, 4, 0, 0, "x");
    restoreMouseFields(s);
    EXPECT_EQ(s.mouseFields.fieldCount, 0);
}

TEST_F(MouseFieldFile, RecordsAreLittleEndianAndRestoreExactly) {
    addMouseField(s.mouseFields, -2, 300, 0x1234, 349, 13, 0x86, "first");
    addMouseField(s.mouseFields, 0, 0, 639, 349, 0, 0, "^ANext");
    saveMouseFields(s);
    const std::vector<std::uint8_t> saved = readAll(saveFile());
    // A record takes 15 bytes: five 16-bit words, one byte of flags and a 32-bit pool position.
    ASSERT_EQ(saved.size(), 2u + 2 * 15 + 4096);
    // The count, then left, top, right, bottom, hot key, flags and the text's
    // pool position of each field.
    const std::vector<std::uint8_t> countAndRecords = {
        2,    0,                                                                  //
        0xFE, 0xFF, 0x2C, 0x01, 0x34, 0x12, 0x5D, 0x01, 13, 0, 0x86, 0, 0, 0, 0,  //
        0,    0,    0,    0,    0x7F, 0x02, 0x5D, 0x01, 0,  0, 0,    6, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.begin() + 32), countAndRecords);
    // The pool begins at 2 + 2 * 15 = 32. The 12 bytes compared are "first" with its NUL and the
    // converted byte 1 with "Next" and its NUL.
    EXPECT_EQ(std::memcmp(saved.data() + 32, "first\0\x01Next", 12), 0);

    const MouseFieldTable before = s.mouseFields;
    killMouseFields(s);
    // Writing over the start of the pool makes sure that the texts checked below come from the
    // file and not from leftovers in memory.
    addMouseField(s.mouseFields, 5, 5, 5, 5, 0, 0, "overwrites the pool");
    restoreMouseFields(s);
    ASSERT_EQ(s.mouseFields.fieldCount, 2);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(s.mouseFields.fields[i].left, before.fields[i].left);
        EXPECT_EQ(s.mouseFields.fields[i].top, before.fields[i].top);
        EXPECT_EQ(s.mouseFields.fields[i].right, before.fields[i].right);
        EXPECT_EQ(s.mouseFields.fields[i].bottom, before.fields[i].bottom);
        EXPECT_EQ(s.mouseFields.fields[i].hotKey, before.fields[i].hotKey);
        EXPECT_EQ(s.mouseFields.fields[i].flags, before.fields[i].flags);
        EXPECT_EQ(hostTextOf(s.mouseFields, i), hostTextOf(before, i));
    }
    // The end of the pool text must come back too, since the next field's text is placed there.
    EXPECT_EQ(textPoolEnd(s.mouseFields), textPoolEnd(before));
}

TEST_F(MouseFieldFile, AFileThatCannotBeWrittenOrReadChangesNothing) {
    s.shell.iconDirectory = "NOSUCHDIR\\";
    addMouseField(s.mouseFields, 1, 2, 3, 4, 0, 0, "kept");
    saveMouseFields(s);  // cannot be created: nothing happens
    restoreMouseFields(s);
    EXPECT_EQ(s.mouseFields.fieldCount, 1);
    // A directory that does not exist must not make the save fall back to the current one.
    EXPECT_FALSE(fs::exists(t.dir() / std::string(kMouseFieldFileName)));

    s.shell.iconDirectory.clear();  // the current directory
    saveMouseFields(s);
    EXPECT_TRUE(fs::exists(t.dir() / std::string(kMouseFieldFileName)));
}

// A save file as bytes: a count, records, and a pool.
struct FileBuilder {
    std::vector<std::uint8_t> bytes;
    explicit FileBuilder(std::uint16_t count) { word(count); }
    FileBuilder& word(std::uint16_t w) {
        bytes.push_back(static_cast<std::uint8_t>(w));
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
        return *this;
    }
    // Writes the 15 bytes of one record, with the pool position as two words, low word first. Top,
    // hot key and flags are 0, right and bottom 10.
    FileBuilder& record(std::uint16_t left, std::uint32_t text) {
        word(left).word(0).word(10).word(10).word(0);
        bytes.push_back(0);
        word(static_cast<std::uint16_t>(text)).word(static_cast<std::uint16_t>(text >> 16));
        return *this;
    }
    // A pool of texts "t0", "t1", ... one after the other, `length` bytes.
    FileBuilder& pool(int texts, std::size_t length = kTextPoolSize) {
        std::vector<std::uint8_t> p(kTextPoolSize, 0);
        for (int i = 0; i < texts; ++i) {
            p[3 * i] = 't';
            p[3 * i + 1] = static_cast<std::uint8_t>('0' + i % 10);
        }
        bytes.insert(bytes.end(), p.begin(), p.begin() + static_cast<std::ptrdiff_t>(length));
        return *this;
    }
};

TEST(MouseFieldFileRestore, TrustsNothingInTheFile) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int fields;
        std::string lastText;
    };
    // The positions start again at 0 with record 128, which is already past the limit. The last
    // field kept is 127, whose text at 3 * 127 = 381 is "t7".
    FileBuilder many(200);
    for (int i = 0; i < 200; ++i)
        many.record(static_cast<std::uint16_t>(i), 3u * (i % 128));
    many.pool(128);

    // The record points at a pool full of x. The restore puts a NUL in the last byte, so the text
    // comes out one character shorter than the pool.
    std::vector<std::uint8_t> noFinalNul = FileBuilder(1).record(0, 0).bytes;
    noFinalNul.insert(noFinalNul.end(), kTextPoolSize, 'x');

    // A bad reference ends the table there and the fields before it stay, even if later records
    // are good. A position must be exactly where the previous text ended: 3 after "t0", not 0 or
    // 1. Pool bytes missing from the file count as NULs, so in "records cut short" the text at 0
    // is empty and takes one byte, which makes 1 the right place for the next.
    const Case cases[] = {
        {"sound", FileBuilder(3).record(0, 0).record(1, 3).record(2, 6).pool(3).bytes, 3, "t2"},
        {"count above 128 keeps 128", many.bytes, 128, "t7"},
        {"reference outside the pool",
         FileBuilder(3).record(0, 0).record(1, 5000).record(2, 6).pool(3).bytes, 1, "t0"},
        {"reference out of order",
         FileBuilder(3).record(0, 0).record(1, 0).record(2, 6).pool(3).bytes, 1, "t0"},
        {"reference in a text", FileBuilder(2).record(0, 0).record(1, 1).pool(3).bytes, 1, "t0"},
        {"pool without a final NUL", noFinalNul, 1, std::string(kTextPoolSize - 1, 'x')},
        {"short pool", FileBuilder(2).record(0, 0).record(1, 3).pool(1, 2).bytes, 2, ""},
        {"records cut short", FileBuilder(3).record(0, 0).record(1, 1).word(7).bytes, 2, ""},
        {"count only", FileBuilder(5).bytes, 0, ""},
    };
    for (const Case& c : cases) {
        MouseFieldTable table;
        addMouseField(table, 9, 9, 9, 9, 0, 0, "old");
        // Damaged contents still count as a restore. The old field must be gone whatever the file
        // holds, even when no field takes its place.
        ASSERT_TRUE(restoreMouseFieldTable(table, c.file)) << c.name;
        ASSERT_EQ(table.fieldCount, c.fields) << c.name;
        EXPECT_EQ(table.textPool[kTextPoolSize - 1], '\0') << c.name;
        // With no fields, fieldCount - 1 would not be a valid index.
        if (c.fields > 0) {
            EXPECT_EQ(hostTextOf(table, table.fieldCount - 1u), c.lastText) << c.name;
        }
        // The table keeps working: a further field goes after the last text
        // or is refused, never outside the pool.
        const std::size_t end = textPoolEnd(table);
        if (addMouseField(table, 0, 0, 1, 1, 0, 0, "more")) {
            EXPECT_EQ(table.fields[table.fieldCount - 1u].hostText, end) << c.name;
        }
    }
}

TEST(MouseFieldFileRestore, AFileWithoutACountChangesNothing) {
    // The count takes two bytes, so both sizes are too short to hold one. The call then reports
    // failure and must leave the existing field and its text alone.
    for (std::size_t size : {0u, 1u}) {
        MouseFieldTable table;
        addMouseField(table, 9, 9, 9, 9, 0, 0, "old");
        const std::vector<std::uint8_t> file(size, 0);
        EXPECT_FALSE(restoreMouseFieldTable(table, file));
        EXPECT_EQ(table.fieldCount, 1);
        EXPECT_EQ(hostTextOf(table, 0), "old");
    }
}

}  // namespace
}  // namespace vellox
