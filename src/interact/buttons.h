// Buttons: |1B chooses the style (size, label placement, colours and the flag
// words of decorations and behaviour), each |1U draws one button in it. A
// button may carry an icon or the clipboard image as its face, a label with a
// marked hot key, and a host text that its mouse field sends when clicked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interact/button_state.h"

namespace vellox {

struct Session;

// A button's working buffers: longer icon names and label parts are cut
// short (the rest of the text is read and dropped).
constexpr std::size_t kButtonIconNameMax = 79;
constexpr std::size_t kButtonLabelPartMax = 303;

// Stroked fonts 1..10 and character sizes 1..10.
constexpr int kBaselineFonts = 10;
constexpr int kBaselineSizes = 10;

// How far a label in a stroked font is raised before it is drawn, so that
// labels of every font sit alike on the button. Font 0 and fonts above 10
// get 0; sizes above 10 use size 10's entry.
int fontBaselineTable(int font, int charSize);

// |1B width:2 height:2 orientation:2 styleFlags:4 bevelSize:2 labelColor:2
// shadowColor:2 brightColor:2 darkColor:2 surfaceColor:2 groupNumber:2
// labelFlags:2 underlineColor:2 cornerColor:2 reserved:6. Each field is
// stored as soon as it is read.
void defineButtonStyle(Session& s);

// |1U left:2 top:2 right:2 bottom:2 hotKey:2 flags:1 reserved:1 text, the
// text being icon name "<>" label "<>" host text. Returns the byte that
// ended the text.
std::int16_t drawButton(Session& s);

}  // namespace vellox
