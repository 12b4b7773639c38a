#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "interact/mouse_events.h"
#include "interact/mouse_fields.h"
#include "interact/pick_list.h"
#include "interact/text_variables.h"
#include "platform/dos/dos_constants.h"
#include "shell/art_view.h"
#include "shell/file_loop.h"
#include "support/test_session.h"

namespace vellox {
namespace {

std::string textVariableLine(std::string_view text) {
    return std::string("!|1\x1b") + std::string(text) + "\r\n";
}

struct FieldView {
    int left, top, right, bottom, hotKey;
    std::string text;
    bool operator==(const FieldView&) const = default;
};

void PrintTo(const FieldView& f, std::ostream* os) {
    *os << "(" << f.left << "," << f.top << ")-(" << f.right << "," << f.bottom << ") key "
        << f.hotKey << " \"" << f.text << "\"";
}

std::vector<FieldView> fieldsOf(const MouseFieldTable& table) {
    std::vector<FieldView> out;
    for (std::size_t i = 0; i < table.fieldCount; ++i) {
        const MouseField& f = table.fields[i];
        out.push_back(
            {f.left, f.top, f.right, f.bottom, f.hotKey, std::string(hostTextOf(table, i))});
    }
    return out;
}

// Clicks arrive through the host as the file loop's wait delivers them, so
// the pointer range applies.
class PickLists : public ::testing::Test {
  protected:
    PickLists() {
        t.host().mouseSwapHandler([this](const MouseEvent& e) { mouseEventEntry(s, e); },
                                  kMouseEventMask);
    }
    // The command's text, walked as |1 ESC walks it; the scene-level path is
    // in the tests that run a scene.
    void open(std::string_view text) { walkTextVariables(s, text); }
    void click(int x, int y) {
        t.host().queueClick(x, y);
        t.host().waitForKeyOr(s.gfx, [] { return false; });
    }
    void paintScreen(int colour) {
        s.gfx.setfillstyle(1, colour);
        s.gfx.bar(0, 0, 639, 349);
    }
    std::vector<std::uint8_t> screen() {
        const auto pixels = s.gfx.pixels();
        return {pixels.begin(), pixels.end()};
    }

    test::TestSession t;
    Session& s = t.session();
};

// Title "Pick" is the widest entry (4 + 1), so hw = 20; two choices, hh = 12.
TEST_F(PickLists, BoxOfTheWorkedExample) {
    paintScreen(3);
    open("((Pick::Y@_Y_es,N@_N_o))");
    struct Pixel {
        int x, y, colour;
        const char* what;
    };
    const Pixel pixels[] = {
        {274, 138, 3, "outside the box"},
        {366, 193, 3, "outside the box"},
        {275, 138, 7, "outer corner"},
        {300, 138, 15, "outer ring, top"},
        {275, 150, 15, "outer ring, left"},
        {300, 192, 8, "outer ring, bottom"},
        {365, 150, 8, "outer ring, right"},
        {278, 141, 7, "corner of the fourth ring"},
        {300, 141, 15, "fourth ring, top"},
        {300, 142, 7, "face"},
        {289, 165, 0, "black outline of the well"},
        {300, 182, 0, "black outline of the well"},
        {288, 165, 8, "well, dark left"},
        {300, 156, 8, "well, dark top"},
        {352, 165, 15, "well, bright right"},
        {300, 183, 15, "well, bright bottom"},
        {288, 156, 7, "well corner"},
        {290, 165, 15, "row 0, left"},
        {298, 158, 15, "row 0, top"},
        {298, 169, 8, "row 0, bottom"},
        {350, 165, 8, "row 0, right"},
        {290, 158, 7, "row 0 corner"},
        {298, 170, 15, "row 1, top"},
        {298, 181, 8, "row 1, bottom"},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(t.pixel(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;

    // Yellow title over its black shadow, centred on x = 320 from y = 144.
    EXPECT_GT(t.countColour(14, 303, 144, 334, 151), 0);
    EXPECT_EQ(t.countColour(14, 0, 0, 639, 143) + t.countColour(14, 0, 152, 639, 349), 0);
    EXPECT_GT(t.countColour(0, 304, 145, 335, 152), 0);
    // The hot keys are blue, the rest of each label black.
    EXPECT_GT(t.countColour(1, 300, 160, 307, 167), 0);
    EXPECT_GT(t.countColour(1, 300, 172, 307, 179), 0);
    EXPECT_EQ(t.countColour(1, 308, 158, 639, 349), 0);
    EXPECT_GT(t.countColour(0, 308, 160, 323, 167), 0);

    const std::vector<FieldView> expected{{291, 160, 349, 168, 'Y', "Y"},
                                          {291, 172, 349, 180, 'N', "N"}};
    EXPECT_EQ(fieldsOf(s.mouseFields), expected);
    EXPECT_EQ(s.pickList.cornerX, 275);
    EXPECT_EQ(s.pickList.cornerY, 138);
    EXPECT_EQ(s.pickList.choiceCount, 2);
    EXPECT_EQ(s.pickListState, PickListStates::kOpen);
}

TEST_F(PickLists, ClickingAChoiceShowsItsReturnText) {
    t.run(textVariableLine("((Pick::Y@_Y_es,N@_N_o))"));
    click(340, 175);
    EXPECT_EQ(s.textWindow.column, 1);  // "N" in the text window
    EXPECT_GT(t.countColour(7, 0, 0, 7, 7), 0);
    click(10, 345);  // the status line is out of the pointer's reach
    EXPECT_EQ(s.textWindow.column, 1);
    EXPECT_FALSE(s.shell.nextFileRequested);
}

TEST_F(PickLists, ChoicesWithoutReturnTextDoNothingVisible) {
    open("((Pick::Yes,No))");
    const std::vector<FieldView> expected{{291, 160, 349, 168, 0, ""}, {291, 172, 349, 180, 0, ""}};
    EXPECT_EQ(fieldsOf(s.mouseFields), expected);
    click(300, 162);
    EXPECT_EQ(s.textWindow.column, 0);
    EXPECT_EQ(s.textWindow.row, 0);
}

// hw = 4 w with w the widest entry; hh = 6 per choice. The first field of a
// list lies at x = 311 - hw, y = 172 - hh.
TEST_F(PickLists, Measurement) {
    struct Case {
        const char* text;
        int halfWidth;
        int choices;
    };
    const Case cases[] = {
        {"((a,b))", 8, 2},          // b counts 1 plus 1 as a later choice
        {"((*T::x))", 8, 1},        // '*' skipped; the title counts its length plus 1
        {"((ab_c_,d))", 12, 2},     // markers take no room
        {"((r@xy,zz))", 12, 2},     // with '@' even the first choice gets its 1
        {"((q@r@s,t))", 8, 2},      // only the label after the last '@'
        {"((a,b,c,dddd))", 20, 4},  // 4 + 1
        {"((solo", 16, 1},          // no "))": the list runs to the end of the text
    };
    for (const Case& c : cases) {
        test::TestSession fresh;
        fresh.run(textVariableLine(c.text));
        const MouseFieldTable& table = fresh.session().mouseFields;
        ASSERT_EQ(table.fieldCount, c.choices) << c.text;
        EXPECT_EQ(table.fields[0].left, 311 - c.halfWidth) << c.text;
        EXPECT_EQ(table.fields[0].right, 329 + c.halfWidth) << c.text;
        EXPECT_EQ(table.fields[0].top, 172 - 6 * c.choices) << c.text;
        for (int k = 1; k < c.choices; ++k)
            EXPECT_EQ(table.fields[k].top, table.fields[0].top + 12 * k) << c.text;
    }
}

// An untitled list takes as its title everything up to a later "::", so its
// only choice is the later list's one; then the later list opens too.
TEST_F(PickLists, TitleFromALaterList) {
    open("((a,b)) ((T::c@Go))");
    const std::vector<FieldView> fields = fieldsOf(s.mouseFields);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].left, 311 - 4 * 10);  // title "a,b)) ((T"
    EXPECT_EQ(fields[0].text, "c");
    EXPECT_EQ(fields[1].left, 311 - 4 * 3);  // "Go" with its 1
    EXPECT_EQ(s.pickList.choiceCount, 1);
}

TEST_F(PickLists, EveryParenthesisAfterAnotherOpensAList) {
    open("(((");
    EXPECT_EQ(s.mouseFields.fieldCount, 2);
}

TEST_F(PickLists, AVariableInsideTheListRunsAfterItIsDrawn) {
    open("((a$BEEP$,b))");
    EXPECT_EQ(s.mouseFields.fieldCount, 2);
    EXPECT_EQ(t.host().speakerLog().size(), 2u);
}

TEST_F(PickLists, TextsAreCutShort) {
    const std::string returnText(60, 'r');
    const std::string title(120, 't');
    open("((" + title + "::" + returnText + "@x))");
    ASSERT_EQ(s.mouseFields.fieldCount, 1);
    EXPECT_EQ(hostTextOf(s.mouseFields, 0), std::string(kPickReturnTextMax, 'r'));
    // The cut title is what is measured: 79 + 1.
    EXPECT_EQ(s.mouseFields.fields[0].left, 311 - 4 * 80);
}

TEST_F(PickLists, ClosingPutsTheBackgroundBackAndRemovesTheChoices) {
    paintScreen(3);
    s.gfx.setfillstyle(1, 12);
    s.gfx.bar(300, 150, 340, 170);
    addMouseField(s.mouseFields, 0, 340, 639, 349, 0, 0, "under");
    const std::vector<std::uint8_t> before = screen();
    open("((Pick::Y@_Y_es,N@_N_o))");
    ASSERT_NE(screen(), before);

    closePickList(s);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(s.mouseFields.fieldCount, 1);
    EXPECT_FALSE(s.images.imageWorkBuffer.has_value());
    EXPECT_FALSE(s.pickList.open);
    click(10, 345);  // the pointer reaches the whole screen again
    EXPECT_EQ(s.textWindow.column, 5);
}

// A second list gives up the first one's background without putting it
// back; closing restores the screen as it was under the second list.
TEST_F(PickLists, ASecondListReplacesTheFirst) {
    paintScreen(3);
    open("((a,bbbbbbbbbbbbbbbbbbbb))");
    const std::vector<std::uint8_t> withFirst = screen();
    open("((x))");
    EXPECT_EQ(s.mouseFields.fieldCount, 3);
    EXPECT_EQ(s.pickList.choiceCount, 1);
    closePickList(s);
    EXPECT_EQ(screen(), withFirst);
    EXPECT_EQ(s.mouseFields.fieldCount, 2);  // the first list's fields stay
}

// A screen file uses the same work buffer: the background is lost and
// closing leaves the list on the screen.
TEST_F(PickLists, AScreenFileTakesTheSavedBackground) {
    paintScreen(3);
    open("((a,b))$SAVE$");
    const std::vector<std::uint8_t> withList = screen();
    closePickList(s);
    EXPECT_EQ(screen(), withList);
    EXPECT_EQ(s.mouseFields.fieldCount, 0);
}

// Fourteen choices under the widest title need more than one image block:
// nothing is saved, and closing leaves the pixels.
TEST_F(PickLists, ABackgroundTooLargeIsNotSaved) {
    std::string text = "((" + std::string(79, 'T') + "::a";
    for (int i = 1; i < 14; ++i)
        text += ",a";
    open(text);
    EXPECT_EQ(s.mouseFields.fieldCount, 14);
    EXPECT_FALSE(s.pickList.backgroundSaved);
    const std::vector<std::uint8_t> withList = screen();
    closePickList(s);
    EXPECT_EQ(screen(), withList);
    EXPECT_EQ(s.mouseFields.fieldCount, 0);
}

// The choice count is what the table took: closing never removes fields
// the list did not add.
TEST_F(PickLists, AFullTableTakesOnlySomeChoices) {
    // Scenes may fill all but the slot the status line keeps.
    const std::size_t sceneSlots = kMaxMouseFields - 1;
    for (std::size_t i = 0; i + 2 < sceneSlots + 1; ++i)
        addMouseField(s.mouseFields, 0, 0, 1, 1, 0, 0, "");
    open("((a,b,c))");
    EXPECT_EQ(s.mouseFields.fieldCount, sceneSlots);
    EXPECT_EQ(s.pickList.choiceCount, 1);
    closePickList(s);
    EXPECT_EQ(s.mouseFields.fieldCount, sceneSlots - 1);
}

TEST_F(PickLists, TheSceneSettingsSurvive) {
    const bgi::FillPattern pattern{1, 2, 4, 8, 16, 32, 64, 128};
    s.gfx.setfillpattern(pattern, 5);
    s.gfx.setcolor(11);
    s.gfx.settextstyle(bgi::DEFAULT_FONT, bgi::VERT_DIR, 2);
    s.gfx.settextjustify(bgi::RIGHT_TEXT, bgi::BOTTOM_TEXT);
    const bgi::TextSettings text = s.gfx.gettextsettings();
    walkTextVariables(s, "((Pick::Y@_Y_es))");
    EXPECT_EQ(s.gfx.getcolor(), 11);
    EXPECT_EQ(s.gfx.getfillsettings(), (bgi::FillSettings{bgi::USER_FILL, 5}));
    EXPECT_EQ(s.gfx.getfillpattern(), pattern);
    EXPECT_EQ(s.gfx.gettextsettings(), text);
}

// The file loop closes a list after a key, but not on Esc (the viewer ends);
// a list also closes when an included scene has cleared pickListState.
TEST_F(PickLists, TheFileLoopClosesAnOpenList) {
    struct Case {
        const char* scene;
        int key;
        int stateAtTheWait;
        bool closed;
    };
    const Case cases[] = {
        {"!|1\x1b((a,b))\r\n", ' ', PickListStates::kOpen, true},
        {"!|1\x1b((a,b))\r\n", dos::kEscape, PickListStates::kOpen, false},
        {"!|1\x1b((a,b))|1R00000000EMPTY.RIP\r\n", ' ', PickListStates::kNone, true},
    };
    for (const Case& c : cases) {
        test::TestSession fresh;
        Session& session = fresh.session();
        fresh.writeFile("LIST.RIP", c.scene);
        fresh.writeFile("EMPTY.RIP", "\r\n");
        int stateAtTheWait = -1;
        fresh.host().onStatusLineShown([&](const bgi::Graphics&, std::string_view) {
            stateAtTheWait = session.pickListState;
        });
        fresh.host().queueKey(c.key);
        runFileLoop(session, {SceneFile::toOpen("LIST.RIP")}, ArtModeSettings{});
        EXPECT_EQ(stateAtTheWait, c.stateAtTheWait) << c.scene;
        EXPECT_EQ(!session.pickList.open, c.closed) << c.scene;
        EXPECT_EQ(session.images.imageWorkBuffer.has_value(), !c.closed) << c.scene;
    }
}

// The example menu: its choices answer clicks.
TEST_F(PickLists, TheExampleMenuIsClickable) {
    std::ifstream file(std::string(VELLOX_SOURCE_DIR) + "/examples/PICKLIST.RIP", std::ios::binary);
    const std::string scene{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(scene.empty());
    t.run(scene);
    ASSERT_EQ(s.pickList.choiceCount, 4);
    const int row = s.textWindow.row;
    click(320, 150);  // "Red", then a line end
    EXPECT_EQ(s.textWindow.row, row + 1);
    EXPECT_FALSE(s.shell.nextFileRequested);
    click(320, 186);  // "Next scene"
    EXPECT_TRUE(s.shell.nextFileRequested);
}

}  // namespace
}  // namespace vellox
