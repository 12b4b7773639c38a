// WWIV's heart codes: Ctrl-C and a digit 1-9 pick one of nine colours (the
// foreground and background as EGA colour indexes). The teletype and art
// mode's board codes read them alike.
#pragma once

#include <array>
#include <cstdint>

namespace vellox {

struct WwivColour {
    std::uint8_t foreground;
    std::uint8_t background;
};
// Indexed by the digit after Ctrl-C less '1'.
inline constexpr std::array<WwivColour, 9> kWwivColourTable = {{
    {11, 0},
    {14, 0},
    {5, 0},
    {15, 1},
    {2, 0},
    {12, 0},
    {9, 0},
    {6, 0},
    {3, 0},
}};

}  // namespace vellox
