// A scope that borrows the graphics device's settings: it takes a snapshot
// when it starts and, when it ends, puts back the groups of settings its
// owner names, so that drawing of our own (a button, a pick list, text
// output) leaves a scene's settings as the scene left them.
#pragma once

#include <cstdint>

#include "platform/bgi/graphics.h"

namespace vellox::bgi {

// The groups of settings a SettingsSaver can put back, combined with `|`.
enum class Restore : std::uint8_t {
    Nothing = 0,
    Fill = 1 << 0,         // fill style and colour, a user-defined pattern with its bytes
    Viewport = 1 << 1,     // the viewport and its clip flag; moves the position to (0, 0)
    LineStyle = 1 << 2,    // line style, user pattern and thickness
    TextStyle = 1 << 3,    // font, direction and character size
    TextJustify = 1 << 4,  // horizontal and vertical justification
    Colour = 1 << 5,       // the drawing colour
    Text = TextStyle | TextJustify,
};

constexpr Restore operator|(Restore a, Restore b) {
    return static_cast<Restore>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

constexpr bool includes(Restore mask, Restore group) {
    return (static_cast<std::uint8_t>(mask) & static_cast<std::uint8_t>(group)) ==
           static_cast<std::uint8_t>(group);
}

// Puts the groups back in the order of the enumeration. Every value put back
// was read from the device, which accepted it when it was set, so no
// restoring call is refused and none draws; only the viewport's moves the
// current position, and no later one moves it again.
class SettingsSaver {
  public:
    SettingsSaver(Graphics& g, Restore restores);
    ~SettingsSaver();
    SettingsSaver(const SettingsSaver&) = delete;
    SettingsSaver& operator=(const SettingsSaver&) = delete;

  private:
    // A user-defined pattern cannot be selected by number: it goes back with
    // its own bytes and colour.
    void putBackFill();

    Graphics& g_;
    Restore restores_;
    FillSettings fill_;
    FillPattern userPattern_;
    ViewportSettings view_;
    LineSettings line_;
    TextSettings text_;
    int colour_;
};

}  // namespace vellox::bgi
