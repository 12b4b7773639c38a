// Settings of the graphics platform: start values, refused settings, the
// palette and the selection of fonts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bgi_helpers.h"
#include "platform/bgi/graphics.h"

namespace vellox::bgi {
namespace {

using test::countColour;

// Checks the settings of Graphics through its getters: what initgraph restores, which values the
// setters accept, cut down or refuse, and how fonts are numbered and loaded. Refusals show up
// through graphresult, which returns the stored code and clears it, so a test has to read it once
// at the right moment. The font tests mostly hand initgraph a loader that records the requested
// names, which shows when a file is asked for as well as what comes of it.
TEST(BgiState, InitgraphPutsEverySettingToItsStartValue) {
    Graphics g;
    // Disturb everything first, so that initgraph has to put it back.
    g.setcolor(3);
    g.setlinestyle(DASHED_LINE, 0x1234, THICK_WIDTH);
    g.setfillpattern({1, 2, 3, 4, 5, 6, 7, 8}, 4);
    g.setpalette(2, 9);
    g.setviewport(10, 10, 20, 20, false);
    g.settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    g.settextstyle(DEFAULT_FONT, VERT_DIR, 4);
    // The position is set after the viewport because setviewport moves it back to (0, 0), which
    // would hide whether initgraph resets it.
    g.moveto(5, 6);
    // Relative to the viewport this is screen point (10, 10); initgraph has to erase it for the
    // count of colour 0 to reach the full screen.
    g.putpixel(0, 0, 9);
    g.setwritemode(XOR_PUT);
    g.setviewport(-1, 0, 0, 0, true);  // leaves a result code behind

    g.initgraph(nullptr);
    EXPECT_EQ(g.getcolor(), 15);
    EXPECT_EQ(g.getlinesettings(), (LineSettings{SOLID_LINE, 0, NORM_WIDTH}));
    EXPECT_EQ(g.getfillsettings(), (FillSettings{SOLID_FILL, 15}));
    EXPECT_EQ(g.getpalette(), Graphics::getdefaultpalette());
    EXPECT_EQ(g.getviewsettings(), (ViewportSettings{0, 0, kMaxX, kMaxY, true}));
    EXPECT_EQ(g.gettextsettings(), (TextSettings{DEFAULT_FONT, HORIZ_DIR, 1, LEFT_TEXT, TOP_TEXT}));
    EXPECT_EQ(g.getx(), 0);
    EXPECT_EQ(g.gety(), 0);
    EXPECT_EQ(g.graphresult(), grOk);
    EXPECT_EQ(countColour(g, 0), kScreenWidth * kScreenHeight);
    int xAsp = 0, yAsp = 0;
    g.getaspectratio(xAsp, yAsp);
    EXPECT_EQ(xAsp, 7750);
    EXPECT_EQ(yAsp, 10000);
    // Copy mode again: a line drawn twice stays.
    g.line(0, 5, 9, 5);
    // Had the XOR mode survived, this second line would erase the first and leave none of the ten
    // pixels.
    g.line(0, 5, 9, 5);
    EXPECT_EQ(countColour(g, 15, 0, 5, 9, 5), 10);
}

TEST(BgiState, DefaultPaletteIsTheEgaOne) {
    // The index is the drawing colour and the value is what the adapter shows. They differ at 6,
    // which maps to 20, and from 8 on, which map to 56 to 63.
    const Palette expected{{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}};
    EXPECT_EQ(Graphics::getdefaultpalette(), expected);
}

TEST(BgiState, EgaValuesBecomeRgb) {
    // Bits 0 to 2 add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 in the same order.
    // Value 20 has bits 2 and 4 set, so red is 0xAA and green 0x55, giving 0xAA5500.
    const std::pair<int, std::uint32_t> cases[] = {
        {0, 0x000000},  {1, 0x0000AA},  {2, 0x00AA00},  {4, 0xAA0000},  {7, 0xAAAAAA},
        {20, 0xAA5500}, {56, 0x555555}, {57, 0x5555FF}, {62, 0xFFFF55}, {63, 0xFFFFFF},
    };
    for (const auto& [ega, rgb] : cases)
        EXPECT_EQ(egaToRgb(ega), rgb) << "EGA value " << ega;
}

// Every refused call leaves the state exactly as it was and records grError.
TEST(BgiState, RefusedSettingsKeepThePreviousOnes) {
    struct Case {
        const char* name;
        std::function<void(Graphics&)> call;
    };
    // Most rows step just past one limit while the other arguments stay valid, so a failure points
    // at a single check. Style 12, USER_FILL, is refused here because setfillpattern is the call
    // that selects it.
    const Case cases[] = {
        {"viewport left < 0", [](Graphics& g) { g.setviewport(-1, 0, 100, 100, true); }},
        {"viewport top < 0", [](Graphics& g) { g.setviewport(0, -1, 100, 100, true); }},
        {"viewport right 640", [](Graphics& g) { g.setviewport(0, 0, 640, 349, true); }},
        {"viewport bottom 350", [](Graphics& g) { g.setviewport(0, 0, 639, 350, true); }},
        {"viewport right < left", [](Graphics& g) { g.setviewport(50, 0, 49, 100, true); }},
        {"viewport bottom < top", [](Graphics& g) { g.setviewport(0, 50, 100, 49, true); }},
        {"fill style 12", [](Graphics& g) { g.setfillstyle(USER_FILL, 3); }},
        {"fill style -1", [](Graphics& g) { g.setfillstyle(-1, 3); }},
        {"line style 5", [](Graphics& g) { g.setlinestyle(5, 0, 1); }},
        {"line style -1", [](Graphics& g) { g.setlinestyle(-1, 0, 1); }},
        {"thickness 4", [](Graphics& g) { g.setlinestyle(DOTTED_LINE, 0, 4); }},
        {"thickness -1", [](Graphics& g) { g.setlinestyle(DOTTED_LINE, 0, -1); }},
        {"pattern colour 16",
         [](Graphics& g) {
             g.setfillpattern({1, 1, 1, 1, 1, 1, 1, 1}, 16);
         }},
        {"pattern colour -1",
         [](Graphics& g) {
             g.setfillpattern({1, 1, 1, 1, 1, 1, 1, 1}, -1);
         }},
        {"palette index 16", [](Graphics& g) { g.setpalette(16, 3); }},
        {"palette index -1", [](Graphics& g) { g.setpalette(-1, 3); }},
        {"palette value -1", [](Graphics& g) { g.setpalette(3, -1); }},
        {"justify horiz 3", [](Graphics& g) { g.settextjustify(3, TOP_TEXT); }},
        {"justify vert 3", [](Graphics& g) { g.settextjustify(LEFT_TEXT, 3); }},
        {"text direction 2", [](Graphics& g) { g.settextstyle(DEFAULT_FONT, 2, 1); }},
        {"text size -1", [](Graphics& g) { g.settextstyle(DEFAULT_FONT, HORIZ_DIR, -1); }},
        {"write mode 2", [](Graphics& g) { g.setwritemode(2); }},
        {"background 16", [](Graphics& g) { g.setbkcolor(16); }},
        {"user size / 0", [](Graphics& g) { g.setusercharsize(1, 0, 1, 1); }},
    };
    for (const Case& c : cases) {
        Graphics g;
        // The setup uses values other than the start values, so a refused call that fell back to
        // the defaults would be noticed too.
        g.setviewport(10, 20, 300, 200, true);
        // This has to follow setviewport, which resets the position. Finding (7, 8) later also
        // shows that a refused viewport does not move it.
        g.moveto(7, 8);
        g.setlinestyle(CENTER_LINE, 0, THICK_WIDTH);
        g.setfillstyle(HATCH_FILL, 5);
        g.settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
        const auto view = g.getviewsettings();
        const auto line = g.getlinesettings();
        const auto fill = g.getfillsettings();
        const auto pattern = g.getfillpattern();
        const auto palette = g.getpalette();
        const auto text = g.gettextsettings();
        // Confirms that the setup itself was accepted, and clears the code so that the next
        // reading belongs to the call under test.
        ASSERT_EQ(g.graphresult(), grOk);

        c.call(g);
        EXPECT_EQ(g.graphresult(), grError) << c.name;
        EXPECT_EQ(g.getviewsettings(), view) << c.name;
        EXPECT_EQ(g.getx(), 7) << c.name;
        EXPECT_EQ(g.gety(), 8) << c.name;
        EXPECT_EQ(g.getlinesettings(), line) << c.name;
        EXPECT_EQ(g.getfillsettings(), fill) << c.name;
        EXPECT_EQ(g.getfillpattern(), pattern) << c.name;
        EXPECT_EQ(g.getpalette(), palette) << c.name;
        EXPECT_EQ(g.gettextsettings(), text) << c.name;
        // The code was already read once above, so this second reading must find it cleared.
        EXPECT_EQ(g.graphresult(), grOk) << "graphresult clears the code";
    }
}

TEST(BgiState, BoundaryValuesAreAccepted) {
    Graphics g;
    g.setviewport(0, 0, kMaxX, kMaxY, true);
    // A viewport of a single pixel is allowed: the right edge may equal the left and the bottom
    // may equal the top, and 639 and 349 are the last valid coordinates.
    g.setviewport(639, 349, 639, 349, false);
    EXPECT_EQ(g.getviewsettings(), (ViewportSettings{639, 349, 639, 349, false}));
    g.setfillstyle(CLOSE_DOT_FILL, 0);
    EXPECT_EQ(g.getfillsettings(), (FillSettings{CLOSE_DOT_FILL, 0}));
    // The 16-bit pattern is stored along with the USERBIT_LINE style and has to come back
    // unchanged.
    g.setlinestyle(USERBIT_LINE, 0xA5A5, THICK_WIDTH);
    EXPECT_EQ(g.getlinesettings(), (LineSettings{USERBIT_LINE, 0xA5A5, THICK_WIDTH}));
    // Only thicknesses above 3 are refused: 0 and 2 are kept (and draw thin).
    g.setlinestyle(SOLID_LINE, 0, 2);
    EXPECT_EQ(g.getlinesettings().thickness, 2);
    g.setlinestyle(SOLID_LINE, 0, 0);
    EXPECT_EQ(g.getlinesettings().thickness, 0);
    g.setpalette(15, 0);
    EXPECT_EQ(g.getpalette().colours[15], 0);
    g.settextjustify(RIGHT_TEXT, TOP_TEXT);
    EXPECT_EQ(g.graphresult(), grOk);
}

TEST(BgiState, ViewportChangeMovesTheCurrentPosition) {
    Graphics g;
    g.moveto(30, 40);
    g.setviewport(5, 5, 100, 100, true);
    // The position is relative to the viewport, so (0, 0) now means screen point (5, 5).
    EXPECT_EQ(g.getx(), 0);
    EXPECT_EQ(g.gety(), 0);
}

TEST(BgiState, ColourKeepsItsLowEightBits) {
    Graphics g;
    // 0x1F3 loses its ninth bit and is stored as 0xF3. When drawing, 0xF3 & 15 leaves 3, so
    // getcolor can report more than a pixel can hold.
    g.setcolor(0x1F3);
    EXPECT_EQ(g.getcolor(), 0xF3);
    g.putpixel(1, 1, g.getcolor());
    EXPECT_EQ(g.pixelAt(1, 1), 3) << "drawing uses the low four bits";
}

TEST(BgiState, SetallpaletteSkipsNegativeEntries) {
    Graphics g;
    Palette wanted = Graphics::getdefaultpalette();
    wanted.colours[1] = -1;    // 0xFF as a signed byte: keep
    wanted.colours[2] = -128;  // keep
    wanted.colours[3] = 9;
    wanted.colours[4] = 127;  // the adapter keeps six bits
    // Entries 1 and 2 are first moved off their defaults, so keeping 33 and 44 can be told from
    // resetting them to 1 and 2.
    g.setpalette(1, 33);
    g.setpalette(2, 44);
    g.setallpalette(wanted);
    const Palette got = g.getpalette();
    EXPECT_EQ(got.colours[1], 33);
    EXPECT_EQ(got.colours[2], 44);
    EXPECT_EQ(got.colours[3], 9);
    // 127 & 63 is 63: a large positive entry is cut to six bits, not refused or skipped like a
    // negative one.
    EXPECT_EQ(got.colours[4], 63);
    EXPECT_EQ(got.colours[0], 0);
    EXPECT_EQ(g.graphresult(), grOk);
}

TEST(BgiState, SetpaletteKeepsSixBits) {
    Graphics g;
    g.setpalette(5, 100);
    // 100 is 64 + 36, so 36 is stored.
    EXPECT_EQ(g.getpalette().colours[5], 100 & 63);
}

TEST(BgiState, BackgroundColourIsPaletteEntryZero) {
    Graphics g;
    // With 36 in entry 4, copying that entry's value into entry 0 can be told from storing the
    // number 4 itself.
    g.setpalette(4, 36);
    g.setbkcolor(4);
    EXPECT_EQ(g.getpalette().colours[0], 36);
    g.setbkcolor(0);
    EXPECT_EQ(g.getpalette().colours[0], 36) << "entry 0 takes its own value";
    // Changing the background alters what colour 0 looks like, not the numbers stored in the
    // pixels.
    EXPECT_EQ(g.pixelAt(0, 0), 0) << "pixels are untouched";
}

TEST(BgiState, SetfillpatternSelectsTheUserFill) {
    Graphics g;
    const FillPattern pattern{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    g.setfillpattern(pattern, 6);
    // Defining a pattern also selects it, so no setfillstyle call is needed afterwards.
    EXPECT_EQ(g.getfillsettings(), (FillSettings{USER_FILL, 6}));
    EXPECT_EQ(g.getfillpattern(), pattern);
    g.setfillstyle(SOLID_FILL, 2);
    EXPECT_EQ(g.getfillpattern(), pattern) << "the user pattern stays defined";
}

// ---- fonts ------------------------------------------------------------

struct CountingLoader {
    // The answer given for each name asked; nullopt plays the part of a missing file.
    std::optional<std::vector<std::uint8_t>> bytes;
    // The names in the order asked, repeats included, so a second lookup of the same file would be
    // seen.
    std::vector<std::string> asked;
    FontFileLoader loader() {
        // The function holds a pointer to this object, which must therefore stay in place for as
        // long as Graphics may call it. The tests declare the loader before the Graphics, so it is
        // destroyed after it.
        return [this](std::string_view name) {
            asked.emplace_back(name);
            return bytes;
        };
    }
};

TEST(BgiFonts, UnusableFontFallsBackToFontZeroSizeOne) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> file;
        int font;
        int result;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, TRIPLEX_FONT, grFontNotFound},
        {"not a font", std::vector<std::uint8_t>{'P', 'K', 8, 8, 0}, GOTHIC_FONT, grInvalidFont},
        {"number 11 not installed", std::nullopt, 11, grInvalidFontNum},
        {"negative number", std::nullopt, -1, grInvalidFontNum},
    };
    for (const Case& c : cases) {
        CountingLoader files{c.file, {}};
        Graphics g;
        g.initgraph(files.loader());
        g.settextjustify(CENTER_TEXT, BOTTOM_TEXT);
        // The fallback replaces the font and the size 7, but the direction requested in this same
        // call and the earlier justification must be kept.
        g.settextstyle(c.font, VERT_DIR, 7);
        EXPECT_EQ(g.gettextsettings(),
                  (TextSettings{DEFAULT_FONT, VERT_DIR, 1, CENTER_TEXT, BOTTOM_TEXT}))
            << c.name;
        EXPECT_EQ(g.graphresult(), c.result) << c.name;
        EXPECT_EQ(g.textheight("A"), 8) << c.name;
    }
}

TEST(BgiFonts, FontFilesAreLookedForByNumberAndFailuresRemembered) {
    // Ordered by font number, so entry 0 belongs to font 1.
    const char* expected[] = {"TRIP.CHR", "LITT.CHR", "SANS.CHR", "GOTH.CHR", "SCRI.CHR",
                              "SIMP.CHR", "TSCR.CHR", "LCOM.CHR", "EURO.CHR", "BOLD.CHR"};
    CountingLoader files;
    Graphics g;
    g.initgraph(files.loader());
    for (int font = 1; font <= 10; ++font)
        g.settextstyle(font, HORIZ_DIR, 1);
    // The loader has no bytes to give, so each load in the first round fails. This second round
    // must remember that and ask for nothing.
    for (int font = 1; font <= 10; ++font)
        g.settextstyle(font, HORIZ_DIR, 1);
    ASSERT_EQ(files.asked.size(), 10u) << "each file is looked for once";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(files.asked[i], expected[i]);
}

TEST(BgiFonts, GeneratedStrokedFontLoads) {
    Graphics g;
    // This needs a font file that really loads, so the loader comes from the test helpers and not
    // from CountingLoader.
    g.initgraph(test::dataHomeFonts());
    g.settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(g.graphresult(), grOk);
    EXPECT_EQ(g.gettextsettings().font, TRIPLEX_FONT);
    EXPECT_EQ(g.gettextsettings().charSize, 4);
    g.outtextxy(10, 10, "Hi");
    EXPECT_GT(countColour(g, 15), 0);
}

TEST(BgiFonts, InstalledFontsGetNumbersFromEleven) {
    CountingLoader files;
    Graphics g;
    g.initgraph(files.loader());
    EXPECT_EQ(g.installuserfont("mine.chr"), 11);
    EXPECT_EQ(g.installuserfont("yours.chr"), 12);
    // Names are compared without regard to case, so this is the first font again and takes no new
    // number.
    EXPECT_EQ(g.installuserfont("MINE.CHR"), 11) << "the same file keeps its number";
    g.settextstyle(12, HORIZ_DIR, 1);
    // Installing only registers a name. The single request comes from settextstyle, with the name
    // spelled as it was installed.
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0], "yours.chr");
    EXPECT_EQ(g.graphresult(), grFontNotFound);
}

// The viewer installs six of the library's own font files at start-up; they
// keep their own numbers, so font 11 is still no font and falls back.
TEST(BgiFonts, TheLibrarysOwnFilesKeepTheirNumbers) {
    CountingLoader files;
    Graphics g;
    g.initgraph(files.loader());
    const std::pair<const char*, int> cases[] = {
        {"scri.chr", SCRIPT_FONT},  {"simp.chr", SIMPLEX_FONT},  {"trip.chr", TRIPLEX_FONT},
        {"lcom.chr", COMPLEX_FONT}, {"euro.chr", EUROPEAN_FONT}, {"bold.chr", BOLD_FONT}};
    // These names match built-in fonts despite the lower case. If any of them took a new number,
    // font 11 would exist and the check below would change its meaning.
    for (const auto& [name, number] : cases)
        EXPECT_EQ(g.installuserfont(name), number) << name;
    g.settextstyle(11, VERT_DIR, 3);
    EXPECT_EQ(g.gettextsettings().font, DEFAULT_FONT);
    EXPECT_EQ(g.gettextsettings().charSize, 1);
    EXPECT_EQ(g.gettextsettings().direction, VERT_DIR);
    // Neither installing a font nor refusing an unknown number may reach for a file.
    EXPECT_TRUE(files.asked.empty());
}

TEST(BgiFonts, AtMostTenFontsCanBeInstalled) {
    Graphics g;
    // The names must differ, since a repeated one would return its old number. The ten fonts take
    // 11 to 20.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(g.installuserfont("F" + std::to_string(i)), 11 + i);
    // The refusal is reported twice, as the return value and through graphresult.
    EXPECT_EQ(g.installuserfont("ONE.MORE"), grError);
    EXPECT_EQ(g.graphresult(), grError);
}

TEST(BgiFonts, LargeSizesAreKept) {
    Graphics g;
    g.settextstyle(DEFAULT_FONT, HORIZ_DIR, 25);
    // The setting keeps the requested 25 while the drawn height is limited: 8 rows times 10 gives
    // the 80 below.
    EXPECT_EQ(g.gettextsettings().charSize, 25);
    EXPECT_EQ(g.textheight("A"), 80) << "drawn at size 10";
}

}  // namespace
}  // namespace vellox::bgi
