// The commands that change the drawing state the later drawing commands use:
// colour (c), write mode (W), line style (=), fill style (S), user fill
// pattern (s), palette (Q, a) and graphics viewport (v). The graphics device
// keeps the settings; a setting it refuses leaves the previous one in force.
#pragma once

#include <cstdint>

namespace vellox {

struct Session;

// c and W read a two-character value that may be a single digit directly
// followed by '|', and hand back the byte that comes after the value.
std::int16_t selectColor(Session& s);
std::int16_t selectWriteMode(Session& s);

void selectLineStyle(Session& s);
void selectFillStyle(Session& s);
void defineFillPattern(Session& s);
void loadPalette(Session& s);
void setPaletteEntry(Session& s);
void defineViewport(Session& s);

}  // namespace vellox
