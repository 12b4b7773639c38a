/*
 * Copies the device's settings into members on construction, whatever the mask says, and on
 * destruction writes the groups the mask names back through the same reference, so the device must
 * outlive the saver.
 */
#include "platform/bgi/settings_saver.h"

namespace vellox::bgi {

SettingsSaver::SettingsSaver(Graphics& g, Restore restores)
    : g_(g),
      restores_(restores),
      fill_(g.getfillsettings()),
      userPattern_(g.getfillpattern()),
      view_(g.getviewsettings()),
      line_(g.getlinesettings()),
      text_(g.gettextsettings()),
      colour_(g.getcolor()) {}

SettingsSaver::~SettingsSaver() {
    if (includes(restores_, Restore::Fill)) putBackFill();
    if (includes(restores_, Restore::Viewport))
        g_.setviewport(view_.left, view_.top, view_.right, view_.bottom, view_.clip);
    if (includes(restores_, Restore::LineStyle))
        g_.setlinestyle(line_.style, line_.pattern, line_.thickness);
    // Restore::Text is 8 | 16 = 24, so it passes both this test and the justification test below.
    if (includes(restores_, Restore::TextStyle))
        g_.settextstyle(text_.font, text_.direction, text_.charSize);
    if (includes(restores_, Restore::TextJustify)) g_.settextjustify(text_.horiz, text_.vert);
    if (includes(restores_, Restore::Colour)) g_.setcolor(colour_);
}

void SettingsSaver::putBackFill() {
    if (fill_.pattern == USER_FILL) {
        // These bytes were read at construction whatever fill was selected then; they are used
        // only when it was USER_FILL.
        g_.setfillpattern(userPattern_, fill_.colour);
    } else {
        g_.setfillstyle(fill_.pattern, fill_.colour);
    }
}

}  // namespace vellox::bgi
