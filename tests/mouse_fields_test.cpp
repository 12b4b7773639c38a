#include <gtest/gtest.h>

#include <string>

#include "interact/host_text.h"
#include "interact/mouse_events.h"
#include "interact/mouse_fields.h"
#include "support/test_session.h"

namespace vellox {
namespace {

TEST(MouseFieldTable, HostTextConversion) {
    struct Case {
        std::string text;
        std::string stored;
    };
    const Case cases[] = {
        {"^Mabc", "\rabc"},  // caret + letter is a control character
        {"^a", "\x01"},      // lower-case letters too
        {"^1x", "^1x"},      // caret + digit stays
        {"end^", "end^"},    // trailing caret stays
        {"^^M", "^\r"},      // only the caret before the letter pairs
        {"", ""},
    };
    for (const Case& c : cases) {
        MouseFieldTable table;
        ASSERT_TRUE(addMouseField(table, 0, 0, 1, 1, 0, 0, c.text));
        EXPECT_EQ(hostTextOf(table, 0), c.stored) << "text " << c.text;
    }
}

TEST(MouseFieldTable, TextsFollowEachOtherInThePool) {
    MouseFieldTable table;
    addMouseField(table, 0, 0, 1, 1, 0, 0, "one");
    addMouseField(table, 0, 0, 1, 1, 0, 0, "two");
    EXPECT_EQ(table.fields[0].hostText, 0u);
    EXPECT_EQ(table.fields[1].hostText, 4u);
    EXPECT_EQ(textPoolEnd(table), 8u);
    EXPECT_EQ(hostTextOf(table, 1), "two");
}

TEST(MouseFieldTable, LimitsAreNeverOverrun) {
    constexpr std::size_t kViewerRoom = 6;  // a "Next" text and its NUL
    MouseFieldTable table;
    const std::string big(1000, 'x');
    for (int i = 0; i < 200; ++i)
        addMouseField(table, i, 0, i, 0, 0, 0, big);
    // The fifth text is shortened to what scenes may use of the pool, later
    // fields are refused because not even a NUL fits.
    EXPECT_EQ(table.fieldCount, 5);
    EXPECT_EQ(hostTextOf(table, 4).size(), kTextPoolSize - kViewerRoom - 4 * 1001 - 1);
    // The viewer's own field still fits, and then nothing more does.
    EXPECT_TRUE(addMouseField(table, 0, 342, 639, 349, 0, 0, kNextText, FieldOwner::Viewer));
    EXPECT_EQ(hostTextOf(table, 5), kNextText);
    EXPECT_EQ(textPoolEnd(table), kTextPoolSize);
    EXPECT_FALSE(addMouseField(table, 0, 0, 1, 1, 0, 0, "", FieldOwner::Viewer));

    MouseFieldTable many;
    for (int i = 0; i < 200; ++i)
        addMouseField(many, 0, 0, 0, 0, 0, 0, "a");
    EXPECT_EQ(many.fieldCount, kMaxMouseFields - 1);
    EXPECT_TRUE(addMouseField(many, 0, 342, 639, 349, 0, 0, kNextText, FieldOwner::Viewer));
    EXPECT_EQ(many.fieldCount, kMaxMouseFields);
}

class MouseEvents : public ::testing::Test {
  protected:
    test::TestSession t;
    Session& s = t.session();

    void click(int x, int y) {
        mouseEventEntry(s, MouseEvent{1, x, y});
        mouseEventEntry(s, MouseEvent{0, x, y});
    }
    // Text written to the text window so far (column on row 0).
    int textColumn() { return s.textWindow.column; }
};

TEST_F(MouseEvents, NewestFieldWinsAndEdgesAreInclusive) {
    addMouseField(s.mouseFields, 10, 10, 20, 20, 0, 0, "A");
    addMouseField(s.mouseFields, 15, 15, 30, 30, 0, 0, "BB");
    click(15, 15);  // overlap: the newer field
    EXPECT_EQ(textColumn(), 2);
    click(10, 10);  // top-left corner of the older field
    EXPECT_EQ(textColumn(), 3);
    click(30, 30);  // bottom-right corner of the newer field
    EXPECT_EQ(textColumn(), 5);
    click(31, 31);  // outside every field
    EXPECT_EQ(textColumn(), 5);
}

TEST_F(MouseEvents, ReleaseActivatesThePressedFieldWherever) {
    addMouseField(s.mouseFields, 0, 0, 9, 9, 0, 0, kNextText);
    mouseEventEntry(s, MouseEvent{1, 5, 5});
    mouseEventEntry(s, MouseEvent{0, 600, 300});
    EXPECT_TRUE(s.shell.nextFileRequested);

    s.shell.nextFileRequested = false;
    mouseEventEntry(s, MouseEvent{1, 600, 300});  // press outside
    mouseEventEntry(s, MouseEvent{0, 5, 5});      // release on the field
    EXPECT_FALSE(s.shell.nextFileRequested);
}

TEST_F(MouseEvents, NextIsComparedByteForByte) {
    addMouseField(s.mouseFields, 0, 0, 9, 9, 0, 0, "\x01NEXT");
    click(1, 1);
    EXPECT_FALSE(s.shell.nextFileRequested);
    EXPECT_EQ(textColumn(), 5);  // shown instead, the Ctrl-A as a glyph
}

TEST_F(MouseEvents, InvertOnPressHighlightsUntilRelease) {
    addMouseField(s.mouseFields, 3, 2, 12, 4, 0, MouseFieldFlags::kInvertOnPress, "");
    mouseEventEntry(s, MouseEvent{1, 5, 3});
    EXPECT_EQ(t.countColour(15, 3, 2, 12, 4), 30);
    EXPECT_EQ(t.pixel(2, 2), 0);
    EXPECT_EQ(t.pixel(13, 2), 0);
    mouseEventEntry(s, MouseEvent{0, 5, 3});
    EXPECT_EQ(t.countColour(0, 0, 0, 20, 10), 21 * 11);
}

TEST_F(MouseEvents, ResetOnActivateLeavesOneNextFileField) {
    addMouseField(s.mouseFields, 0, 0, 99, 99, 0,
                  MouseFieldFlags::kInvertOnPress | MouseFieldFlags::kResetOnActivate, "");
    addMouseField(s.mouseFields, 0, 342, 639, 349, 0, 0, kNextText);
    s.gfx.setfillstyle(1, 4);
    s.gfx.bar(200, 200, 210, 210);
    mouseEventEntry(s, MouseEvent{1, 50, 50});
    EXPECT_EQ(t.pixel(50, 50), 15);  // inverted on the press
    mouseEventEntry(s, MouseEvent{0, 50, 50});
    EXPECT_EQ(t.countColour(0, 0, 0, 639, 349), 640 * 350);  // reset, no second inversion
    ASSERT_EQ(s.mouseFields.fieldCount, 1);
    EXPECT_EQ(s.mouseFields.fields[0].right, 639);
    EXPECT_EQ(s.mouseFields.fields[0].bottom, 349);
    click(400, 10);
    EXPECT_TRUE(s.shell.nextFileRequested);
}

TEST_F(MouseEvents, InvertRectangleClipsAndRestores) {
    s.gfx.setfillstyle(1, 6);
    s.gfx.bar(630, 340, 639, 349);
    invertRectangle(s.gfx, 635, 345, 700, 400);
    EXPECT_EQ(t.pixel(639, 349), 15 - 6);
    EXPECT_EQ(t.pixel(634, 349), 6);
    invertRectangle(s.gfx, 635, 345, 700, 400);
    EXPECT_EQ(t.countColour(6, 630, 340, 639, 349), 100);
}

}  // namespace
}  // namespace vellox
