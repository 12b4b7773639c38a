#include "interact/text_blocks.h"

#include <algorithm>
#include <string>

#include "platform/bgi/settings_saver.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "scene/trace_sink.h"
#include "session/session.h"
#include "textwin/text_window.h"

namespace vellox {

namespace {

// The line's text: every byte up to the first '|', line end or end of input,
// a backslash included. Only the first kTextBlockLineMax are kept, but the
// whole line is read so the next command is found where it starts.
std::string readLineText(Session& s, std::int16_t& terminator) {
    std::string text;
    terminator = readText(s, text, kTextBlockLineMax);
    // The device sees a text up to its first NUL.
    text.resize(upToNul(text).size());
    return text;
}

// The part of the region that lies on the screen; empty (left > right) when
// none does. The device refuses a viewport that leaves the screen, so the
// region is cut to it and the line keeps its place on the screen.
bgi::ViewportSettings visibleRegion(const TextBlock& b) {
    return bgi::ViewportSettings{std::max<int>(b.left, 0), std::max<int>(b.top, 0),
                                 std::min<int>(b.right, bgi::kMaxX),
                                 std::min<int>(b.bottom, bgi::kMaxY), true};
}

// Draws one line at the block's next line position, always horizontal, with
// the scene's viewport, fill settings and text style put back afterwards.
void drawBlockLine(Session& s, std::string_view text) {
    bgi::Graphics& g = s.gfx;
    TextBlock& block = s.textBlock;
    // Declared first, so the text style goes back after the screen drawing's
    // fill and viewport.
    const bgi::SettingsSaver<bgi::Restore::TextStyle> saved(g);
    const ScreenDrawing screen(s);
    const bgi::TextSettings style = g.gettextsettings();
    const bgi::ViewportSettings region = visibleRegion(block);
    g.settextstyle(style.font, bgi::HORIZ_DIR, style.charSize);
    if (region.left <= region.right && region.top <= region.bottom) {
        g.setviewport(region.left, region.top, region.right, region.bottom, true);
        g.outtextxy(block.left - region.left, block.top + block.nextLineOffset - region.top, text);
    }
    block.nextLineOffset = static_cast<std::int16_t>(block.nextLineOffset + g.textheight(text));
}

}  // namespace

void beginTextBlock(Session& s) {
    TextBlock& block = s.textBlock;
    block.left = readNumber(s, 2);
    block.top = readNumber(s, 2);
    block.right = readNumber(s, 2);
    block.bottom = readNumber(s, 2);
    readNumber(s, 2);
}

// The justification code must be a letter or a digit but has no effect.
std::int16_t drawRegionText(Session& s) {
    readNumber(s, 1);
    std::int16_t terminator = END_OF_INPUT;
    const std::string text = readLineText(s, terminator);
    if (s.trace) s.trace->textShown(TraceText::Graphics, text);
    const TextBlock& block = s.textBlock;
    // A line is drawn while its top lies above the bottom edge; the region
    // clips whatever reaches below it.
    if (block.top + block.nextLineOffset < block.bottom) drawBlockLine(s, text);
    return terminator;
}

void endTextBlock(Session& s) {
    s.textBlock = TextBlock{};
}

}  // namespace vellox
