/*
 * Ties each command letter to the handler that carries it out, to what follows it and to a written
 * form of its operands. There are two levels of letters: the '1' entry of the first level has no
 * handler of its own and leads on to the second. Small wrappers fix the extra arguments of shared
 * drawing and reset functions, because a table entry names a function that takes just the session.
 * The constant arrays are the source of everything here, and the lookup tables built from them
 * hold pointers into them rather than copies.
 */
#include "interp/command_table.h"

#include "draw/images.h"
#include "draw/shape_commands.h"
#include "draw/state_commands.h"
#include "draw/text_commands.h"
#include "interact/buttons.h"
#include "interact/mouse_commands.h"
#include "interact/reset_windows.h"
#include "interact/text_blocks.h"
#include "interact/text_variables.h"
#include "interp/read_scene.h"
#include "textwin/text_window.h"

namespace vellox {

namespace {

// '*': the whole reset, mouse fields included.
void resetEverything(Session& s) {
    // The RESET$ text variable makes this same call, so '*' and RESET$ have the same effect as
    // long as both pass true.
    resetWindows(s, true);
}
// '>': clears from the cursor to the end of its line.
void eraseToLineEnd(Session& s) {
    eraseFromCursor(s, true, true);
}
// 'R' and 'B': one box command, outline or filled bar.
void drawOutlineBox(Session& s) {
    drawBox(s, BoxKind::Outline);
}
// The kind has to be fixed in a function of its own, since the entry for 'B' has no place for a
// BoxKind argument.
void drawFilledBox(Session& s) {
    drawBox(s, BoxKind::Filled);
}
// 'P' and 'p': one polygon command, outline or filled.
std::int16_t drawOutlinePolygon(Session& s) {
    // The result is passed on, not dropped: with a void signature the table would treat 'P' as a
    // command that hands nothing back.
    return drawPolygon(s, PolygonKind::Outline);
}
std::int16_t drawFilledPolygon(Session& s) {
    return drawPolygon(s, PolygonKind::Filled);
}

using enum Then;

// One line per command; the handler's signature says what it hands back. A
// letter without a line is unknown and is shown as text.
// clang-format off
constexpr CommandEntry kLevelZero[] = {
//   letter  handler                          then      operands
    {'#',    noHandler,                       Done,     ""},
    {'*',    handler<resetEverything>,        Done,     ""},
    {'1',    noHandler,                       LevelOne, ""},
    {'9',    noHandler,                       SkipRest, "..."},
    {'=',    handler<selectLineStyle>,        Done,     "style:2 pattern:4 thickness:2"},
    {'>',    handler<eraseToLineEnd>,         Done,     ""},
    {'@',    handler<drawTextAt>,             Done,     "x:2 y:2 text"},
    {'A',    handler<drawArc>,                Done,     "x:2 y:2 start:2 end:2 radius:2"},
    {'B',    handler<drawFilledBox>,          Done,     "x0:2 y0:2 x1:2 y1:2"},
    {'C',    handler<drawCircle>,             Done,     "x:2 y:2 radius:2?"},
    {'E',    handler<eraseGraphicsView>,      Done,     ""},
    {'F',    handler<floodFillAt>,            Done,     "x:2 y:2 border:2"},
    {'H',    handler<homeTextCursor>,         Done,     ""},
    {'I',    handler<drawPieSlice>,           Done,     "x:2 y:2 start:2 end:2 radius:2"},
    {'L',    handler<drawLine>,               Done,     "x0:2 y0:2 x1:2 y1:2"},
    {'O',    handler<drawOval>,               Done,     "x:2 y:2 start:2 end:2 xradius:2 yradius:2"},
    {'P',    handler<drawOutlinePolygon>,     Done,     "count:2 point:4?*count"},
    {'Q',    handler<loadPalette>,            Done,     "entry:2*16"},
    {'R',    handler<drawOutlineBox>,         Done,     "x0:2 y0:2 x1:2 y1:2"},
    {'S',    handler<selectFillStyle>,        Done,     "pattern:2 colour:2"},
    {'T',    handler<drawTextHere>,           Done,     "text"},
    {'V',    handler<drawOval>,               Done,     "x:2 y:2 start:2 end:2 xradius:2 yradius:2"},
    {'W',    handler<selectWriteMode>,        Done,     "mode:2?"},
    {'X',    handler<drawPixel>,              Done,     "x:2 y:2"},
    {'Y',    handler<selectFontStyle>,        Done,     "font:2 direction:2 size:2 reserved:2"},
    {'Z',    handler<drawBezier>,             Done,     "x1:2 y1:2 x2:2 y2:2 x3:2 y3:2 x4:2 y4:2 count:2"},
    {'a',    handler<setPaletteEntry>,        Done,     "index:2 value:2"},
    {'c',    handler<selectColor>,            Done,     "colour:2?"},
    {'e',    handler<eraseTextWindow>,        Done,     ""},
    {'g',    handler<gotoTextPosition>,       Done,     "column:2 row:2"},
    {'i',    handler<drawOvalPieSlice>,       Done,     "x:2 y:2 start:2 end:2 xradius:2 yradius:2"},
    {'l',    handler<drawPolyline>,           Done,     "count:2 x1:2 y1:2 x2:2 y2:2 point:4*count-2"},
    {'m',    handler<movePen>,                Done,     "x:2 y:2"},
    {'o',    handler<drawFilledOval>,         Done,     "x:2 y:2 xradius:2 yradius:2"},
    {'p',    handler<drawFilledPolygon>,      Done,     "count:2 point:4?*count"},
    {'s',    handler<defineFillPattern>,      Done,     "row:2*8 colour:2"},
    {'v',    handler<defineViewport>,         Done,     "x0:2 y0:2 x1:2 y1:2"},
    {'w',    handler<defineTextWindow>,       Done,     "left:2 top:2 right:2 bottom:2 wrap:1 size:1"},
};

// Letters are looked up here after a '1', so they may repeat those of the first level with another
// meaning: "|T" reaches drawTextHere, while "|1T" reaches beginTextBlock. The operand text has to
// agree with what the handler reads; beginTextBlock, for one, makes five readNumber calls of 2,
// matching its five ":2" operands.
constexpr CommandEntry kLevelOne[] = {
//   letter  handler                          then      operands
    {0x1B,   handler<runTextVariables>,       Done,     "text"},
    {'B',    handler<defineButtonStyle>,      Done,     "width:2 height:2 orientation:2 styleFlags:4 bevelSize:2 labelColor:2 shadowColor:2 brightColor:2 darkColor:2 surfaceColor:2 groupNumber:2 labelFlags:2 underlineColor:2 cornerColor:2 reserved:6"},
    {'C',    handler<copyToClipboard>,        SkipRest, "x0:2 y0:2 x1:2 y1:2 reserved:1 ..."},
    {'D',    noHandler,                       SkipRest, "..."},
    {'E',    handler<endTextBlock>,           Done,     ""},
    {'F',    noHandler,                       SkipRest, "..."},
    {'G',    noHandler,                       SkipRest, "..."},
    {'I',    handler<readIconCommand>,        Done,     "x:2 y:2 mode:2 clipboard:1 reserved:2 name:text"},
    {'K',    handler<killMouseFields>,        Done,     ""},
    {'M',    handler<defineMouseField>,       Done,     "number:2 left:2 top:2 right:2 bottom:2 invert:1 reset:1 reserved:5 text"},
    {'P',    handler<pasteClipboardAt>,       Done,     "x:2 y:2 mode:2 reserved:1"},
    {'R',    handler<readSceneCommand>,       Done,     "reserved:8 name:text"},
    {'T',    handler<beginTextBlock>,         Done,     "left:2 top:2 right:2 bottom:2 reserved:2"},
    {'U',    handler<drawButton>,             Done,     "left:2 top:2 right:2 bottom:2 hotKey:2 flags:1 reserved:1 text"},
    {'W',    handler<writeIconFile>,          Done,     "reserved:1 name:text"},
    {'t',    handler<drawRegionText>,         Done,     "justification:1 text"},
};
// clang-format on

}  // namespace

// The entries must outlive the table, because their addresses are kept. The two arrays above
// qualify, as they last for the whole program; a temporary array would leave dangling pointers.
CommandTable::CommandTable(std::span<const CommandEntry> entries) {
    // The loop variable must stay a reference, or the stored address would be that of a local
    // copy. If a letter is listed twice, the later entry replaces the earlier one.
    for (const CommandEntry& entry : entries)
        byLetter_[entry.letter] = &entry;
}

// A view of the array in its written order, valid for the whole program.
std::span<const CommandEntry> standardLevelZeroCommands() {
    return kLevelZero;
}
// Keep this list apart from the first level's when indexing by letter: 'B', 'C' and 'T', among
// others, occur in both.
std::span<const CommandEntry> standardLevelOneCommands() {
    return kLevelOne;
}

// The tables are built on the first call and shared by later ones, so the returned reference stays
// valid and no caller depends on the order in which globals are initialised.
const CommandTables& standardCommandTables() {
    // The order matters and the compiler can't check it, as both values have the same type:
    // swapped, a plain "|T" would begin a text block.
    static const CommandTables tables{CommandTable(kLevelZero), CommandTable(kLevelOne)};
    return tables;
}

}  // namespace vellox
