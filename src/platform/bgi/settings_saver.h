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

// Puts the groups of `kRestores` back in the order of the enumeration. Every
// value put back was read from the device, which accepted it when it was set,
// so no restoring call is refused and none draws; only the viewport's moves
// the current position, and no later one moves it again.
//
// The snapshot holds every group (a few small copies); the mask is part of
// the type, so that the compiler leaves only the restores a saver names:
// text output passes through savers for every character.
template <Restore kRestores>
class SettingsSaver {
  public:
    explicit SettingsSaver(Graphics& g)
        : g_(g),
          fill_(g.getfillsettings()),
          userPattern_(g.getfillpattern()),
          view_(g.getviewsettings()),
          line_(g.getlinesettings()),
          text_(g.gettextsettings()),
          colour_(g.getcolor()) {}

    ~SettingsSaver() {
        if constexpr (includes(kRestores, Restore::Fill)) putBackFill();
        if constexpr (includes(kRestores, Restore::Viewport))
            g_.setviewport(view_.left, view_.top, view_.right, view_.bottom, view_.clip);
        if constexpr (includes(kRestores, Restore::LineStyle))
            g_.setlinestyle(line_.style, line_.pattern, line_.thickness);
        if constexpr (includes(kRestores, Restore::TextStyle))
            g_.settextstyle(text_.font, text_.direction, text_.charSize);
        if constexpr (includes(kRestores, Restore::TextJustify))
            g_.settextjustify(text_.horiz, text_.vert);
        if constexpr (includes(kRestores, Restore::Colour)) g_.setcolor(colour_);
    }

    SettingsSaver(const SettingsSaver&) = delete;
    SettingsSaver& operator=(const SettingsSaver&) = delete;

  private:
    // A user-defined pattern cannot be selected by number: it goes back with
    // its own bytes and colour.
    void putBackFill() {
        if (fill_.pattern == USER_FILL) {
            g_.setfillpattern(userPattern_, fill_.colour);
        } else {
            g_.setfillstyle(fill_.pattern, fill_.colour);
        }
    }

    Graphics& g_;
    FillSettings fill_;
    FillPattern userPattern_;
    ViewportSettings view_;
    LineSettings line_;
    TextSettings text_;
    int colour_;
};

}  // namespace vellox::bgi
