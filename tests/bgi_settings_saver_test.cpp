// The settings saver: each group it is asked for goes back as it was, every
// other setting stays as the drawing in its scope left it, and putting back
// neither draws nor leaves a result code.
#include "platform/bgi/settings_saver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bgi_helpers.h"
#include "platform/bgi/graphics.h"

namespace vellox::bgi {
namespace {

const FillPattern kScenePattern{0xAA, 0x55, 0x0F, 0xF0, 0x81, 0x42, 0x24, 0x18};
const FillPattern kOurPattern{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

// What a scene selected before our drawing began: every setting away from its
// start value, the fill a user-defined pattern.
void selectSceneSettings(Graphics& g) {
    g.setfillpattern(kScenePattern, 4);
    g.setviewport(10, 20, 300, 200, false);
    g.setlinestyle(USERBIT_LINE, 0xA5A5, THICK_WIDTH);
    g.settextstyle(TRIPLEX_FONT, VERT_DIR, 3);
    g.settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    g.setcolor(9);
    g.moveto(7, 8);
}

// What our drawing selects in the saver's scope: every setting different
// again, the user pattern's bytes included.
void selectOurSettings(Graphics& g) {
    g.setfillpattern(kOurPattern, 2);
    g.setfillstyle(HATCH_FILL, 5);
    g.setviewport(0, 0, kMaxX, kMaxY, true);
    g.setlinestyle(DASHED_LINE, 0, NORM_WIDTH);
    g.settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    g.settextjustify(RIGHT_TEXT, TOP_TEXT);
    g.setcolor(3);
    g.moveto(3, 4);
}

// Draws in a saver's scope over the scene's settings and checks every group
// afterwards: the scene's value where the mask names it, ours elsewhere.
template <Restore kRestores>
void expectOnlyTheNamedGroupsBack(const char* name) {
    SCOPED_TRACE(name);
    Graphics g;
    g.initgraph(test::dataHomeFonts());
    selectSceneSettings(g);
    ASSERT_EQ(g.gettextsettings().font, TRIPLEX_FONT) << "the font files are in the data home";
    ASSERT_EQ(g.graphresult(), grOk);
    std::vector<std::uint8_t> drawn;
    {
        const SettingsSaver<kRestores> saved(g);
        selectOurSettings(g);
        g.bar(0, 0, 20, 20);
        drawn = test::screenCopy(g);
    }
    const auto expect = [](Restore group) { return includes(kRestores, group); };

    if (expect(Restore::Fill)) {
        EXPECT_EQ(g.getfillsettings(), (FillSettings{USER_FILL, 4}));
        EXPECT_EQ(g.getfillpattern(), kScenePattern) << "the pattern goes back by its bytes";
    } else {
        EXPECT_EQ(g.getfillsettings(), (FillSettings{HATCH_FILL, 5}));
        EXPECT_EQ(g.getfillpattern(), kOurPattern);
    }
    const ViewportSettings sceneView{10, 20, 300, 200, false};
    EXPECT_EQ(g.getviewsettings(), expect(Restore::Viewport) ? sceneView : ViewportSettings{});
    // Selecting the viewport moves the position to its origin.
    EXPECT_EQ(g.getx(), expect(Restore::Viewport) ? 0 : 3);
    EXPECT_EQ(g.gety(), expect(Restore::Viewport) ? 0 : 4);
    EXPECT_EQ(g.getlinesettings(), expect(Restore::LineStyle)
                                       ? (LineSettings{USERBIT_LINE, 0xA5A5, THICK_WIDTH})
                                       : (LineSettings{DASHED_LINE, 0, NORM_WIDTH}));
    const TextSettings text = g.gettextsettings();
    if (expect(Restore::TextStyle)) {
        EXPECT_EQ(text.font, TRIPLEX_FONT);
        EXPECT_EQ(text.direction, VERT_DIR);
        EXPECT_EQ(text.charSize, 3);
    } else {
        EXPECT_EQ(text.font, DEFAULT_FONT);
        EXPECT_EQ(text.direction, HORIZ_DIR);
        EXPECT_EQ(text.charSize, 2);
    }
    EXPECT_EQ(text.horiz, expect(Restore::TextJustify) ? CENTER_TEXT : RIGHT_TEXT);
    EXPECT_EQ(text.vert, expect(Restore::TextJustify) ? BOTTOM_TEXT : TOP_TEXT);
    EXPECT_EQ(g.getcolor(), expect(Restore::Colour) ? 9 : 3);
    EXPECT_EQ(g.graphresult(), grOk) << "nothing put back is refused";
    EXPECT_EQ(test::screenCopy(g), drawn) << "putting back draws nothing";
}

TEST(SettingsSaver, PutsBackExactlyTheGroupsItIsAskedFor) {
    expectOnlyTheNamedGroupsBack<Restore::Nothing>("nothing");
    expectOnlyTheNamedGroupsBack<Restore::Fill>("fill");
    expectOnlyTheNamedGroupsBack<Restore::Viewport>("viewport");
    expectOnlyTheNamedGroupsBack<Restore::LineStyle>("line style");
    expectOnlyTheNamedGroupsBack<Restore::TextStyle>("text style");
    expectOnlyTheNamedGroupsBack<Restore::TextJustify>("text justification");
    expectOnlyTheNamedGroupsBack<Restore::Colour>("colour");
    expectOnlyTheNamedGroupsBack<Restore::Text>("text");
    expectOnlyTheNamedGroupsBack<Restore::Fill | Restore::Viewport | Restore::LineStyle |
                                 Restore::Text | Restore::Colour>("all");
}

// A predefined style goes back by its number; the user pattern's bytes are no
// part of it and stay as they were last defined.
TEST(SettingsSaver, PutsBackAPredefinedFillByItsNumber) {
    Graphics g;
    g.setfillstyle(SLASH_FILL, 6);
    {
        const SettingsSaver<Restore::Fill> saved(g);
        g.setfillpattern(kOurPattern, 2);
    }
    EXPECT_EQ(g.getfillsettings(), (FillSettings{SLASH_FILL, 6}));
    EXPECT_EQ(g.getfillpattern(), kOurPattern);
    EXPECT_EQ(g.graphresult(), grOk);
}

}  // namespace
}  // namespace vellox::bgi
