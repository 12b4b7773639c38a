#include "interp/command_table.h"

#include "draw/images.h"
#include "interact/reset_windows.h"
#include "draw/shape_commands.h"
#include "draw/state_commands.h"
#include "draw/text_commands.h"
#include "interact/buttons.h"
#include "interact/mouse_commands.h"
#include "interact/text_blocks.h"
#include "interact/text_variables.h"
#include "interp/read_scene.h"
#include "textwin/text_window.h"

namespace vellox {

namespace {

// Adapts a handler that returns nothing to the table's handler type.
template <void (*Handler)(Session&)>
std::int16_t noResult(Session& s) {
    Handler(s);
    return 0;
}

// '*': the whole reset, mouse fields included.
void resetEverything(Session& s) {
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
void drawFilledBox(Session& s) {
    drawBox(s, BoxKind::Filled);
}
// 'P' and 'p': one polygon command, outline or filled.
std::int16_t drawOutlinePolygon(Session& s) {
    return drawPolygon(s, PolygonKind::Outline);
}
std::int16_t drawFilledPolygon(Session& s) {
    return drawPolygon(s, PolygonKind::Filled);
}

using enum Result;
using enum Then;

// One line per command. A handler that returns nothing is wrapped in
// noResult<>; one that hands back a byte goes in as it is, with Byte. A
// letter without a line is unknown and is shown as text.
// clang-format off
constexpr CommandEntry kLevelZero[] = {
//   letter  handler                          result  then      operands
    {'#',    nullptr,                         None,   Done,     ""},
    {'*',    noResult<resetEverything>,       None,   Done,     ""},
    {'1',    nullptr,                         None,   LevelOne, ""},
    {'9',    nullptr,                         None,   SkipRest, "..."},
    {'=',    noResult<selectLineStyle>,       None,   Done,     "style:2 pattern:4 thickness:2"},
    {'>',    noResult<eraseToLineEnd>,        None,   Done,     ""},
    {'@',    drawTextAt,                      Byte,   Done,     "x:2 y:2 text"},
    {'A',    noResult<drawArc>,               None,   Done,     "x:2 y:2 start:2 end:2 radius:2"},
    {'B',    noResult<drawFilledBox>,         None,   Done,     "x0:2 y0:2 x1:2 y1:2"},
    {'C',    drawCircle,                      Byte,   Done,     "x:2 y:2 radius:2"},
    {'E',    noResult<eraseGraphicsView>,     None,   Done,     ""},
    {'F',    noResult<floodFillAt>,           None,   Done,     "x:2 y:2 border:2"},
    {'H',    noResult<homeTextCursor>,        None,   Done,     ""},
    {'I',    noResult<drawPieSlice>,          None,   Done,     "x:2 y:2 start:2 end:2 radius:2"},
    {'L',    noResult<drawLine>,              None,   Done,     "x0:2 y0:2 x1:2 y1:2"},
    {'O',    noResult<drawOval>,              None,   Done,     "x:2 y:2 start:2 end:2 xradius:2 yradius:2"},
    {'P',    drawOutlinePolygon,              Byte,   Done,     "count:2 points:text"},
    {'Q',    noResult<loadPalette>,           None,   Done,     "entry0:2 ... entry15:2"},
    {'R',    noResult<drawOutlineBox>,        None,   Done,     "x0:2 y0:2 x1:2 y1:2"},
    {'S',    noResult<selectFillStyle>,       None,   Done,     "pattern:2 colour:2"},
    {'T',    drawTextHere,                    Byte,   Done,     "text"},
    {'V',    noResult<drawOval>,              None,   Done,     "x:2 y:2 start:2 end:2 xradius:2 yradius:2"},
    {'W',    selectWriteMode,                 Byte,   Done,     "mode:2"},
    {'X',    noResult<drawPixel>,             None,   Done,     "x:2 y:2"},
    {'Y',    noResult<selectFontStyle>,       None,   Done,     "font:2 direction:2 size:2 reserved:2"},
    {'Z',    noResult<drawBezier>,            None,   Done,     "x1:2 y1:2 x2:2 y2:2 x3:2 y3:2 x4:2 y4:2 count:2"},
    {'a',    noResult<setPaletteEntry>,       None,   Done,     "index:2 value:2"},
    {'c',    selectColor,                     Byte,   Done,     "colour:2"},
    {'e',    noResult<eraseTextWindow>,       None,   Done,     ""},
    {'g',    noResult<gotoTextPosition>,      None,   Done,     "column:2 row:2"},
    {'i',    noResult<drawOvalPieSlice>,      None,   Done,     "x:2 y:2 start:2 end:2 xradius:2 yradius:2"},
    {'l',    noResult<drawPolyline>,          None,   Done,     "count:2 x1:2 y1:2 x2:2 y2:2 then x:2 y:2 ..."},
    {'m',    noResult<movePen>,               None,   Done,     "x:2 y:2"},
    {'o',    noResult<drawFilledOval>,        None,   Done,     "x:2 y:2 xradius:2 yradius:2"},
    {'p',    drawFilledPolygon,               Byte,   Done,     "count:2 points:text"},
    {'s',    noResult<defineFillPattern>,     None,   Done,     "row1:2 ... row8:2 colour:2"},
    {'v',    noResult<defineViewport>,        None,   Done,     "x0:2 y0:2 x1:2 y1:2"},
    {'w',    noResult<defineTextWindow>,      None,   Done,     "left:2 top:2 right:2 bottom:2 wrap:1 size:1"},
};

constexpr CommandEntry kLevelOne[] = {
//   letter  handler                          result  then      operands
    {0x1B,   runTextVariables,                Byte,   Done,     "text"},
    {'B',    noResult<defineButtonStyle>,     None,   Done,     "width:2 height:2 orientation:2 styleFlags:4 bevelSize:2 labelColor:2 shadowColor:2 brightColor:2 darkColor:2 surfaceColor:2 groupNumber:2 labelFlags:2 underlineColor:2 cornerColor:2 reserved:6"},
    {'C',    noResult<copyToClipboard>,       None,   SkipRest, "x0:2 y0:2 x1:2 y1:2 reserved:1 ..."},
    {'D',    nullptr,                         None,   SkipRest, "..."},
    {'E',    noResult<endTextBlock>,          None,   Done,     ""},
    {'F',    nullptr,                         None,   SkipRest, "..."},
    {'G',    nullptr,                         None,   SkipRest, "..."},
    {'I',    readIconCommand,                 Byte,   Done,     "x:2 y:2 mode:2 clipboard:1 reserved:2 text"},
    {'K',    noResult<killMouseFields>,       None,   Done,     ""},
    {'M',    defineMouseField,                Byte,   Done,     "number:2 left:2 top:2 right:2 bottom:2 invert:1 reset:1 reserved:5 text"},
    {'P',    noResult<pasteClipboardAt>,      None,   Done,     "x:2 y:2 mode:2 reserved:1"},
    {'R',    readSceneCommand,                ByteAfterScene, Done, "reserved:8 name"},
    {'T',    noResult<beginTextBlock>,        None,   Done,     "left:2 top:2 right:2 bottom:2 reserved:2"},
    {'U',    drawButton,                      Byte,   Done,     "left:2 top:2 right:2 bottom:2 hotKey:2 flags:1 reserved:1 text"},
    {'W',    writeIconFile,                   Byte,   Done,     "reserved:1 text"},
    {'t',    drawRegionText,                  Byte,   Done,     "justification:1 text"},
};
// clang-format on

}  // namespace

CommandTable::CommandTable(std::span<const CommandEntry> entries) {
    for (const CommandEntry& entry : entries)
        byLetter_[entry.letter] = &entry;
}

std::span<const CommandEntry> standardLevelZeroCommands() {
    return kLevelZero;
}
std::span<const CommandEntry> standardLevelOneCommands() {
    return kLevelOne;
}

const CommandTables& standardCommandTables() {
    static const CommandTables tables{CommandTable(kLevelZero), CommandTable(kLevelOne)};
    return tables;
}

}  // namespace vellox
